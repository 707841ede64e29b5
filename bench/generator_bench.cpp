// The timetable generator on a synthetic college: generating a week against writing that
// week as the generate endpoint's JSON text.
#include "json/json_text.h"
#include "schedule/generator.h"
#include "schedule/input.h"
#include "schedule/random.h"
#include "schedule/week_json.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace schedule;

const char* const kSubjects[12] = {
    "Математика",          "Русский язык",          "Литература",      "Иностранный язык",
    "История",             "Физическая культура",   "Информатика",     "Базы данных",
    "Компьютерные сети",   "Экономика организации", "Электротехника",  "Охрана труда"};

// A small deterministic generator, so every run builds the same college.
struct Lcg {
  std::uint64_t state;
  std::uint64_t next(std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  }
};

// groups groups of 12 subjects, a third of them split; one teacher for every eight
// subject-group pairs, so teachers stay about as busy at every size; one to three rooms each.
// The college is written as the two input files and read back as the service reads them.
Generator college(std::size_t groups) {
  Lcg rnd{groups};
  const std::size_t teachers = std::max<std::size_t>(8, groups * 12 / 8);
  const auto teacherName = [](std::size_t t) { return "Преподаватель " + std::to_string(t); };

  std::string teachersFile = "[";
  for (std::size_t t = 0; t < teachers; ++t) {
    if (t > 0) teachersFile += ',';
    teachersFile += "{\"name\":";
    json::appendString(teachersFile, teacherName(t));
    teachersFile += ",\"cabinets\":[";
    const std::size_t rooms = 1 + rnd.next(3);
    for (std::size_t r = 0; r < rooms; ++r) {
      const bool computer = rnd.next(4) == 0;
      if (r > 0) teachersFile += ',';
      teachersFile += "{\"name\":\"" + std::to_string(100 + rnd.next(teachers)) + "\",\"is_computer\":";
      teachersFile += computer ? "true}" : "false}";
    }
    teachersFile += "]}";
  }
  teachersFile += ']';

  std::string groupsFile = "[";
  for (std::size_t g = 0; g < groups; ++g) {
    if (g > 0) groupsFile += ',';
    groupsFile += "{\"name\":\"Группа-" + std::to_string(10000 + g) + "\",\"quantity\":";
    groupsFile += g % 3 == 0 ? "25" : "14";
    groupsFile += ",\"subjects\":[";
    for (int s = 0; s < 12; ++s) {
      if (s > 0) groupsFile += ',';
      groupsFile += "{\"name\":";
      json::appendString(groupsFile, kSubjects[s]);
      groupsFile += ",\"teacher\":";
      json::appendString(groupsFile, teacherName(rnd.next(teachers)));
      groupsFile += ",\"is_computer\":";
      groupsFile += s >= 6 && s <= 8 ? "true" : "false";
      const std::uint64_t week = 1 + rnd.next(3);
      const std::uint64_t theory = rnd.next(20);
      groupsFile += ",\"lessons\":{\"theory\":" + std::to_string(theory) +
                    ",\"practice\":20,\"week\":" + std::to_string(week) + "}}";
    }
    groupsFile += "]}";
  }
  groupsFile += ']';

  // One directory per process, so that two benchmark runs at once do not share it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("generator-bench-input-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  writeFile((dir / "groups.json").string(), groupsFile);
  writeFile((dir / "teachers.json").string(), teachersFile);
  Generator data;
  data.Day = MONDAY;
  TextPool names;  // as the generate endpoint reads them
  data.Groups = ReadGroups((dir / "groups.json").string(), &names);
  data.Teachers = ReadTeachers((dir / "teachers.json").string(), &names);
  std::filesystem::remove_all(dir);
  if (!data.Groups || !data.Teachers || data.Groups->size() != groups) std::abort();
  return data;
}

Week generateWeek(const Generator& data) {
  Generator gen = NewGenerator(data);
  Week week;
  week.reserve(7);
  for (int d = 0; d < 7; ++d) week.push_back(gen.Generate());
  return week;
}

void perGroup(benchmark::State& state, std::size_t groups) {
  state.counters["per_group"] = benchmark::Counter(static_cast<double>(groups),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_GenerateWeek(benchmark::State& state) {
  const auto groups = static_cast<std::size_t>(state.range(0));
  seedRandom(1);
  const Generator data = college(groups);
  for (auto _ : state) {
    state.PauseTiming();
    Generator gen = NewGenerator(data);  // a fresh generator: copying the college is not timed
    state.ResumeTiming();
    Week week;
    week.reserve(7);
    for (int d = 0; d < 7; ++d) week.push_back(gen.Generate());
    benchmark::DoNotOptimize(week.data());
    state.PauseTiming();
    week = Week();  // freeing the tables is not timed either
    gen = Generator();
    state.ResumeTiming();
  }
  perGroup(state, groups);
}

void BM_WriteWeekJSON(benchmark::State& state) {
  const auto groups = static_cast<std::size_t>(state.range(0));
  seedRandom(1);
  const Week week = generateWeek(college(groups));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string body;
    appendWeekJSON(body, week);
    body += '\n';
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  perGroup(state, groups);
}

BENCHMARK(BM_GenerateWeek)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWeekJSON)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
