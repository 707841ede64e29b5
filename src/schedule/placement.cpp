// Lesson placement: puts the lessons of one subject of one group into the group's table for
// the day, row by row, and keeps the teacher and room reservations of the day.
#include "schedule/generator.h"
#include "schedule/occupancy.h"

#include <bit>

namespace schedule {
namespace {

// Rows from..to-1 as a mask (empty when to <= from).
unsigned rowsBetween(std::size_t from, std::size_t to) {
  if (to <= from) return 0;
  return ((1u << to) - 1) & ~((1u << from) - 1);
}

// The lowest row of a non-empty mask.
std::size_t lowestRow(unsigned rows) { return static_cast<std::size_t>(std::countr_zero(rows)); }

// Counters never wrap below zero, even for a call the day generation never makes (a
// subgroup lesson of a subject without practice, or unequal halves of a whole-group pair).
void decrease(std::uint64_t& counter) {
  if (counter > 0) --counter;
}

// What one attempt of the row loop decided.
enum class Next { Test, Place, NextRow, Stop };

// One teacher as the row test sees it. The teacher, its reservation list and those of its
// rooms are looked up once per call instead of once per row; a list is still created the
// first time it is queried, exactly as the plain queries do.
class TeacherSlot {
 public:
  TeacherSlot(Generator& g, const Text& name) : g_(g), name_(name) {}

  bool reserved(std::size_t lesson) { return rows()[lesson]; }

  ReservedRows& rows() {
    if (rows_ == nullptr) rows_ = g_.Reserved.Teachers.try_emplace(name_).first;
    return *rows_;
  }

