// timetable-generate: generates one week from input/groups.json and input/teachers.json in
// the working directory and writes it as a workbook, optionally also as JSON.
#include "schedule/generator.h"
#include "schedule/input.h"
#include "schedule/json_dump.h"
#include "schedule/random.h"
#include "schedule/week_json.h"
#include "schedule/workbook.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Both paths are relative to the working directory, which the error text of checkReadable points
// the user to.
constexpr const char* kGroupsFile = "input/groups.json";
constexpr const char* kTeachersFile = "input/teachers.json";

void usage(std::ostream& out) {
  out << "Usage: timetable-generate [options]\n"
         "Generates a week (Monday to Saturday) from input/groups.json and input/teachers.json\n"
         "in the working directory.\n\n"
         "Options:\n"
         "  --xlsx FILE   workbook to write (default output/template.xlsx)\n"
         "  --week FILE   also write the six days as JSON, in the generate endpoint's form\n"
         "  --dump FILE   also write the generator's state after the week as indented JSON\n"
         "  --seed N      use this random seed (the seed is printed on every run, so a week\n"
         "                worth keeping can be made again)\n"
         "  --help        show this text\n";
}

// Settings from the command line; an empty week or dump means that file is not written, and
// haveSeed tells a given seed of 0 apart from no seed.
struct Options {
  std::string xlsx = "output/template.xlsx";
  std::string week;
  std::string dump;
  bool haveSeed = false;
  std::uint64_t seed = 0;
};

// Returns true to go on; false means stop with exitCode, 0 after --help and 2 for a bad option or
// seed. A repeated option keeps its last value.
bool parseArgs(int argc, char** argv, Options& o, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      exitCode = 0;
      return false;
    }
    // Every option but --help takes the next argument, so a value option given last, as in
    // "timetable-generate --xlsx", is reported as missing its value, and any other word is
    // rejected.
    if (i + 1 >= argc || (arg != "--xlsx" && arg != "--week" && arg != "--dump" && arg != "--seed")) {
      std::cerr << "timetable-generate: unknown option or missing value: " << arg << "\n";
      usage(std::cerr);
      exitCode = 2;
      return false;
    }
    std::string value = argv[++i];
    if (arg == "--xlsx") o.xlsx = value;
    if (arg == "--week") o.week = value;
    if (arg == "--dump") o.dump = value;
    if (arg == "--seed") {
      char* end = nullptr;
      // errno is cleared so an ERANGE overflow can be detected; the '-' check is needed because
      // strtoull accepts a minus sign and wraps, turning -1 into 18446744073709551615, and the end
      // check rejects trailing text such as 12x.
      errno = 0;
      unsigned long long n = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0) {
        std::cerr << "timetable-generate: --seed needs a non-negative integer, got " << value << "\n";
        exitCode = 2;
        return false;
      }
      o.seed = n;
      o.haveSeed = true;
    }
  }
  return true;
}

// A missing file and a file that cannot be decoded are both fatal here, unlike in the
// service, where they give an empty week.
bool checkReadable(const char* path) {
  // access checks read permission before the readers run, so an absent or unreadable file gets its
  // errno text rather than the invalid-file message.
  if (::access(path, R_OK) != 0) {
    std::cerr << "timetable-generate: cannot read " << path << ": " << std::strerror(errno)
              << " (run in the directory that holds input/)\n";
    return false;
  }
  return true;
}

