// Weeks generated with fixed seeds, compared with results recorded from the first, plain
// map-based version of the generator: any change of placement, of the draws taken from the
// shared random source or of the reservation lists a caller can see shows up here.
#include "fixtures.h"

#include "schedule/json_dump.h"
#include "schedule/week_json.h"

#include <gtest/gtest.h>

namespace scheduletest {
namespace {

// 64-bit FNV-1a: enough to tell two long texts apart in a failure message.
std::uint64_t fnv(const std::string& text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// A college with every kind of case the placement tells apart: split and whole groups,
// double lessons (also with a second teacher who is unknown), computer subjects and rooms,
// rooms shared by several teachers, teachers without rooms or not in the teachers file,
// and a group and a subject stored under a key that is not their name.
Generator college() {
  std::vector<Teacher> teachers;
  for (int t = 0; t < 30; ++t) {
    std::vector<Cabinet> rooms;
    for (int r = 0; r <= t % 3; ++r) rooms.push_back({std::to_string(100 + (t * 7 + r * 5) % 26), (t + r) % 4 == 0});
    teachers.push_back(makeTeacher("T" + std::to_string(t), rooms));
  }
  teachers.push_back(Teacher{"NoRooms", std::nullopt});
  teachers.push_back(makeTeacher("EmptyRooms", {}));

  const char* const names[] = {"Math", "Physics", "Informatics", "History", "Networks", "Sport", "Databases", "Law"};
  std::vector<Group> groups;
  for (int g = 0; g < 40; ++g) {
    std::vector<Subject> subjects;
    for (int s = 0; s < 8; ++s) {
      const int k = g * 8 + s;
      std::string teacher = "T" + std::to_string((k * 11) % 30);
      if (k % 37 == 0) teacher = "Missing";
      if (k % 41 == 0) teacher = "NoRooms";
      if (k % 43 == 0) teacher = "EmptyRooms";
      std::string teacher2;
      if (k % 5 == 0) teacher2 = "T" + std::to_string((k * 3 + 1) % 30);
      if (k % 47 == 0) teacher2 = "Missing2";
      subjects.push_back(makeSubject(names[s], teacher, static_cast<std::uint64_t>(k % 4), 1 + k % 9,
                                     1 + k % 3, s == 2 || s == 4 || s == 6, teacher2));
    }
    groups.push_back(makeGroup("G" + std::to_string(g), g % 3 == 0 ? 17 : (g % 3 == 1 ? 16 : 25), subjects));
  }
  Generator gen = makeGenerator(MONDAY, groups, teachers);
  // A group whose key is not its name, and a subject likewise.
  Group odd = makeGroup("Odd", 20, {makeSubject("Math", "T1", 1, 3, 2, false, "T2")});
  odd.Subjects["Key"] = makeSubject("Physics", "T3", 0, 3, 2, true, "T4");
  (*gen.Groups)["OddKey"] = odd;
  gen.Blocked["T5"] = true;
  return gen;
}

std::string daysJSON(const Week& days) {
  std::string out;
  appendWeekJSON(out, days);
  return out;
}

TEST(GoldenWeek, TwoWeeksWithoutTemplate) {
  seedRandom(20240901);
  Generator gen = college();
  Week days;
  for (int d = 0; d < 14; ++d) days.push_back(gen.Generate());
  std::size_t placed = 0;
  for (const auto& day : days) {
    for (const Schedule& s : day) {
      for (const Row& r : s.Table) placed += !r.Subject[0].empty() + !r.Subject[1].empty();
    }
  }
  EXPECT_GT(placed, 1000u);  // the college is busy enough for the rules to matter
  EXPECT_EQ(fnv(daysJSON(days)), 14866520443982149284ULL);
  EXPECT_EQ(fnv(packJSON(gen)), 10917474898044944195ULL);
  EXPECT_EQ(randomUpTo(1000000000), 872409660u);  // the same number of draws was taken
}

TEST(GoldenWeek, WeekWithTemplate) {
  seedRandom(77);
  Generator first = college();
  Week templ;
  for (int d = 0; d < 7; ++d) templ.push_back(first.Generate());
  // Generate indexes the template by weekday number.
  Week byDay(7);
  for (const auto& day : templ) byDay[day.empty() ? 0 : day.front().Day] = day;

  Generator gen = college();
  Week days;
  for (int d = 0; d < 7; ++d) days.push_back(gen.Generate(&byDay));
  EXPECT_EQ(fnv(daysJSON(days)), 3373242362696808779ULL);
  EXPECT_EQ(fnv(packJSON(gen)), 4702283704452640675ULL);
  EXPECT_EQ(randomUpTo(1000000000), 880064347u);
}

// Direct placement calls leave reservation lists a dump shows; a day generated afterwards
// respects them and leaves the reservations empty.
TEST(GoldenWeek, DirectCallsThenADay) {
  seedRandom(5);
  Generator gen = college();
  Group& group = gen.Groups->at("G0");
  Schedule table = gen.NewSchedule(group.Name);
  Subgroup count;
  for (auto& [name, subject] : group.Subjects) {
    gen.tryGenerate(ALL, subject.Theory > 0 ? THEORETICAL : PRACTICAL, group, subject, table, count, nullptr);
  }
  Text cabinet;
  gen.cabinetIsReserved(ALL, group.Subjects.at("Math"), "T9", 3, cabinet);
  gen.teacherIsReserved("Nobody", 2);
  const std::string before = packJSON(gen);
  EXPECT_EQ(fnv(packJSON(table)), 17853176998820358836ULL);
  EXPECT_NE(before.find("true"), std::string::npos);  // some reservation flags are set
  EXPECT_EQ(fnv(before), 6610285166119465262ULL);

  Week days;
  days.push_back(gen.Generate());
  EXPECT_EQ(fnv(daysJSON(days)), 4541899272976479694ULL);
  EXPECT_TRUE(gen.Reserved.Teachers.empty());
  EXPECT_TRUE(gen.Reserved.Cabinets.empty());
  EXPECT_EQ(randomUpTo(1000000000), 304217219u);
}

}  // namespace
}  // namespace scheduletest
