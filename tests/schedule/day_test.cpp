// Day generation: the choice of lesson kind, Sunday, the day counter and the sort.
#include "fixtures.h"

#include "schedule/json_dump.h"

#include <gtest/gtest.h>

namespace scheduletest {
namespace {

// Lessons of a subject in a day list: (whole-group rows, half-A-only rows, half-B-only rows).
struct Kinds {
  int whole = 0, onlyA = 0, onlyB = 0;
};
// Counts only rows of schedules whose Group matches. A row holding the subject in both halves
// (Subject[0] for A, Subject[1] for B) counts as one whole lesson, and a row with it in just one
// half counts as that half's lesson.
Kinds kindsOf(const std::vector<Schedule>& day, const std::string& group, const std::string& subject) {
  Kinds k;
  for (const Schedule& s : day) {
    if (s.Group != group) continue;
    for (const Row& r : s.Table) {
      bool a = r.Subject[0] == subject, b = r.Subject[1] == subject;
      if (a && b) ++k.whole;
      else if (a) ++k.onlyA;
      else if (b) ++k.onlyB;
    }
  }
  return k;
}

// Subject S has 2 theory lessons, 4 practice per half and 3 lessons a week. Monday uses 2 of each
// half's 3 for whole-group theory, leaving 1 per half for Tuesday's subgroup practice.
TEST(Generate, TheoryFirstThenSubgroupPracticeOnALaterDay) {
  // A fixed seed makes the random choices, and so the counts below, repeat on every run.
  seedRandom(7);
  Generator gen = makeGenerator(MONDAY, {makeGroup("G", 20, {makeSubject("S", "T", 2, 4, 3)})},
                                {makeTeacher("T", {{"101", false}})});
  // Monday: both theory lessons, nothing else of the subject that day.
  Kinds monday = kindsOf(gen.Generate(), "G", "S");
  EXPECT_EQ(monday.whole, 2);
  EXPECT_EQ(monday.onlyA + monday.onlyB, 0);
  EXPECT_EQ(gen.Groups->at("G").Subjects.at("S").Theory, 0u);
  // Tuesday: practice, as subgroup lessons; the allowance has one lesson left per subgroup.
  Kinds tuesday = kindsOf(gen.Generate(), "G", "S");
  EXPECT_EQ(tuesday.whole, 0);
  EXPECT_EQ(tuesday.onlyA, 1);
  EXPECT_EQ(tuesday.onlyB, 1);
  // Each Generate call advances Day by one, so two calls from Monday leave Wednesday.
  EXPECT_EQ(gen.Day, WEDNESDAY);
}

// With 4 practice lessons per half and 2 a week, 16 students get 2 whole-group rows while 17 get 2
// rows in each half, so the split starts above 16.
TEST(Generate, SixteenStudentsPracticeTogetherSeventeenSplit) {
  for (std::uint64_t quantity : {16u, 17u}) {
    // Reseeding each iteration gives both group sizes the same draws, so only the quantity
    // differs.
    seedRandom(3);
    Generator gen = makeGenerator(MONDAY, {makeGroup("G", quantity, {makeSubject("S", "T", 0, 4, 2)})},
                                  {makeTeacher("T", {{"101", false}})});
    Kinds k = kindsOf(gen.Generate(), "G", "S");
    if (quantity == 16) {
      EXPECT_EQ(k.whole, 2);
      EXPECT_EQ(k.onlyA + k.onlyB, 0);
    } else {
      EXPECT_EQ(k.whole, 0);
      EXPECT_EQ(k.onlyA, 2);
      EXPECT_EQ(k.onlyB, 2);
    }
  }
}

// S has 30 practice lessons but only 1 a week, so over Monday to Saturday each half gets exactly
// one lesson.
TEST(Generate, WeeklyAllowanceAndSundayRefill) {
  seedRandom(11);
  Generator gen = makeGenerator(MONDAY, {makeGroup("G", 20, {makeSubject("S", "T", 0, 30, 1),
                                                             makeSubject("Z", "T2", 0, 0, 4)})},
                                {makeTeacher("T", {{"101", false}}), makeTeacher("T2", {{"102", false}})});
  Kinds week;
  for (int d = 0; d < 6; ++d) {
    Kinds k = kindsOf(gen.Generate(), "G", "S");
    week.onlyA += k.onlyA;
    week.onlyB += k.onlyB;
    // Whatever a day reserves is released by the end of Generate.
    EXPECT_TRUE(gen.Reserved.Teachers.empty());
    EXPECT_TRUE(gen.Reserved.Cabinets.empty());
  }
  EXPECT_EQ(week.onlyA, 1);
  EXPECT_EQ(week.onlyB, 1);
  // The seventh call generates Sunday and wraps Day back to MONDAY.
  EXPECT_EQ(kindsOf(gen.Generate(), "Z", "Z").whole, 0);  // nothing without lessons left
  ASSERT_EQ(gen.Day, MONDAY);

  // The Sunday just generated: empty tables, allowances back to SaveWeek.
  Subject& s = gen.Groups->at("G").Subjects.at("S");
  // Sunday restored each half's weekly allowance to SaveWeek, which is 1, while Practice.A stays
  // at 30 minus the one lesson given, 29.
  EXPECT_EQ(s.WeekLessons.A, 1u);
  EXPECT_EQ(s.WeekLessons.B, 1u);
  EXPECT_EQ(s.Practice.A, 29u);
  // A second generator starts on Sunday with unequal allowances {0, 1} and SaveWeek 2. Both halves
  // come back to 2, every row is empty and Day wraps to MONDAY.
  Generator sunday = makeGenerator(SUNDAY, {makeGroup("G", 20, {makeSubject("S", "T", 3, 3, 2)})},
                                   {makeTeacher("T", {{"101", false}})});
  sunday.Groups->at("G").Subjects.at("S").WeekLessons = {0, 1};
  std::vector<Schedule> day = sunday.Generate();
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].Day, SUNDAY);
  for (const Row& r : day[0].Table) EXPECT_EQ(r.Subject, (std::array<Text, 2>{"", ""}));
  EXPECT_EQ(sunday.Groups->at("G").Subjects.at("S").WeekLessons.A, 2u);
  EXPECT_EQ(sunday.Groups->at("G").Subjects.at("S").WeekLessons.B, 2u);
  EXPECT_EQ(sunday.Day, MONDAY);
}