  // The first free suitable room of the teacher in its list order, or null: a teacher who
  // is not among the teachers, or has no rooms, never gets one.
  const Cabinet* room(SubgroupType subgroup, const Subject& subject, std::size_t lesson,
                      ReservedRows** roomRows) {
    if (!looked_) {
      looked_ = true;
      if (g_.Teachers) teacher_ = g_.Teachers->get(name_);
    }
    if (teacher_ == nullptr || !teacher_->Cabinets) return nullptr;
    // A computer subject may use any room while it has theory left, then only computer rooms.
    const bool computerOnly = subject.IsComputer && g_.havePracticalLessons(subgroup, subject) &&
                              !g_.haveTheoreticalLessons(subject);
    const std::vector<Cabinet>& rooms = *teacher_->Cabinets;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
      ReservedRows* list = i < kCachedRooms ? roomRows_[i] : nullptr;
      if (list == nullptr) {
        list = g_.Reserved.Cabinets.try_emplace(rooms[i].Name).first;
        if (i < kCachedRooms) roomRows_[i] = list;
      }
      if (computerOnly && !rooms[i].IsComputer) continue;
      if (!(*list)[lesson]) {
        *roomRows = list;
        return &rooms[i];
      }
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kCachedRooms = 8;

  Generator& g_;
  const Text& name_;
  ReservedRows* rows_ = nullptr;
  bool looked_ = false;
  const Teacher* teacher_ = nullptr;
  std::array<ReservedRows*, kCachedRooms> roomRows_{};
};

}  // namespace

bool Generator::cellIsReserved(SubgroupType subgroup, const Schedule& schedule,
                               std::size_t lesson) const {
  return Occupancy(schedule).reserved(subgroup, lesson);
}

void Generator::teacherToReserved(const Text& teacher) { Reserved.Teachers.try_emplace(teacher); }

bool Generator::teacherIsReserved(const Text& teacher, std::size_t lesson) {
  return TeacherSlot(*this, teacher).reserved(lesson);
}

void Generator::cabinetToReserved(const Text& cabinet) { Reserved.Cabinets.try_emplace(cabinet); }

bool Generator::cabinetIsReserved(SubgroupType subgroup, const Subject& subject,
                                  const Text& teacher, std::size_t lesson, Text& cabinet) {
  ReservedRows* rows = nullptr;
  const Cabinet* room = TeacherSlot(*this, teacher).room(subgroup, subject, lesson, &rows);
  if (room == nullptr) return true;
  cabinet = room->Name;
  return false;
}

void Generator::tryGenerate(SubgroupType subgroup, SubjectType subjtype, Group& group,
                            Subject& subject, Schedule& schedule, Subgroup& countl,
                            const std::vector<Schedule>* templt) {
  const bool doubleLesson = withSubgroups(group.Name) && isDoubleLesson(group.Name, subject.Name);
  Occupancy rows(schedule);
  placeLessons(subgroup, subjtype, group, subject, schedule, rows, countl, templt, doubleLesson);
}

void Generator::placeRows(SubgroupType subgroup, SubjectType subjtype, Group& group,
                          Subject& subject, Schedule& schedule, Occupancy& s, Subgroup& countl,
                          const std::vector<Schedule>* templt, bool doubleLesson) {
  const auto stops = [&] { return stopsPlacing(subgroup, subjtype, subject, countl); };
  TeacherSlot teacher(*this, subject.Teacher);
  TeacherSlot teacher2(*this, subject.Teacher2);
  const Schedule* groupTemplate = nullptr;
  if (templt) {
    for (const Schedule& t : *templt) {
      if (t.Group == group.Name) {
        groupTemplate = &t;
        break;
      }
    }
  }

  // The rooms found by the test: the teacher's and, for a double lesson, the second teacher's.
  const Cabinet* cabinet = nullptr;
  const Cabinet* cabinet2 = nullptr;
  ReservedRows* cabinetRows = nullptr;
  ReservedRows* cabinet2Rows = nullptr;
  bool flag = false;
  for (;;) {
    for (std::size_t savedLesson = 0; savedLesson < NUM_TABLES; ++savedLesson) {
      std::size_t lesson = savedLesson;
      bool isAfter = false;

      // Stop conditions, in their order.
      if (stops()) break;

      // First search: the candidate row that keeps the day compact.
      Next next = Next::Test;
      if (subgroup == ALL) {
        // A row of only A next to a row of only B (either way round) leaves no room.
        const unsigned onlyA = s.a() & ~s.b();
        const unsigned onlyB = s.b() & ~s.a();
        if (((onlyA & (onlyB >> 1)) | (onlyB & (onlyA >> 1))) != 0) break;

        // A single free row between half-occupied rows is filled; a wider gap is not. The
        // gap counted is the free rows after the first half-occupied row up to the next
        // half-occupied row that has free rows before it.
        bool chosen = false;
        const unsigned halfRows = s.halfRows();
        if (halfRows != 0) {
          const unsigned freeAfter = s.freeRows() & ~rowsBetween(0, lowestRow(halfRows) + 1);
          if (freeAfter != 0) {
            const std::size_t firstFree = lowestRow(freeAfter);
            const unsigned closing = halfRows & ~rowsBetween(0, firstFree + 1);
            if (closing != 0) {
              if (std::popcount(freeAfter & rowsBetween(0, lowestRow(closing))) > 1) break;
              lesson = firstFree;
              chosen = true;
            }
          }
        }

        if (!chosen && !(lesson > 1 && s.busy(lesson - 1) && s.free(lesson + 1))) {
          // The first free row above a busy one.
          const unsigned above = s.freeRows() & (s.busyRows() >> 1);
          if (above != 0) lesson = lowestRow(above);
        }
      } else if (!(lesson > 1 && s.own(subgroup, lesson - 1) && !s.own(subgroup, lesson + 1))) {
        // The first row of the own half that is free above a taken one.
        const unsigned own = s.ownRows(subgroup);
        const unsigned above = ~own & (own >> 1) & Occupancy::kRows;
        if (above != 0) lesson = lowestRow(above);
      }

      // The test, with at most one second search per attempt.
      for (;;) {
        if (isAfter) {
          // The first free row (of the own half) below a taken one.
          const unsigned taken = subgroup == ALL ? s.busyRows() : s.ownRows(subgroup);
          const unsigned below = taken & ((~taken & Occupancy::kRows) >> 1);
          if (below != 0) lesson = lowestRow(below) + 1;
        }
        cabinet = nullptr;
        cabinet2 = nullptr;
        // Order matters: the later tests create reservation lists and choose rooms.
        const bool taken =
            s.reserved(subgroup, lesson) || teacher.reserved(lesson) ||
            (cabinet = teacher.room(subgroup, subject, lesson, &cabinetRows)) == nullptr ||
            (subgroup == ALL && s.busy(lesson)) ||
            (doubleLesson && teacher2.reserved(lesson)) ||
            (doubleLesson &&
             (cabinet2 = teacher2.room(subgroup, subject, lesson, &cabinet2Rows)) == nullptr);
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
        if (t.Subject[0].empty() && t.Subject[1].empty() && !s.half(lesson)) continue;
      }

      // Day rule: rows 0 to 6 on most days; Wednesday and Saturday skip rows 4 and 5.
      if (Day != WEDNESDAY && Day != SATURDAY) {
        if (lesson >= 7) break;
      } else if (lesson == 4 || lesson == 5) {
        continue;
      }

      // Shape rule.
      if (subgroup == ALL) {
        // From this row down, no half-taken row directly above a full one.
        const unsigned badShape = s.halfRows() & (s.fullRows() >> 1) & ~rowsBetween(0, lesson);
        if (badShape != 0) continue;
      } else if (!s.other(subgroup, lesson)) {
        // Above this row, no row of only the other half below a full row.
        const unsigned full = s.fullRows() & rowsBetween(0, lesson);
        if (full != 0) {
          const unsigned otherAfterFull =
              s.otherRows(subgroup) & ~s.fullRows() & rowsBetween(lowestRow(full) + 1, lesson);
          if (otherAfterFull != 0) break;
        }
      }

      // Gap rule: never below a free row of a half that has lessons higher up.
      if (lesson > 1) {
        const unsigned higher = rowsBetween(0, lesson - 1);
        const bool gap = subgroup == ALL
                             ? ((s.a() & higher) != 0 && !s.inA(lesson - 1)) ||
                                   ((s.b() & higher) != 0 && !s.inB(lesson - 1))
                             : (s.ownRows(subgroup) & higher) != 0 && !s.own(subgroup, lesson - 1);
        if (gap) break;
      }

      // Placement.
      teacher.rows()[lesson] = true;
      (*cabinetRows)[lesson] = true;
      Row& row = schedule.Table[lesson];
      s.take(subgroup, lesson);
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
        Text::assignBoth(row.Subject[0], row.Subject[1], subject.Name);
        Text::assignBoth(row.Teacher[0], row.Teacher[1], subject.Teacher);
        Text::assignBoth(row.Cabinet[0], row.Cabinet[1], cabinet->Name);
        if (doubleLesson) {
          teacher2.rows()[lesson] = true;
          (*cabinet2Rows)[lesson] = true;
          row.Teacher[1] = subject.Teacher2;
          row.Cabinet[1] = cabinet2->Name;
        }
      } else {
        const std::size_t half = subgroup == A ? 0 : 1;
        row.Subject[half] = subject.Name;
        row.Teacher[half] = subject.Teacher;
        row.Cabinet[half] = cabinet->Name;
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
