// The timetable generator's model: fixed limits, enumerations and the records of one
// generation run. Everything of the generator lives in namespace schedule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/name_map.h"
#include "schedule/name_hash_map.h"
#include "schedule/text.h"

namespace schedule {

constexpr std::size_t NUM_TABLES = 11;                  // lesson rows of a day table
constexpr std::uint64_t MAX_COUNT_LESSONS_IN_DAY = 3;    // per subgroup and day
constexpr std::uint64_t MAX_COUNT_WITHOUT_SUBGROUPS = 16;
constexpr std::size_t BUFFER = 1048576;                  // readFile chunk size
constexpr double ROW_H = 30;
constexpr double COL_W = 30;
constexpr double COL_W_CAB = 10;

enum DayType : std::uint8_t {
  SUNDAY = 0,
  MONDAY = 1,
  TUESDAY = 2,
  WEDNESDAY = 3,
  THURSDAY = 4,
  FRIDAY = 5,
  SATURDAY = 6,
};

enum SubgroupType : std::uint8_t {
  A = 0,    // first subgroup, first half of a row
  B = 1,    // second subgroup, second half
  ALL = 2,  // whole group, both halves
};

enum SubjectType : std::uint8_t {
  THEORETICAL = 0,
  PRACTICAL = 1,
};

// An error value: empty means success.
using Error = std::optional<std::string>;

// Names are Text: they are copied into every table row that uses them.
struct Cabinet {
  Text Name;
  bool IsComputer = false;
};

struct Teacher {
  Text Name;
  // Rooms in order of preference. Empty optional: the teachers file had null or no
  // "cabinets"; kept apart from an empty list so the JSON dump can tell them apart.
  std::optional<std::vector<Cabinet>> Cabinets;
};

struct Subgroup {
  std::uint64_t A = 0;
  std::uint64_t B = 0;
};

struct Subject {
  Text Name;
  Text Teacher;
  Text Teacher2;  // non-empty: a double lesson
  bool IsComputer = false;
  std::uint64_t SaveWeek = 0;
  std::uint64_t Theory = 0;
  Subgroup Practice;
  Subgroup WeekLessons;
};

// A group's subjects by name, in name order so that a fixed seed gives a reproducible week.
using SubjectMap = NameMap<Subject>;

struct Group {
  Text Name;
  std::uint64_t Quantity = 0;
  SubjectMap Subjects;
};

// One flag per row: the name is taken in that row.
using ReservedRows = std::array<bool, NUM_TABLES>;

// The day's reservations, keyed by the names the tables use, so that taking a row costs no
// copy of the name.
using ReservedTable = NameHashMap<ReservedRows>;

struct Reserved {
  ReservedTable Teachers;
  ReservedTable Cabinets;
};

// Each field holds half A's text first and half B's second; an empty text is a free half.
struct Row {
  std::array<Text, 2> Subject;
  std::array<Text, 2> Teacher;
  std::array<Text, 2> Cabinet;
};

struct Schedule {
  DayType Day = SUNDAY;
  Text Group;
  std::array<Row, NUM_TABLES> Table;
};

// A week: seven lists of tables, index = weekday number (SUNDAY 0 .. SATURDAY 6).
using Week = std::vector<std::vector<Schedule>>;

// Maps an input file fills; no map at all (nullopt) when the file could not be decoded.
// Every operation treats that as empty; only the JSON dump writes it as null.
using GroupMap = std::optional<std::map<std::string, Group, std::less<>>>;
// Teachers are looked up by the subjects' teacher names for every lesson tried; the JSON
// dump writes them sorted by name.
using TeacherMap = std::optional<NameHashMap<Teacher>>;

// The records the groups file is decoded into.
struct LessonsJSON {
  std::uint64_t Theory = 0;
  std::uint64_t Practice = 0;
  std::uint64_t Week = 0;
};

struct SubjectJSON {
  std::string Name;
  std::string Teacher;
  bool IsComputer = false;
  LessonsJSON Lessons;
};

struct GroupJSON {
  std::string Name;
  std::uint64_t Quantity = 0;
  std::vector<SubjectJSON> Subjects;
};

}  // namespace schedule
