// Lesson placement: the exact rows of the documented examples and the rules around them.
#include "fixtures.h"

#include <gtest/gtest.h>

namespace scheduletest {
namespace {

using Rows = std::vector<std::size_t>;

// One group "G" with one subject "S" taught by "T" in room "101", plus a helper to call the
// placement on the group's table.
struct OneSubject {
  Generator gen;
  Schedule table;
  // Lessons placed today per subgroup half. tryGenerate adds to it, and tests preset it to stand
  // for lessons already placed.
  Subgroup count;

  // gen is declared before table, so it is built first. The table's initializer calls
  // gen.NewSchedule and needs the group to exist.
  OneSubject(DayType day, std::uint64_t quantity, Subject subject,
             std::vector<Teacher> teachers = {makeTeacher("T", {{"101", false}})})
      : gen(makeGenerator(day, {makeGroup("G", quantity, {std::move(subject)})}, std::move(teachers))),
        table(gen.NewSchedule("G")) {}

  Group& group() { return gen.Groups->at("G"); }
  // The group has a single subject, so begin() is that subject.
  Subject& subject() { return group().Subjects.begin()->second; }
  void place(SubgroupType sel, SubjectType kind, const std::vector<Schedule>* templt = nullptr) {
    gen.tryGenerate(sel, kind, group(), subject(), table, count, templt);
  }
};

// The week allowance of 2 ends the call after rows 0 and 1. Theory drops from 5 to 3, both halves'
// week counts reach 0, and each half's daily count reaches 2. The teacher and room are reserved
// only in the rows used.
TEST(Placement, EmptyTableStopsAtTheWeeklyAllowance) {
  OneSubject f(MONDAY, 10, makeSubject("S", "T", 5, 0, 2));
  f.place(ALL, THEORETICAL);
  EXPECT_EQ(rowsOf(f.table, "S", 0), (Rows{0, 1}));
  EXPECT_EQ(rowsOf(f.table, "S", 1), (Rows{0, 1}));
  EXPECT_EQ(f.subject().Theory, 3u);
  EXPECT_EQ(f.subject().WeekLessons.A, 0u);
  EXPECT_EQ(f.subject().WeekLessons.B, 0u);
  EXPECT_EQ(f.count.A, 2u);
  EXPECT_EQ(f.count.B, 2u);
  EXPECT_EQ(f.table.Table[0].Teacher, (std::array<Text, 2>{"T", "T"}));
  EXPECT_EQ(f.table.Table[0].Cabinet, (std::array<Text, 2>{"101", "101"}));
  EXPECT_TRUE(f.gen.Reserved.Teachers.at("T")[0]);
  EXPECT_TRUE(f.gen.Reserved.Cabinets.at("101")[1]);
  EXPECT_FALSE(f.gen.Reserved.Cabinets.at("101")[2]);
}

// Row 3 is taken and one lesson already counts. Lessons close up above the block in rows 2 and 1,
// and the count stops at the daily limit of 3, so row 0 stays free even though the week allows 5.
TEST(Placement, ClosesUpAboveABlockUntilTheDailyLimit) {
  OneSubject f(MONDAY, 10, makeSubject("S", "T", 5, 0, 5));
  occupy(f.table, 3, ALL);
  f.count = {1, 1};
  f.place(ALL, THEORETICAL);
  EXPECT_EQ(rowsOf(f.table, "S", 0), (Rows{1, 2}));
  EXPECT_EQ(f.count.A, 3u);
  EXPECT_EQ(f.count.B, 3u);
  EXPECT_EQ(f.subject().Theory, 3u);
}

TEST(Placement, StaysBelowABusyBlock) {
  OneSubject f(MONDAY, 10, makeSubject("S", "T", 5, 0, 1));
  occupy(f.table, 0, ALL);
  occupy(f.table, 1, ALL);
  f.place(ALL, THEORETICAL);
  EXPECT_EQ(rowsOf(f.table, "S", 0), (Rows{2}));
}

// Rows 0 to 6 are busy. Monday places nothing, while Wednesday and Saturday take rows 7 to 9, as
// many as the daily limit of 3 allows.
TEST(Placement, DayRuleKeepsRowsFreeByWeekday) {
  // Rows 0 to 6 busy: on Monday the first candidate row 7 ends the call.
  OneSubject monday(MONDAY, 10, makeSubject("S", "T", 5, 0, 5));
  for (std::size_t r = 0; r < 7; ++r) occupy(monday.table, r, ALL);
  monday.place(ALL, THEORETICAL);
  EXPECT_TRUE(rowsOf(monday.table, "S", 0).empty());
  EXPECT_EQ(monday.subject().Theory, 5u);

  // The same table on Wednesday and Saturday gets lessons from row 7 on.
  for (DayType day : {WEDNESDAY, SATURDAY}) {
    OneSubject f(day, 10, makeSubject("S", "T", 5, 0, 5));
    for (std::size_t r = 0; r < 7; ++r) occupy(f.table, r, ALL);
    f.place(ALL, THEORETICAL);
    EXPECT_EQ(rowsOf(f.table, "S", 0), (Rows{7, 8, 9})) << int(day);
  }

  // Rows 0 to 3 busy on Wednesday: rows 4 and 5 are passed over, and row 6 would leave a gap.
  OneSubject wednesday(WEDNESDAY, 10, makeSubject("S", "T", 5, 0, 5));
  for (std::size_t r = 0; r < 4; ++r) occupy(wednesday.table, r, ALL);
  wednesday.place(ALL, THEORETICAL);
  EXPECT_TRUE(rowsOf(wednesday.table, "S", 0).empty());
}

// A is busy in row 2 and B in row 3. No row lets a whole-group lesson join both halves' blocks, so
// nothing is placed and Theory stays 5.
TEST(Placement, CrossedHalvesStopWholeGroupLessons) {
  OneSubject f(MONDAY, 20, makeSubject("S", "T", 5, 0, 5));
  occupy(f.table, 2, A);
  occupy(f.table, 3, B);
  f.place(ALL, THEORETICAL);
  EXPECT_EQ(f.subject().Theory, 5u);
  EXPECT_TRUE(rowsOf(f.table, "S", 0).empty());
}

// A has rows 1 and 3. The single-row gap at 2 is filled for both halves, and nothing more is
// placed. With A at 1 and B at 4 the gap is two rows wide, and the call places nothing.
TEST(Placement, SingleGapBetweenSplitRowsIsFilledWiderGapIsNot) {
  OneSubject single(MONDAY, 20, makeSubject("S", "T", 5, 0, 5));
  occupy(single.table, 1, A);
  occupy(single.table, 3, A);
  single.place(ALL, THEORETICAL);
  EXPECT_EQ(rowsOf(single.table, "S", 0), (Rows{2}));
  EXPECT_EQ(rowsOf(single.table, "S", 1), (Rows{2}));

  OneSubject wide(MONDAY, 20, makeSubject("S", "T", 5, 0, 5));
  occupy(wide.table, 1, A);
  occupy(wide.table, 4, B);
  wide.place(ALL, THEORETICAL);
  EXPECT_TRUE(rowsOf(wide.table, "S", 0).empty());
  EXPECT_EQ(wide.subject().Theory, 5u);
}

// A already has 3 lessons, the limit, so its call does nothing, while B's rises from 2 to 3. A
// whole-group lesson is still placed while one half is below the limit, and it counts for both,
// taking A to 4.
TEST(Placement, DailyLimitBySelector) {
  OneSubject sub(MONDAY, 20, makeSubject("S", "T", 0, 5, 5));
  sub.count = {3, 2};
  sub.place(A, PRACTICAL);
  EXPECT_TRUE(rowsOf(sub.table, "S", 0).empty());
  sub.place(B, PRACTICAL);
  EXPECT_EQ(rowsOf(sub.table, "S", 1), (Rows{0}));
  EXPECT_EQ(sub.count.B, 3u);

  // A whole-group lesson goes on while one subgroup is below the limit.
  OneSubject whole(MONDAY, 20, makeSubject("S", "T", 5, 0, 5));
  whole.count = {3, 2};
  whole.place(ALL, THEORETICAL);
  EXPECT_EQ(rowsOf(whole.table, "S", 0), (Rows{0}));
  EXPECT_EQ(whole.count.A, 4u);
  EXPECT_EQ(whole.count.B, 3u);
}

// A computer subject with no theory left gets the teacher's computer room 310. While theory
// remains, the theory lesson takes the ordinary room 101.
TEST(Placement, ComputerSubjectTakesAComputerRoomOnceTheoryIsOver) {
  std::vector<Teacher> teachers = {makeTeacher("T", {{"101", false}, {"310", true}})};
  OneSubject practice(MONDAY, 10, makeSubject("S", "T", 0, 4, 1, true), teachers);
  practice.place(ALL, PRACTICAL);
  EXPECT_EQ(practice.table.Table[0].Cabinet, (std::array<Text, 2>{"310", "310"}));

  OneSubject theory(MONDAY, 10, makeSubject("S", "T", 2, 4, 1, true), teachers);
  theory.place(ALL, THEORETICAL);
  EXPECT_EQ(theory.table.Table[0].Cabinet, (std::array<Text, 2>{"101", "101"}));
}

// cabinetIsReserved returns false once a room is free. It walks the teacher's rooms in list order
// and writes the first free one into room. When every room is taken, or the teacher is unknown or
// has a null or empty room list, it returns true and leaves room unchanged.
TEST(Placement, CabinetIsReservedWalksRoomsInOrder) {
  OneSubject f(MONDAY, 10, makeSubject("S", "T", 1, 1, 1),
               {makeTeacher("T", {{"101", false}, {"102", false}, {"103", false}}),
                Teacher{"NoRooms", std::nullopt}, makeTeacher("EmptyRooms", {})});
  f.gen.Reserved.Cabinets["101"][4] = true;
  Text room;
  EXPECT_FALSE(f.gen.cabinetIsReserved(ALL, f.subject(), "T", 4, room));
  EXPECT_EQ(room, "102");
  // Only the rooms walked until the free one get reservation lists.
  EXPECT_EQ(f.gen.Reserved.Cabinets.count("103"), 0u);
  EXPECT_FALSE(f.gen.cabinetIsReserved(ALL, f.subject(), "T", 3, room));
  EXPECT_EQ(room, "101");

  f.gen.Reserved.Cabinets["102"][4] = true;
  f.gen.Reserved.Cabinets["103"][4] = true;
  room = Text();
  EXPECT_TRUE(f.gen.cabinetIsReserved(ALL, f.subject(), "T", 4, room));
  EXPECT_EQ(room, "");
  EXPECT_TRUE(f.gen.cabinetIsReserved(ALL, f.subject(), "Unknown", 0, room));
  EXPECT_TRUE(f.gen.cabinetIsReserved(ALL, f.subject(), "NoRooms", 0, room));
  EXPECT_TRUE(f.gen.cabinetIsReserved(ALL, f.subject(), "EmptyRooms", 0, room));
}

// In each case neither the theory nor the practice call places a lesson or changes the counters.
// blockTeacher returns false on success.
TEST(Placement, TeachersThatCanNeverTeach) {
  struct Case {
    const char* name;
    std::vector<Teacher> teachers;
    bool block;
  };
  const std::vector<Case> cases = {
      {"unknown teacher", {makeTeacher("Other", {{"101", false}})}, false},
      {"rooms null", {Teacher{"T", std::nullopt}}, false},
      {"rooms empty", {makeTeacher("T", {})}, false},
      {"blocked", {makeTeacher("T", {{"101", false}})}, true},
  };
  for (const Case& c : cases) {
    OneSubject f(MONDAY, 10, makeSubject("S", "T", 3, 3, 3), c.teachers);
    if (c.block) {
      EXPECT_FALSE(f.gen.blockTeacher("T"));
    }
    f.place(ALL, THEORETICAL);
    f.place(ALL, PRACTICAL);
    EXPECT_TRUE(rowsOf(f.table, "S", 0).empty()) << c.name;
    EXPECT_EQ(f.subject().Theory, 3u) << c.name;
    EXPECT_EQ(f.count.A, 0u) << c.name;
  }
}

// blockTeacher and unblockTeacher report true when the name is unknown or the teacher is not
// blocked. subjectInGroup needs both the group and the subject to exist.
TEST(Placement, BlockAndUnblockTeacher) {
  OneSubject f(MONDAY, 10, makeSubject("S", "T", 3, 0, 3));
  EXPECT_TRUE(f.gen.blockTeacher("Nobody"));
  EXPECT_TRUE(f.gen.unblockTeacher("T"));
  EXPECT_FALSE(f.gen.blockTeacher("T"));
  EXPECT_TRUE(f.gen.inBlocked("T"));
  EXPECT_FALSE(f.gen.unblockTeacher("T"));
  EXPECT_FALSE(f.gen.inBlocked("T"));
  EXPECT_TRUE(f.gen.subjectInGroup("G", "S"));
  EXPECT_FALSE(f.gen.subjectInGroup("G", "X"));
  EXPECT_FALSE(f.gen.subjectInGroup("X", "S"));
}

// In a group of 20, with a second teacher, one lesson puts T1 in half A and T2 in half B, each
// with their own room, and reserves all four. A busy T2 in row 0 also moves A's practical lesson
// to row 1. In a group of 16, T1 takes both halves and T2 gets no reservation list.
TEST(Placement, DoubleLessonOfASplitGroupShowsBothTeachers) {
  std::vector<Teacher> teachers = {makeTeacher("T1", {{"201", false}}), makeTeacher("T2", {{"202", false}})};
  OneSubject f(MONDAY, 20, makeSubject("S", "T1", 2, 0, 1, false, "T2"), teachers);
  f.place(ALL, THEORETICAL);
  const Row& row = f.table.Table[0];
  EXPECT_EQ(row.Subject, (std::array<Text, 2>{"S", "S"}));
  EXPECT_EQ(row.Teacher, (std::array<Text, 2>{"T1", "T2"}));
  EXPECT_EQ(row.Cabinet, (std::array<Text, 2>{"201", "202"}));
  for (const char* t : {"T1", "T2"}) EXPECT_TRUE(f.gen.Reserved.Teachers.at(t)[0]) << t;
  for (const char* c : {"201", "202"}) EXPECT_TRUE(f.gen.Reserved.Cabinets.at(c)[0]) << c;

  // A busy second teacher keeps subgroup lessons out of the row as well.
  OneSubject sub(MONDAY, 20, makeSubject("S", "T1", 0, 2, 1, false, "T2"), teachers);
  sub.gen.Reserved.Teachers["T2"][0] = true;
  sub.place(A, PRACTICAL);
  EXPECT_EQ(rowsOf(sub.table, "S", 0), (Rows{1}));
  EXPECT_EQ(sub.table.Table[1].Teacher[0], "T1");

  // In a group that is not split the second teacher is not used.
  OneSubject small(MONDAY, 16, makeSubject("S", "T1", 2, 0, 1, false, "T2"), teachers);
  small.place(ALL, THEORETICAL);
  EXPECT_EQ(small.table.Table[0].Teacher, (std::array<Text, 2>{"T1", "T1"}));
  EXPECT_EQ(small.gen.Reserved.Teachers.count("T2"), 0u);
}

// With a week allowance of 2 per half, A takes rows 0 and 1 and B then takes 2 and 3. Each half's
// practice drops from 5 to 3.
TEST(Placement, SubgroupHalvesOfOneSubjectNeverShareARow) {
  OneSubject f(MONDAY, 20, makeSubject("S", "T", 0, 5, 2));
  f.place(A, PRACTICAL);
  f.place(B, PRACTICAL);
  Rows a = rowsOf(f.table, "S", 0);
  Rows b = rowsOf(f.table, "S", 1);
  EXPECT_EQ(a, (Rows{0, 1}));
  EXPECT_EQ(b, (Rows{2, 3}));
  EXPECT_EQ(f.subject().Practice.A, 3u);
  EXPECT_EQ(f.subject().Practice.B, 3u);
  EXPECT_EQ(f.count.A, 2u);
  EXPECT_EQ(f.count.B, 2u);
}

// The template's table for G has rows 0 to 2 taken, and the whole-group lesson stays within those
// rows, ending at the daily limit of 3. A subgroup lesson may also use row 3, whose B half is
// taken. A template with only group H's table leaves G to the week allowance of 2.
TEST(Placement, TemplateLimitsTheRows) {
  Schedule templ;
  templ.Group = "G";
  for (std::size_t r = 0; r < 3; ++r) occupy(templ, r, ALL, "Old");
  const std::vector<Schedule> templt = {templ};

  OneSubject whole(MONDAY, 20, makeSubject("S", "T", 9, 0, 9));
  whole.count = {0, 0};
  whole.place(ALL, THEORETICAL, &templt);
  EXPECT_EQ(rowsOf(whole.table, "S", 0), (Rows{0, 1, 2}));

  // Row 3 is outside the template but its other half is taken: a subgroup lesson may go there.
  OneSubject sub(MONDAY, 20, makeSubject("S", "T", 0, 9, 9));
  for (std::size_t r = 0; r < 3; ++r) occupy(sub.table, r, ALL);
  occupy(sub.table, 3, B);
  sub.place(A, PRACTICAL, &templt);
  EXPECT_EQ(rowsOf(sub.table, "S", 0), (Rows{3}));

  // A template without the group's table leaves the rows alone.
  const std::vector<Schedule> otherGroup = {Schedule{MONDAY, "H", {}}};
  OneSubject free(MONDAY, 20, makeSubject("S", "T", 9, 0, 2));
  free.place(ALL, THEORETICAL, &otherGroup);
  EXPECT_EQ(rowsOf(free.table, "S", 0), (Rows{0, 1}));
}

// B has rows 0 and 1, and A joins from row 0 down, rather than starting below B's block. With row
// 0 full and B alone in row 1, A fills row 1 and continues. If the teacher is busy in row 1, the
// next row would leave a B-only row above A's lesson, so nothing is placed.
TEST(Placement, SubgroupShapeAndGapRules) {
  // B has rows 0 and 1; A's first lesson closes up to row 0, not below a gap.
  OneSubject f(MONDAY, 20, makeSubject("S", "T", 0, 5, 5));
  occupy(f.table, 0, B);
  occupy(f.table, 1, B);
  f.place(A, PRACTICAL);
  EXPECT_EQ(rowsOf(f.table, "S", 0), (Rows{0, 1, 2}));

  // Row 1 holds only B: A fills it up and goes on below.
  OneSubject fills(MONDAY, 20, makeSubject("S", "T", 0, 5, 5));
  occupy(fills.table, 0, ALL);
  occupy(fills.table, 1, B);
  fills.place(A, PRACTICAL);
  EXPECT_EQ(rowsOf(fills.table, "S", 0), (Rows{1, 2, 3}));

  // The same table with the teacher taken in row 1: A's lesson would land in row 2, below
  // a fully occupied row and a row of B alone, so the call stops.
  OneSubject crossed(MONDAY, 20, makeSubject("S", "T", 0, 5, 5));
  occupy(crossed.table, 0, ALL);
  occupy(crossed.table, 1, B);
  crossed.gen.Reserved.Teachers["T"][1] = true;
  crossed.place(A, PRACTICAL);
  EXPECT_TRUE(rowsOf(crossed.table, "S", 0).empty());
  EXPECT_EQ(crossed.subject().Practice.A, 5u);
}

TEST(Placement, QueriesOnCounters) {
  Generator g;
  Subject s = makeSubject("S", "T", 0, 0, 0);
  s.Practice = {1, 0};
  s.WeekLessons = {0, 2};
  // With Practice {1,0}, ALL is true because one half still has practice. With WeekLessons {0,2},
  // notHaveWeekLessons is true for A and false for ALL, since B has lessons left.
  EXPECT_TRUE(g.havePracticalLessons(A, s));
  EXPECT_FALSE(g.havePracticalLessons(B, s));
  EXPECT_TRUE(g.havePracticalLessons(ALL, s));
  EXPECT_TRUE(g.notHaveWeekLessons(A, s));
  EXPECT_FALSE(g.notHaveWeekLessons(B, s));
  EXPECT_FALSE(g.notHaveWeekLessons(ALL, s));
  // For ALL the limit is reached only when both halves have 3 lessons. A subgroup selector checks
  // its own half.
  EXPECT_FALSE(g.isLimitLessons(ALL, {3, 2}));
  EXPECT_TRUE(g.isLimitLessons(A, {3, 2}));
  EXPECT_TRUE(g.isLimitLessons(ALL, {3, 3}));

  Schedule t;
  occupy(t, 0, A);
  EXPECT_TRUE(g.cellIsReserved(A, t, 0));
  EXPECT_FALSE(g.cellIsReserved(B, t, 0));
  // For ALL, a row counts as reserved only when both halves are taken, so a row held by A alone is
  // false.
  EXPECT_FALSE(g.cellIsReserved(ALL, t, 0));
  EXPECT_FALSE(g.cellIsReserved(A, t, 11));
}

}  // namespace
}  // namespace scheduletest