// A bare name like week.json has an empty parent and needs nothing; otherwise missing directories
// are created and a failure is printed.
bool makeParentDir(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    std::cerr << "timetable-generate: cannot create " << parent << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

// Lessons of a subject (or its subgroup half) found in the week's tables.
struct Placed {
  // Cells in the first subject column, Subject[0]; for an unsplit group this is the count compared
  // with its allowance.
  std::uint64_t A = 0;
  // Cells in the second subject column, Subject[1]; printed only for split groups.
  std::uint64_t B = 0;
};

// Checks the main teacher first and, for a split group with a second teacher, that one next; the
// first problem found is returned, and if both look usable the generic row text is given.
std::string shortfallReason(const schedule::Generator& g, const schedule::Group& group,
                            const schedule::Subject& s) {
  // Why the teacher cannot give the subject's lessons, or "" when nothing about it stands in the way.
  const auto teacherProblem = [&](const schedule::Text& name) -> std::string {
    if (!g.inTeachers(name)) return "teacher unknown: " + name.str();
    // inTeachers has just confirmed the name, so find() does not return end(); Cabinets itself may
    // still be null or empty.
    const auto& rooms = g.Teachers->find(name)->second.Cabinets;
    if (!rooms || rooms->empty()) return "teacher without a room: " + name.str();
    const bool computerRoom = std::any_of(rooms->begin(), rooms->end(),
                                          [](const schedule::Cabinet& c) { return c.IsComputer; });
    // A computer room is demanded only once the theory is used up, e.g. IsComputer with Theory 0
    // and practice left; while theory remains any room will do.
    if (s.IsComputer && s.Theory == 0 && !computerRoom) return "teacher without a computer room: " + name.str();
    return "";
  };
  // Groups above MAX_COUNT_WITHOUT_SUBGROUPS are split, which is what brings the second teacher
  // into the check.
  const bool split = group.Quantity > schedule::MAX_COUNT_WITHOUT_SUBGROUPS;
  std::string reason = teacherProblem(s.Teacher);
  if (reason.empty() && split && !s.Teacher2.empty()) reason = teacherProblem(s.Teacher2);
  if (!reason.empty()) return reason;
  return "no free row (teacher, room or the group's day taken)";
}

void report(const schedule::Generator& before, const schedule::Generator& after,
            const std::vector<std::vector<schedule::Schedule>>& days) {
  // Tallies every filled cell by group and subject across all six days, one counter per subject
  // column.
  std::map<schedule::Text, std::map<schedule::Text, Placed, std::less<>>, std::less<>> placed;
  for (const auto& day : days) {
    for (const auto& table : day) {
      auto& subjects = placed[table.Group];
      for (const auto& row : table.Table) {
        if (!row.Subject[0].empty()) ++subjects[row.Subject[0]].A;
        if (!row.Subject[1].empty()) ++subjects[row.Subject[1]].B;
      }
    }
  }

  std::printf("\nLessons placed in the week against the weekly allowance:\n");
  std::uint64_t totalPlaced = 0;
  std::uint64_t totalAllowed = 0;
  // Without groups only the heading is printed, with no totals line.
  if (!before.Groups) return;
  for (const auto& [name, group] : *before.Groups) {
    const bool split = group.Quantity > schedule::MAX_COUNT_WITHOUT_SUBGROUPS;
    Placed sum;
    Placed allowed;
    std::vector<std::string> shortNotes;
    for (const auto& [subjectName, s] : group.Subjects) {
      // What the week could give: the weekly allowance, but no more than is left.
      const std::uint64_t a = std::min(s.SaveWeek, s.Theory + s.Practice.A);
      const std::uint64_t b = std::min(s.SaveWeek, s.Theory + s.Practice.B);
      // operator[] adds a zero entry for a subject never placed, so it counts as 0 against its
      // allowance.
      const Placed p = placed[name][subjectName];
      sum.A += p.A;
      sum.B += p.B;
      allowed.A += a;
      allowed.B += b;
      if (p.A < a || p.B < b) {
        std::string note = "    " + subjectName.str() + ": ";
        note += split ? "A " + std::to_string(p.A) + "/" + std::to_string(a) + ", B " +
                            std::to_string(p.B) + "/" + std::to_string(b)
                      : std::to_string(p.A) + "/" + std::to_string(a);
        // The reason is looked up in the generator as it stands after the week, while the
        // allowances come from the input as read.
        note += " - " + shortfallReason(after, group, s);
        shortNotes.push_back(note);
      }
    }
    if (split) {
      std::printf("  %s (%llu students, split): A %llu/%llu, B %llu/%llu\n", name.c_str(),
                  static_cast<unsigned long long>(group.Quantity),
                  static_cast<unsigned long long>(sum.A), static_cast<unsigned long long>(allowed.A),
                  static_cast<unsigned long long>(sum.B), static_cast<unsigned long long>(allowed.B));
    } else {
      std::printf("  %s (%llu students): %llu/%llu\n", name.c_str(),
                  static_cast<unsigned long long>(group.Quantity),
                  static_cast<unsigned long long>(sum.A), static_cast<unsigned long long>(allowed.A));
    }
    for (const std::string& note : shortNotes) std::printf("%s\n", note.c_str());
    // B lessons enter the totals only for split groups.
    totalPlaced += sum.A + (split ? sum.B : 0);
    totalAllowed += allowed.A + (split ? allowed.B : 0);
  }
  std::printf("Total: %llu of %llu lessons placed.\n", static_cast<unsigned long long>(totalPlaced),
              static_cast<unsigned long long>(totalAllowed));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int exitCode = 0;
  if (!parseArgs(argc, argv, options, exitCode)) return exitCode;

  // Both inputs are checked first, so a missing file stops the run before anything is read or
  // written.
  if (!checkReadable(kGroupsFile) || !checkReadable(kTeachersFile)) return 1;
  schedule::Generator data;
  data.Day = schedule::MONDAY;
  // Both readers share the pool, so a name that appears in groups.json and in teachers.json maps
  // to one text.
  schedule::TextPool names;  // one text per name across both files
  data.Groups = schedule::ReadGroups(kGroupsFile, &names);
  if (!data.Groups) {
    std::cerr << "timetable-generate: " << kGroupsFile
              << " is not a valid groups file (a JSON array of groups with non-negative integer"
                 " counts)\n";
    return 1;
  }
  data.Teachers = schedule::ReadTeachers(kTeachersFile, &names);
  if (!data.Teachers) {
    std::cerr << "timetable-generate: " << kTeachersFile
              << " is not a valid teachers file (a JSON array of teachers with their cabinets)\n";
    return 1;
  }

  // Without --seed the generator's own seed stays; it is printed either way so that a run can be
  // repeated with --seed.
  if (options.haveSeed) schedule::seedRandom(options.seed);
  std::printf("Seed: %llu\n", static_cast<unsigned long long>(schedule::randomSeed()));

  if (!makeParentDir(options.xlsx)) return 1;
  // The workbook is created before any day is generated, so an unwritable path fails early;
  // filename is the name CreateXLSX reports and is used for the writes and the summary line.
  auto [file, filename] = schedule::CreateXLSX(options.xlsx);
  if (!file) {
    std::cerr << "timetable-generate: cannot write the workbook " << options.xlsx << "\n";
    return 1;
  }

  // data stays as the input was read and serves as the allowance side of the report; generator is
  // the state the reasons are taken from.
  schedule::Generator generator = schedule::NewGenerator(data);
  std::vector<std::vector<schedule::Schedule>> week;
  // Generate() is called once per day from Monday through Saturday, and each day's tables go into
  // the workbook at once; a write error ends the run with status 1, leaving the later days
  // unwritten.
  for (int day = schedule::MONDAY; day <= schedule::SATURDAY; ++day) {
    week.push_back(generator.Generate());
    if (schedule::Error e = generator.WriteXLSX(*file, filename, week.back(), day)) {
      std::cerr << "timetable-generate: " << *e << "\n";
      return 1;
    }
  }
  std::printf("Workbook: %s (%zu groups, Monday to Saturday)\n", filename.c_str(),
              data.Groups->size());

  if (!options.week.empty()) {
    std::string text;
    // The six days are rendered into one string and written in one go, ending with a newline.
    schedule::appendWeekJSON(text, week);
    text += '\n';
    if (!makeParentDir(options.week)) return 1;
    if (schedule::Error e = schedule::writeFile(options.week, text)) {
      std::cerr << "timetable-generate: " << *e << "\n";
      return 1;
    }
    std::printf("Week JSON: %s\n", options.week.c_str());
  }
  if (!options.dump.empty()) {
    if (!makeParentDir(options.dump)) return 1;
    if (schedule::Error e = generator.Dump(options.dump)) {
      std::cerr << "timetable-generate: " << *e << "\n";
      return 1;
    }
    std::printf("Generator dump: %s\n", options.dump.c_str());
  }

  // Printed last, once every requested file has been written.
  report(data, generator, week);
  return 0;
}
