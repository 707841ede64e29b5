// Small generators for the schedule tests, built in code with a fixed seed.
#pragma once

#include "schedule/generator.h"
#include "schedule/random.h"

#include <string>
#include <vector>

namespace scheduletest {

using namespace schedule;

// Gives both halves the same practice count and starts each half's weekly allowance at week, which
// SaveWeek also keeps for the Sunday refill.
inline Subject makeSubject(const std::string& name, const std::string& teacher, std::uint64_t theory,
                           std::uint64_t practice, std::uint64_t week, bool computer = false,
                           const std::string& teacher2 = "") {
  Subject s;
  s.Name = name;
  s.Teacher = teacher;
  s.Teacher2 = teacher2;
  s.IsComputer = computer;
  s.SaveWeek = week;
  s.Theory = theory;
  s.Practice = {practice, practice};
  s.WeekLessons = {week, week};
  return s;
}

// Keys each subject by its name, so of two subjects with one name only the later one is kept.
inline Group makeGroup(const std::string& name, std::uint64_t quantity, std::vector<Subject> subjects) {
  Group g;
  g.Name = name;
  g.Quantity = quantity;
  for (Subject& s : subjects) {
    std::string key = s.Name.str();
    g.Subjects[key] = std::move(s);
  }
  return g;
}

inline Teacher makeTeacher(const std::string& name, std::vector<Cabinet> rooms) {
  return Teacher{name, std::move(rooms)};
}

// Both maps are engaged even when the lists are empty, so tests can add entries through *Groups
// and *Teachers. Groups and teachers are keyed by name before NewGenerator builds the generator.
inline Generator makeGenerator(DayType day, std::vector<Group> groups, std::vector<Teacher> teachers) {
  Generator data;
  data.Day = day;
  data.Groups.emplace();
  for (Group& g : groups) {
    std::string key = g.Name.str();
    (*data.Groups)[key] = std::move(g);
  }
  data.Teachers.emplace();
  for (Teacher& t : teachers) {
    std::string key = t.Name.str();
    (*data.Teachers)[key] = std::move(t);
  }
  return NewGenerator(data);
}

// Fills a half (A, B) or both halves (ALL) of a row with another subject.
inline void occupy(Schedule& s, std::size_t row, SubgroupType half, const std::string& subject = "Other") {
  // Half A is filled for A and ALL, and half B, on the next line, for B and ALL.
  if (half != B) s.Table[row].Subject[0] = subject;
  if (half != A) s.Table[row].Subject[1] = subject;
}

// Rows whose half A (0) or half B (1) holds the subject.
inline std::vector<std::size_t> rowsOf(const Schedule& s, const std::string& subject, int half) {
  std::vector<std::size_t> rows;
  // Scans all NUM_TABLES rows, so the result comes out in ascending row order.
  for (std::size_t r = 0; r < NUM_TABLES; ++r) {
    if (s.Table[r].Subject[half] == subject) rows.push_back(r);
  }
  return rows;
}

// TIMETABLE_SOURCE_DIR has to be defined at compile time, as the route table test's SetUp also
// relies on.
inline std::string sourcePath(const std::string& relative) {
  return std::string(TIMETABLE_SOURCE_DIR) + "/" + relative;
}

}  // namespace scheduletest
