// The generator of one timetable run: its state, the queries the placement puts to it,
// the lesson placement, the day generation and the output operations.
#pragma once

#include "schedule/model.h"
#include "schedule/occupancy.h"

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
  Schedule NewSchedule(const Text& group) const;

  // Queries (no side effects).
  bool inGroups(std::string_view group) const;
  bool inTeachers(std::string_view teacher) const;
  // The name is read only when someone is blocked: the placement asks for every subject,
  // and a teacher's name is rarely in the cache.
  bool inBlocked(const Text& teacher) const {
    return !Blocked.empty() && Blocked.find(teacher.view()) != Blocked.end();
  }
  bool withSubgroups(std::string_view group) const;
  bool isDoubleLesson(std::string_view group, std::string_view subject) const;
  bool subjectInGroup(std::string_view group, std::string_view subject) const;
  bool haveTheoreticalLessons(const Subject& subject) const { return subject.Theory > 0; }
  bool havePracticalLessons(SubgroupType subgroup, const Subject& subject) const {
    if (subgroup == A) return subject.Practice.A > 0;
    if (subgroup == B) return subject.Practice.B > 0;
    return subject.Practice.A > 0 || subject.Practice.B > 0;
  }
  bool notHaveWeekLessons(SubgroupType subgroup, const Subject& subject) const {
    if (subgroup == A) return subject.WeekLessons.A == 0;
    if (subgroup == B) return subject.WeekLessons.B == 0;
    return subject.WeekLessons.A == 0 && subject.WeekLessons.B == 0;
  }

  // A blocked teacher gets no lessons. Blocking a teacher that is not among the teachers
  // and unblocking one that is not blocked are errors; blocking twice is not.
  Error blockTeacher(const std::string& teacher);
  Error unblockTeacher(const std::string& teacher);

  // Lesson placement (placement.cpp). templt is the day's template tables, or null.
  void tryGenerate(SubgroupType subgroup, SubjectType subjtype, Group& group, Subject& subject,
                   Schedule& schedule, Subgroup& countl, const std::vector<Schedule>* templt);
  bool cellIsReserved(SubgroupType subgroup, const Schedule& schedule, std::size_t lesson) const;
  bool isLimitLessons(SubgroupType subgroup, const Subgroup& countl) const {
    switch (subgroup) {
      case A: return countl.A >= MAX_COUNT_LESSONS_IN_DAY;
      case B: return countl.B >= MAX_COUNT_LESSONS_IN_DAY;
      default: return countl.A >= MAX_COUNT_LESSONS_IN_DAY && countl.B >= MAX_COUNT_LESSONS_IN_DAY;
    }
  }
  void teacherToReserved(const Text& teacher);
  bool teacherIsReserved(const Text& teacher, std::size_t lesson);
  void cabinetToReserved(const Text& cabinet);
  bool cabinetIsReserved(SubgroupType subgroup, const Subject& subject, const Text& teacher,
                         std::size_t lesson, Text& cabinet);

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

 private:
  // The stop conditions of the placement, in their order.
  bool stopsPlacing(SubgroupType subgroup, SubjectType subjtype, const Subject& subject,
                    const Subgroup& countl) const {
    return isLimitLessons(subgroup, countl) ||
           (subjtype == THEORETICAL && !haveTheoreticalLessons(subject)) ||
           (subjtype == PRACTICAL && !havePracticalLessons(subgroup, subject)) ||
           inBlocked(subject.Teacher) || notHaveWeekLessons(subgroup, subject);
  }

  // tryGenerate with "withSubgroups and isDoubleLesson" for the group and the subject
  // already answered; the answer cannot change during a call. rows is the schedule's
  // occupancy, kept up to date with it. Most calls of a day find the subject done for the
  // day or the week; nothing they test changes until a lesson is placed, so the second pass
  // would stop at once as well, and they return here, inline, without the row search.
  void placeLessons(SubgroupType subgroup, SubjectType subjtype, Group& group, Subject& subject,
                    Schedule& schedule, Occupancy& rows, Subgroup& countl,
                    const std::vector<Schedule>* templt, bool doubleLesson) {
    if (!stopsPlacing(subgroup, subjtype, subject, countl)) {
      placeRows(subgroup, subjtype, group, subject, schedule, rows, countl, templt, doubleLesson);
    }
  }
  // The row search and placement (placement.cpp).
  void placeRows(SubgroupType subgroup, SubjectType subjtype, Group& group, Subject& subject,
                 Schedule& schedule, Occupancy& rows, Subgroup& countl,
                 const std::vector<Schedule>* templt, bool doubleLesson);
};

// A generator over the day, flag and maps of data, with nothing blocked or reserved.
Generator NewGenerator(const Generator& data);

// Random orders, drawn from the shared random source.
template <class T>
std::vector<T>& shuffle(std::vector<T>& list);
std::vector<Group*> getGroups(GroupMap& groups);
std::vector<Subject*> getSubjects(SubjectMap& subjects);
// getSubjects's order (the same draws) with each subject's map key, into a list the caller
// reuses, so a day does not allocate one per group.
void getKeyedSubjects(SubjectMap& subjects, std::vector<std::pair<const Text*, Subject*>>& list);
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
  if (list.size() < 2) return list;  // no draw
  RandomDraws draws;
  for (std::size_t i = list.size() - 1; i >= 1; --i) {
    std::size_t j = static_cast<std::size_t>(draws.upTo(i));
    std::swap(list[i], list[j]);
  }
  return list;
}

}  // namespace schedule
