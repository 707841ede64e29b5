// Properties of whole weeks of the demo college, over many seeds.
#include "fixtures.h"

#include "schedule/input.h"

#include <gtest/gtest.h>

#include <set>

namespace scheduletest {
namespace {

constexpr std::uint64_t kSeeds = 300;

Generator demoCollege() {
  Generator data;
  data.Day = MONDAY;
  data.Groups = ReadGroups(sourcePath("site/input/groups.json"));
  data.Teachers = ReadTeachers(sourcePath("site/input/teachers.json"));
  return NewGenerator(data);
}

TEST(DemoCollege, InputFilesAreValid) {
  Generator g = demoCollege();
  ASSERT_TRUE(g.Groups);
  ASSERT_TRUE(g.Teachers);
  EXPECT_EQ(g.Groups->size(), 12u);
  EXPECT_EQ(g.Teachers->size(), 25u);
  int split = 0, doubles = 0;
  for (const auto& [name, group] : *g.Groups) {
    split += g.withSubgroups(name);
    for (const auto& [subject, s] : group.Subjects) {
      EXPECT_TRUE(g.inTeachers(s.Teacher)) << s.Teacher;
      if (!s.Teacher2.empty()) {
        ++doubles;
        EXPECT_TRUE(g.inTeachers(s.Teacher2)) << s.Teacher2;
      }
    }
  }
  EXPECT_GT(split, 0);
  EXPECT_LT(split, 12);
  EXPECT_GT(doubles, 0);
}

// Who holds a teacher or a room in one row of one day: the group and the subject.
using Holder = std::pair<Text, Text>;

void checkDay(const std::vector<Schedule>& day, DayType weekday, const std::string& where) {
  for (std::size_t r = 0; r < NUM_TABLES; ++r) {
    std::map<Text, Holder, std::less<>> teachers, rooms;
    for (const Schedule& s : day) {
      const Row& row = s.Table[r];
      const bool midDay = weekday == WEDNESDAY || weekday == SATURDAY ? (r == 4 || r == 5) : r >= 7;
      for (int h = 0; h < 2; ++h) {
        if (row.Subject[h].empty()) continue;
        EXPECT_FALSE(midDay) << where << " " << s.Group << " row " << r;
        EXPECT_FALSE(weekday == SUNDAY) << where;
        Holder holder{s.Group, row.Subject[h]};
        // The same teacher or room in both halves is one whole-group lesson.
        auto t = teachers.emplace(row.Teacher[h], holder);
        EXPECT_TRUE(t.second || t.first->second == holder)
            << where << " row " << r << " teacher " << row.Teacher[h] << " in " << s.Group << " and " << t.first->second.first;
        auto c = rooms.emplace(row.Cabinet[h], holder);
        EXPECT_TRUE(c.second || c.first->second == holder)
            << where << " row " << r << " room " << row.Cabinet[h] << " in " << s.Group << " and " << c.first->second.first;
        EXPECT_FALSE(row.Teacher[h].empty());
        EXPECT_FALSE(row.Cabinet[h].empty());
      }
    }
  }
}

TEST(DemoCollege, WeeksKeepTheRules) {
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    seedRandom(seed);
    Generator gen = demoCollege();
    const std::string where = "seed " + std::to_string(seed);
    std::uint64_t placed = 0;
    for (int week = 0; week < 2; ++week) {
      const GroupMap start = gen.Groups;
      // Per group and subject, the rows of half A and of half B this week.
      std::map<Text, std::map<Text, Subgroup, std::less<>>, std::less<>> lessons;
      for (int d = 0; d < 7; ++d) {
        const DayType weekday = gen.Day;
        std::vector<Schedule> day = gen.Generate();
        ASSERT_EQ(day.size(), 12u);
        checkDay(day, weekday, where);
        for (const Schedule& s : day) {
          for (const Row& row : s.Table) {
            if (!row.Subject[0].empty()) ++lessons[s.Group][row.Subject[0]].A;
            if (!row.Subject[1].empty()) ++lessons[s.Group][row.Subject[1]].B;
          }
        }
      }
      for (const auto& [name, group] : *gen.Groups) {
        for (const auto& [subjectName, now] : group.Subjects) {
          const Subject& before = start->at(name).Subjects.at(subjectName);
          const Subgroup got = lessons[name][subjectName];
          placed += got.A + got.B;
          EXPECT_LE(got.A, now.SaveWeek) << where << " " << name << " " << subjectName;
          EXPECT_LE(got.B, now.SaveWeek) << where << " " << name << " " << subjectName;
          // Every lesson of a half lowered exactly one counter: no counter wrapped or was skipped.
          ASSERT_LE(now.Theory, before.Theory);
          ASSERT_LE(now.Practice.A, before.Practice.A);
          ASSERT_LE(now.Practice.B, before.Practice.B);
          EXPECT_EQ(got.A, (before.Theory - now.Theory) + (before.Practice.A - now.Practice.A)) << where;
          EXPECT_EQ(got.B, (before.Theory - now.Theory) + (before.Practice.B - now.Practice.B)) << where;
          // Refilled by the Sunday just generated.
          EXPECT_EQ(now.WeekLessons.A, now.SaveWeek);
          EXPECT_EQ(now.WeekLessons.B, now.SaveWeek);
        }
      }
    }
    EXPECT_GT(placed, 400u) << where;
    if (HasFailure()) break;
  }
}

// The day's calls made one by one, as the day generation makes them, to see every call:
// a call that starts at its selector's daily limit places nothing, and no call leaves both
// subgroups past the limit by more than its last lesson.
TEST(DemoCollege, NoLessonPastTheDailyLimit) {
  for (std::uint64_t seed = 1; seed <= kSeeds / 3; ++seed) {
    seedRandom(seed);
    Generator gen = demoCollege();
    for (int d = 0; d < 6; ++d) {
      for (Group* group : getGroups(gen.Groups)) {
        Schedule table = gen.NewSchedule(group->Name);
        Subgroup count;
        for (Subject* subject : getSubjects(group->Subjects)) {
          std::vector<std::pair<SubgroupType, SubjectType>> calls;
          if (gen.haveTheoreticalLessons(*subject)) {
            calls = {{ALL, THEORETICAL}};
          } else if (!gen.withSubgroups(group->Name)) {
            calls = {{ALL, PRACTICAL}};
          } else if (RandSubgroup() == A) {
            calls = {{A, PRACTICAL}, {B, PRACTICAL}};
          } else {
            calls = {{B, PRACTICAL}, {A, PRACTICAL}};
          }
          for (auto [sel, kind] : calls) {
            const Subgroup before = count;
            const bool atLimit = gen.isLimitLessons(sel, count);
            gen.tryGenerate(sel, kind, *group, *subject, table, count, nullptr);
            if (atLimit) {
              EXPECT_EQ(count.A, before.A);
              EXPECT_EQ(count.B, before.B);
            }
            if (sel == A) {
              EXPECT_LE(count.A, std::max<std::uint64_t>(before.A, MAX_COUNT_LESSONS_IN_DAY));
            }
            if (sel == B) {
              EXPECT_LE(count.B, std::max<std::uint64_t>(before.B, MAX_COUNT_LESSONS_IN_DAY));
            }
            if (sel == ALL && (count.A != before.A)) {
              // The last whole-group lesson was placed while one subgroup was below the limit.
              EXPECT_LE(std::min(count.A, count.B), MAX_COUNT_LESSONS_IN_DAY);
            }
          }
        }
      }
      gen.Reserved.Teachers.clear();
      gen.Reserved.Cabinets.clear();
      gen.Day = static_cast<DayType>((gen.Day + 1) % 7);
    }
  }
}

}  // namespace
}  // namespace scheduletest