// Groups without subjects still get a schedule each day. The expected order is plain byte order:
// uppercase Latin before lowercase, and the UTF-8 Cyrillic names after both.
TEST(Generate, DaysWrapAndResultIsSortedByName) {
  seedRandom(5);
  std::vector<Group> groups;
  for (const char* name : {"ИС-2", "b", "Z", "a", "ИС-1"}) groups.push_back(makeGroup(name, 10, {}));
  Generator gen = makeGenerator(SATURDAY, groups, {});
  std::vector<Schedule> day = gen.Generate();
  std::vector<std::string> names;
  for (const Schedule& s : day) {
    names.push_back(s.Group.str());
    EXPECT_EQ(s.Day, SATURDAY);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Z", "a", "b", "ИС-1", "ИС-2"}));
  EXPECT_EQ(gen.Day, SUNDAY);

  Generator empty = makeGenerator(MONDAY, {}, {});
  // With no group map, Generate returns an empty day but still advances Day, here from Monday to
  // Tuesday.
  empty.Groups.reset();  // an input file that failed: treated as no groups
  EXPECT_TRUE(empty.Generate().empty());
  EXPECT_EQ(empty.Day, TUESDAY);
}

// A map filled by hand may key a group by something other than its name: the day is still
// sorted by name, and two groups of one name come in the order they were processed (the
// shuffle of the map's order, which the same seed draws again here).
TEST(Generate, GroupsKeyedByOtherThanTheirNames) {
  // Three keys share the name Г, so their relative order in the result can only come from the
  // processing order.
  const std::vector<std::pair<std::string, std::string>> keyToName = {
      {"k1", "Я"}, {"k2", "Г"}, {"k3", "А"}, {"k4", "Г"}, {"k5", "Б"}, {"k6", "Г"}};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Generator gen = makeGenerator(MONDAY, {}, {});
    for (const auto& [key, name] : keyToName) {
      // Each group its own teacher and room, so every group gets its lesson in row 0.
      Group group = makeGroup(name, 10, {makeSubject(key, key, 1, 0, 1)});
      (*gen.Teachers)[key] = makeTeacher(key, {{key, false}});
      (*gen.Groups)[key] = std::move(group);
    }
    // Drawing a shuffle of the indices from the seed, then reseeding before Generate, reproduces
    // the order in which Generate handles the map's entries.
    seedRandom(seed);
    std::vector<std::size_t> processed(keyToName.size());
    for (std::size_t i = 0; i < processed.size(); ++i) processed[i] = i;
    shuffle(processed);

    seedRandom(seed);
    std::vector<Schedule> day = gen.Generate();
    // Expected: the keys in processing order, stably sorted by their groups' names.
    std::vector<std::size_t> expected = processed;
    // Sorting stably by name leaves the three Г groups in the order they were processed.
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) {
      return keyToName[x].second < keyToName[y].second;
    });
    ASSERT_EQ(day.size(), expected.size());
    for (std::size_t i = 0; i < day.size(); ++i) {
      EXPECT_EQ(day[i].Group, keyToName[expected[i]].second) << "seed " << seed;
      // Each group's only subject is named after its key, so row 0 half A shows which key's group
      // sits at this position.
      EXPECT_EQ(day[i].Table[0].Subject[0], keyToName[expected[i]].first) << "seed " << seed;
    }
  }
}

