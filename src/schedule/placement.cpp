// Lesson placement: puts the lessons of one subject of one group into the group's table for
// the day, row by row, and keeps the teacher and room reservations of the day.
#include "schedule/generator.h"

namespace schedule {
namespace {

// Tests on the group's table; a row number of NUM_TABLES or more counts as free.
bool halfA(const Schedule& s, std::size_t r) { return r < NUM_TABLES && !s.Table[r].Subject[0].empty(); }
bool halfB(const Schedule& s, std::size_t r) { return r < NUM_TABLES && !s.Table[r].Subject[1].empty(); }
bool rowFree(const Schedule& s, std::size_t r) { return !halfA(s, r) && !halfB(s, r); }
bool rowBusy(const Schedule& s, std::size_t r) { return halfA(s, r) || halfB(s, r); }
bool rowFull(const Schedule& s, std::size_t r) { return halfA(s, r) && halfB(s, r); }
bool rowHalf(const Schedule& s, std::size_t r) { return halfA(s, r) != halfB(s, r); }

bool own(SubgroupType subgroup, const Schedule& s, std::size_t r) {
  return subgroup == A ? halfA(s, r) : halfB(s, r);
}
bool other(SubgroupType subgroup, const Schedule& s, std::size_t r) {
  return subgroup == A ? halfB(s, r) : halfA(s, r);
}

// Counters never wrap below zero, even for a call the day generation never makes (a
// subgroup lesson of a subject without practice, or unequal halves of a whole-group pair).
void decrease(std::uint64_t& counter) {
  if (counter > 0) --counter;
}

// What one attempt of the row loop decided.
enum class Next { Test, Place, NextRow, Stop };

}  // namespace

bool Generator::cellIsReserved(SubgroupType subgroup, const Schedule& schedule,
                               std::size_t lesson) const {
  switch (subgroup) {
    case A: return halfA(schedule, lesson);
    case B: return halfB(schedule, lesson);
    default: return rowFull(schedule, lesson);
  }
}

bool Generator::isLimitLessons(SubgroupType subgroup, const Subgroup& countl) const {
  switch (subgroup) {
    case A: return countl.A >= MAX_COUNT_LESSONS_IN_DAY;
    case B: return countl.B >= MAX_COUNT_LESSONS_IN_DAY;
    default: return countl.A >= MAX_COUNT_LESSONS_IN_DAY && countl.B >= MAX_COUNT_LESSONS_IN_DAY;
  }
}

void Generator::teacherToReserved(const std::string& teacher) {
  Reserved.Teachers.try_emplace(teacher, ReservedRows{});
}

bool Generator::teacherIsReserved(const std::string& teacher, std::size_t lesson) {
  return Reserved.Teachers.try_emplace(teacher, ReservedRows{}).first->second[lesson];
}

void Generator::cabinetToReserved(const std::string& cabinet) {
  Reserved.Cabinets.try_emplace(cabinet, ReservedRows{});
}

bool Generator::cabinetIsReserved(SubgroupType subgroup, const Subject& subject,
                                  const std::string& teacher, std::size_t lesson,
                                  std::string& cabinet) {
  if (!Teachers) return true;
  auto found = Teachers->find(teacher);
  if (found == Teachers->end()) return true;
  if (!found->second.Cabinets) return true;
  // A computer subject may use any room while it has theory left, then only computer rooms.
  const bool computerOnly = subject.IsComputer && havePracticalLessons(subgroup, subject) &&
                            !haveTheoreticalLessons(subject);
  for (const Cabinet& room : *found->second.Cabinets) {
    const ReservedRows& rows = Reserved.Cabinets.try_emplace(room.Name, ReservedRows{}).first->second;
    if (computerOnly && !room.IsComputer) continue;
    if (!rows[lesson]) {
      cabinet = room.Name;
      return false;
    }
  }
  return true;
}

void Generator::tryGenerate(SubgroupType subgroup, SubjectType subjtype, Group& group,
                            Subject& subject, Schedule& schedule, Subgroup& countl,
                            const std::vector<Schedule>* templt) {
  const Schedule& s = schedule;
  // Pure queries whose answers cannot change during the call.
  const bool split = withSubgroups(group.Name);
  const bool doubleLesson = split && isDoubleLesson(group.Name, subject.Name);
  const Schedule* groupTemplate = nullptr;
  if (templt) {
    for (const Schedule& t : *templt) {
      if (t.Group == group.Name) {
        groupTemplate = &t;
        break;
      }
    }
  }

  std::string cabinet;
  std::string cabinet2;
  bool flag = false;
  for (;;) {
    for (std::size_t savedLesson = 0; savedLesson < NUM_TABLES; ++savedLesson) {
      std::size_t lesson = savedLesson;
      bool isAfter = false;

      // Stop conditions.
      if (isLimitLessons(subgroup, countl)) break;
      if (subjtype == THEORETICAL && !haveTheoreticalLessons(subject)) break;
      if (subjtype == PRACTICAL && !havePracticalLessons(subgroup, subject)) break;
      if (inBlocked(subject.Teacher) || notHaveWeekLessons(subgroup, subject)) break;

      // First search: the candidate row that keeps the day compact.
      Next next = Next::Test;
      if (subgroup == ALL) {
        for (std::size_t i = 0; i + 1 < NUM_TABLES; ++i) {
          const bool onlyA = halfA(s, i) && !halfB(s, i);
          const bool onlyB = halfB(s, i) && !halfA(s, i);
          const bool nextOnlyA = halfA(s, i + 1) && !halfB(s, i + 1);
          const bool nextOnlyB = halfB(s, i + 1) && !halfA(s, i + 1);
          if ((onlyA && nextOnlyB) || (onlyB && nextOnlyA)) {
            next = Next::Stop;
            break;
          }
        }
        if (next == Next::Stop) break;

        // A single free row between half-occupied rows is filled; a wider gap is not.
        bool cellSubgroupReserved = false;
        std::size_t indexNotReserved = 0;
        std::size_t cellIsNotReserved = 0;
        bool chosen = false;
        for (std::size_t i = 0; i < NUM_TABLES; ++i) {
          if (rowHalf(s, i)) {
            if (cellIsNotReserved == 0) {
              cellSubgroupReserved = true;
            } else if (cellIsNotReserved == 1) {
              lesson = indexNotReserved;
              chosen = true;
              break;
            } else {
              next = Next::Stop;
              break;
            }
          } else if (rowFree(s, i) && cellSubgroupReserved) {
            if (cellIsNotReserved == 0) indexNotReserved = i;
            ++cellIsNotReserved;
          }
        }
        if (next == Next::Stop) break;

        if (!chosen && !(lesson > 1 && rowBusy(s, lesson - 1) && rowFree(s, lesson + 1))) {
          for (std::size_t i = 0; i + 1 < NUM_TABLES; ++i) {
            if (rowFree(s, i) && rowBusy(s, i + 1)) {
              lesson = i;
              break;
            }
          }
        }
      } else if (!(lesson > 1 && own(subgroup, s, lesson - 1) && !own(subgroup, s, lesson + 1))) {
        for (std::size_t i = 0; i + 1 < NUM_TABLES; ++i) {
          if (!own(subgroup, s, i) && own(subgroup, s, i + 1)) {
            lesson = i;
            break;
          }
        }
      }

      // The test, with at most one second search per attempt.
      for (;;) {
        if (isAfter) {
          for (std::size_t i = 0; i + 1 < NUM_TABLES; ++i) {
            const bool here = subgroup == ALL ? rowBusy(s, i) : own(subgroup, s, i);
            const bool below = subgroup == ALL ? rowFree(s, i + 1) : !own(subgroup, s, i + 1);
            if (here && below) {
              lesson = i + 1;
              break;
            }
          }
        }
        cabinet.clear();
        cabinet2.clear();
        // Order matters: the later tests create reservation lists and choose rooms.
        const bool taken =
            cellIsReserved(subgroup, s, lesson) || teacherIsReserved(subject.Teacher, lesson) ||
            cabinetIsReserved(subgroup, subject, subject.Teacher, lesson, cabinet) ||
            (subgroup == ALL && rowBusy(s, lesson)) ||
            (doubleLesson && teacherIsReserved(subject.Teacher2, lesson)) ||
            (doubleLesson &&
             cabinetIsReserved(subgroup, subject, subject.Teacher2, lesson, cabinet2));
        if (!taken) {
          next = Next::Place;
        } else if (isAfter) {
          next = Next::Stop;
        } else if (lesson == savedLesson) {
          next = Next::NextRow;
        } else {
          isAfter = true;
          continue;
        }
        break;
      }
      if (next == Next::Stop) break;
      if (next == Next::NextRow) continue;

      // Template rule: only rows the template uses, or rows the other subgroup already has.
      if (templt && groupTemplate) {
        const Row& t = groupTemplate->Table[lesson];
        if (t.Subject[0].empty() && t.Subject[1].empty() && !rowHalf(s, lesson)) continue;
      }

      // Day rule: rows 0 to 6 on most days; Wednesday and Saturday skip rows 4 and 5.
      if (Day != WEDNESDAY && Day != SATURDAY) {
        if (lesson >= 7) break;
      } else if (lesson == 4 || lesson == 5) {
        continue;
      }

      // Shape rule.
      if (subgroup == ALL) {
        bool badShape = false;
        for (std::size_t i = lesson; i + 1 < NUM_TABLES; ++i) {
          if (rowHalf(s, i) && rowFull(s, i + 1)) {
            badShape = true;
            break;
          }
        }
        if (badShape) continue;
      } else if (!other(subgroup, s, lesson)) {
        bool fullLessons = false;
        bool stop = false;
        for (std::size_t i = 0; i < lesson; ++i) {
          if (rowFull(s, i)) {
            fullLessons = true;
          } else if (fullLessons && other(subgroup, s, i)) {
            stop = true;
            break;
          }
        }
        if (stop) break;
      }

      // Gap rule: never below a free row of a half that has lessons higher up.
      if (lesson > 1) {
        bool gap = false;
        for (std::size_t i = 0; i + 1 < lesson; ++i) {
          if (subgroup == ALL) {
            gap = (halfA(s, i) && !halfA(s, lesson - 1)) || (halfB(s, i) && !halfB(s, lesson - 1));
          } else {
            gap = own(subgroup, s, i) && !own(subgroup, s, lesson - 1);
          }
          if (gap) break;
        }
        if (gap) break;
      }

      // Placement.
      Reserved.Teachers[subject.Teacher][lesson] = true;
      Reserved.Cabinets[cabinet][lesson] = true;
      Row& row = schedule.Table[lesson];
      switch (subgroup) {
        case A:
          decrease(subject.WeekLessons.A);
          decrease(subject.Practice.A);
          ++countl.A;
          break;
        case B:
          decrease(subject.WeekLessons.B);
          decrease(subject.Practice.B);
          ++countl.B;
          break;
        default:
          decrease(subject.WeekLessons.A);
          decrease(subject.WeekLessons.B);
          ++countl.A;
          ++countl.B;
          if (subjtype == THEORETICAL) {
            decrease(subject.Theory);
          } else {
            decrease(subject.Practice.A);
            decrease(subject.Practice.B);
          }
          break;
      }
      if (subgroup == ALL) {
        row.Subject = {subject.Name, subject.Name};
        row.Teacher = {subject.Teacher, subject.Teacher};
        row.Cabinet = {cabinet, cabinet};
        if (doubleLesson) {
          Reserved.Teachers[subject.Teacher2][lesson] = true;
          Reserved.Cabinets[cabinet2][lesson] = true;
          row.Teacher[1] = subject.Teacher2;
          row.Cabinet[1] = cabinet2;
        }
      } else {
        const std::size_t half = subgroup == A ? 0 : 1;
        row.Subject[half] = subject.Name;
        row.Teacher[half] = subject.Teacher;
        row.Cabinet[half] = cabinet;
      }
    }

    if (templt && !flag) {
      flag = true;
      continue;
    }
    return;
  }
}

}  // namespace schedule
