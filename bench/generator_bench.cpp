// The timetable generator on a synthetic college: generating a week against writing that
// week as the generate endpoint's JSON text.
#include "schedule/generator.h"
#include "schedule/random.h"
#include "schedule/week_json.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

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
Generator college(std::size_t groups) {
  Lcg rnd{groups};
  const std::size_t teachers = std::max<std::size_t>(8, groups * 12 / 8);
  Generator data;
  data.Day = MONDAY;
  data.Teachers.emplace();
  for (std::size_t t = 0; t < teachers; ++t) {
    Teacher teacher;
    teacher.Name = "Преподаватель " + std::to_string(t);
    teacher.Cabinets.emplace();
    const std::size_t rooms = 1 + rnd.next(3);
    for (std::size_t r = 0; r < rooms; ++r) {
      const bool computer = rnd.next(4) == 0;
      teacher.Cabinets->push_back({std::to_string(100 + rnd.next(teachers)), computer});
    }
    (*data.Teachers)[teacher.Name.str()] = std::move(teacher);
  }
  data.Groups.emplace();
  for (std::size_t g = 0; g < groups; ++g) {
    Group group;
    group.Name = "Группа-" + std::to_string(10000 + g);
    group.Quantity = g % 3 == 0 ? 25 : 14;
    for (int s = 0; s < 12; ++s) {
      Subject subject;
      subject.Name = kSubjects[s];
      subject.Teacher = "Преподаватель " + std::to_string(rnd.next(teachers));
      subject.IsComputer = s >= 6 && s <= 8;
      subject.SaveWeek = 1 + rnd.next(3);
      subject.Theory = rnd.next(20);
      subject.Practice = {20, 20};
      subject.WeekLessons = {subject.SaveWeek, subject.SaveWeek};
      group.Subjects[subject.Name.str()] = std::move(subject);
    }
    std::string name = group.Name.str();
    (*data.Groups)[name] = std::move(group);
  }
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
