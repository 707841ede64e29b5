// The list of the seventeen record kinds, for explicit instantiations and tests that cover
// every kind: TIMETABLE_FOR_EACH_RECORD_KIND(X) expands X(Kind) once per kind. Also gives
// each kind its name, which Boost.Describe does not record.
#pragma once

#include "api/record.h"

#include <string_view>

#define TIMETABLE_FOR_EACH_RECORD_KIND(X) \
  X(Building)                             \
  X(Semester)                             \
  X(Studyplan)                            \
  X(Subjecttype)                          \
  X(Attestation)                          \
  X(Cycle)                                \
  X(Lesson)                               \
  X(Professionalmodule)                   \
  X(Specialty)                            \
  X(Classroom)                            \
  X(Schedule)                             \
  X(Subject)                              \
  X(Teacher)                              \
  X(Group)                                \
  X(Scheduleofgroup)                      \
  X(Subjectofplan)                        \
  X(Subjectofgroup)

namespace api {

template <class T> struct KindName;

#define TIMETABLE_KIND_NAME(Kind) \
  template <> struct KindName<Kind> { static constexpr std::string_view value = #Kind; };
TIMETABLE_FOR_EACH_RECORD_KIND(TIMETABLE_KIND_NAME)
#undef TIMETABLE_KIND_NAME

}  // namespace api