// Byte order puts B before a and b. The two b entries, told apart by their first subject, must
// keep their input order.
TEST(Generate, SortScheduleIsStable) {
  std::vector<Schedule> list(4);
  list[0].Group = "b";
  list[1].Group = "a";
  list[2].Group = "b";
  list[3].Group = "B";
  list[0].Table[0].Subject[0] = "first";
  list[2].Table[0].Subject[0] = "second";
  sortSchedule(list);
  EXPECT_EQ(list[0].Group, "B");
  EXPECT_EQ(list[1].Group, "a");
  EXPECT_EQ(list[2].Table[0].Subject[0], "first");
  EXPECT_EQ(list[3].Table[0].Subject[0], "second");
}

// Week(THURSDAY) has fewer entries than Thursday's index, so Generate rejects it: the result is
// empty and the dumped generator state is unchanged.
TEST(Generate, TemplateWithoutTheDayIsRejectedWithoutChange) {
  Generator gen = makeGenerator(THURSDAY, {makeGroup("G", 10, {makeSubject("S", "T", 3, 0, 3)})},
                                {makeTeacher("T", {{"101", false}})});
  const std::string before = packJSON(gen);
  Week shortTemplate(THURSDAY);  // lists for Sunday to Wednesday only
  EXPECT_TRUE(gen.Generate(&shortTemplate).empty());
  EXPECT_EQ(packJSON(gen), before);

  // With a full seven-day template whose Thursday has group G's row 0 filled by Old in both
  // halves, S still lands in row 0 of half A.
  Week full(7);
  Schedule t;
  t.Group = "G";
  occupy(t, 0, ALL, "Old");
  full[THURSDAY] = {t};
  std::vector<Schedule> day = gen.Generate(&full);
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(rowsOf(day[0], "S", 0), (std::vector<std::size_t>{0}));
}

// With Debug on, Generate prints one line for each of the three subjects. Big's theory and Small's
// 10-student practice are not split, while Big's 20-student practice is split in one of two
// orders, chosen at random.
TEST(Generate, DebugTraceLines) {
  seedRandom(1);
  Generator gen = makeGenerator(MONDAY, {makeGroup("Big", 20, {makeSubject("Th", "T", 1, 0, 1),
                                                               makeSubject("Pr", "T", 0, 1, 1)}),
                                         makeGroup("Small", 10, {makeSubject("Pr", "T", 0, 1, 1)})},
                                {makeTeacher("T", {{"101", false}})});
  gen.Debug = true;
  ::testing::internal::CaptureStdout();
  gen.Generate();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Big Th : not splited THEORETICAL;\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Small Pr : not splited PRACTICAL;\n"), std::string::npos) << out;
  const bool ab = out.find("Big Pr : splited (A -> B);\n") != std::string::npos;
  const bool ba = out.find("Big Pr : splited (B -> A);\n") != std::string::npos;
  EXPECT_TRUE(ab != ba) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);

  gen.Debug = false;
  ::testing::internal::CaptureStdout();
  gen.Generate();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Builds six groups of 10 to 25 students and four teachers with one room each, generates Monday to
// Sunday from the given seed and returns the week as JSON. Equal seeds must match and different
// seeds must differ.
TEST(Generate, FixedSeedGivesTheSameWeek) {
  auto week = [](std::uint64_t seed) {
    seedRandom(seed);
    std::vector<Group> groups;
    std::vector<Teacher> teachers;
    for (int t = 0; t < 4; ++t) teachers.push_back(makeTeacher("T" + std::to_string(t), {{"R" + std::to_string(t), false}}));
    for (int g = 0; g < 6; ++g) {
      std::vector<Subject> subjects;
      for (int s = 0; s < 4; ++s)
        subjects.push_back(makeSubject("S" + std::to_string(s), "T" + std::to_string((g + s) % 4), s, 6, 2));
      groups.push_back(makeGroup("G" + std::to_string(g), 10 + 3 * g, subjects));
    }
    Generator gen = makeGenerator(MONDAY, groups, teachers);
    Week w;
    for (int d = 0; d < 7; ++d) w.push_back(gen.Generate());
    return packJSON(w);
  };
  EXPECT_EQ(week(42), week(42));
  EXPECT_NE(week(42), week(43));
}

}  // namespace
}  // namespace scheduletest
