// The generator of one timetable run: its state, the queries the placement puts to it,
// the lesson placement, the day generation and the output operations.
#pragma once

#include "schedule/model.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace schedule {

class Workbook;

struct Generator {
  DayType Day = SUNDAY;  // the weekday the next Generate call produces
  bool Debug = false;    // trace lines and the debug workbook of Template
  GroupMap Groups;
  TeacherMap Teachers;
  std::map<std::string, bool, std::less<>> Blocked;  // only the presence of a name counts
  schedule::Reserved Reserved;

  // A new table for the current day with NUM_TABLES empty rows.
  Schedule NewSchedule(const std::string& group) const;

  // Queries (no side effects).
  bool inGroups(std::string_view group) const;
  bool inTeachers(std::string_view teacher) const;
  bool inBlocked(std::string_view teacher) const;
  bool withSubgroups(std::string_view group) const;
  bool isDoubleLesson(std::string_view group, std::string_view subject) const;
  bool subjectInGroup(std::string_view group, std::string_view subject) const;
  bool haveTheoreticalLessons(const Subject& subject) const;
  bool havePracticalLessons(SubgroupType subgroup, const Subject& subject) const;
  bool notHaveWeekLessons(SubgroupType subgroup, const Subject& subject) const;

  // A blocked teacher gets no lessons. Blocking a teacher that is not among the teachers
  // and unblocking one that is not blocked are errors; blocking twice is not.
  Error blockTeacher(const std::string& teacher);
  Error unblockTeacher(const std::string& teacher);

  // Lesson placement (placement.cpp). templt is the day's template tables, or null.
  void tryGenerate(SubgroupType subgroup, SubjectType subjtype, Group& group, Subject& subject,
                   Schedule& schedule, Subgroup& countl, const std::vector<Schedule>* templt);
  bool cellIsReserved(SubgroupType subgroup, const Schedule& schedule, std::size_t lesson) const;
  bool isLimitLessons(SubgroupType subgroup, const Subgroup& countl) const;
  void teacherToReserved(const std::string& teacher);
  bool teacherIsReserved(const std::string& teacher, std::size_t lesson);
  void cabinetToReserved(const std::string& cabinet);
  bool cabinetIsReserved(SubgroupType subgroup, const Subject& subject, const std::string& teacher,
                         std::size_t lesson, std::string& cabinet);

  // One day for every group (day.cpp), sorted by group name; advances Day. A template must
  // hold a list for the current Day: given one without it, Generate returns an empty list
  // and leaves the generator unchanged.
  std::vector<Schedule> Generate(const Week* templ = nullptr);

  // Generates the week from the current Day on a copy of this generator (which stays
  // unchanged); with Debug set also writes the days to "output/template.xlsx".
  Week Template() const;

  // Writes one generated day as a new sheet of the workbook and saves the whole workbook.
  Error WriteXLSX(Workbook& file, const std::string& filename, const std::vector<Schedule>& list,
                  int iter) const;

  // Writes this generator's state as indented JSON.
  Error Dump(const std::string& filename) const;
};

// A generator over the day, flag and maps of data, with nothing blocked or reserved.
Generator NewGenerator(const Generator& data);

// Random orders, drawn from the shared random source.
template <class T>
std::vector<T>& shuffle(std::vector<T>& list);
std::vector<Group*> getGroups(GroupMap& groups);
std::vector<Subject*> getSubjects(SubjectMap& subjects);
SubgroupType RandSubgroup();

// Sorts tables by group name, byte by byte; stable.
std::vector<Schedule>& sortSchedule(std::vector<Schedule>& list);

// The workbook of Template: a sheet "Init", saved at once. On failure no workbook and an
// empty name.
std::pair<std::unique_ptr<Workbook>, std::string> CreateXLSX(const std::string& filename);

// Column of the room cell of table row index (1-based): index * 3 + 4.
int colWidthForCabinets(int index);

}  // namespace schedule

#include "schedule/random.h"

namespace schedule {

template <class T>
std::vector<T>& shuffle(std::vector<T>& list) {
  for (std::size_t i = list.size(); i-- > 1;) {
    std::size_t j = static_cast<std::size_t>(randomUpTo(i));
    std::swap(list[i], list[j]);
  }
  return list;
}

}  // namespace schedule
