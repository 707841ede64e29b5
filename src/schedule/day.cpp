// Day generation: every group's table for the generator's current day.
#include "schedule/generator.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>

namespace schedule {
namespace {

// One trace line, written whole.
void trace(const Group& group, const Subject& subject, const char* text) {
  std::string line;
  line.reserve(group.Name.size() + subject.Name.size() + 32);
  line += group.Name;
  line += ' ';
  line += subject.Name;
  line += ' ';
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// Stable order of the groups by name, byte by byte: index i of the processing order goes
// to position place[i] of the sorted day.
std::vector<std::size_t> sortedPlaces(const std::vector<std::pair<const std::string*, Group*>>& groups) {
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return groups[x].second->Name < groups[y].second->Name;
  });
  std::vector<std::size_t> place(groups.size());
  for (std::size_t p = 0; p < order.size(); ++p) place[order[p]] = p;
  return place;
}

// The groups in the order a day processes them (the shuffle of getGroups, same draws)
// and the place of each in the day sorted by group name.
struct DayOrder {
  std::vector<std::pair<const std::string*, Group*>> groups;
  std::vector<std::size_t> place;
  bool keyedByName = true;  // every group's map key is its name
};

DayOrder dayOrder(GroupMap& groups) {
  DayOrder order;
  if (!groups) return order;
  std::vector<std::pair<const std::string*, Group*>> byKey;
  byKey.reserve(groups->size());
  for (auto& [key, group] : *groups) {
    byKey.emplace_back(&key, &group);
    order.keyedByName = order.keyedByName && key == group.Name;
  }
  // A shuffle draws by the list's length only, so shuffling the positions draws the same
  // numbers and gives the same order as shuffling the groups themselves.
  std::vector<std::size_t> positions(byKey.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  shuffle(positions);
  order.groups.reserve(byKey.size());
  for (std::size_t p : positions) order.groups.push_back(byKey[p]);
  // Map keys are unique and in byte order: when every group is keyed by its own name, a
  // group's place in the sorted day is its place in the map.
  order.place = order.keyedByName ? std::move(positions) : sortedPlaces(order.groups);
  return order;
}

constexpr std::size_t kCacheLine = 64;

// Groups are visited in random order, and from a thousand groups on the college no longer
// fits the cache: a group's memory is asked for a few turns before its turn, so that its
// misses overlap with the work on the groups before it. Each step reads only what an
// earlier step asked for: the group, then its subjects, then their teachers' names.
// Always inlined: a function that only prefetches counts as one without effect, and a
// call of it may be dropped.
[[gnu::always_inline]] inline void prefetchAhead(const DayOrder& order, const std::vector<Schedule>& result,
                                                std::size_t g) {
  const auto& groups = order.groups;
  if (g + 3 < groups.size()) __builtin_prefetch(groups[g + 3].second);
  if (g + 2 < groups.size()) {
    const Group& group = *groups[g + 2].second;
    const char* first = reinterpret_cast<const char*>(std::to_address(group.Subjects.begin()));
    const char* last = reinterpret_cast<const char*>(std::to_address(group.Subjects.end()));
    for (const char* line = first; line < last; line += kCacheLine) __builtin_prefetch(line);
    __builtin_prefetch(group.Name.id(), 1);                       // its count goes up
    // Its table, made empty at the start of the day and long out of the cache: read by every
    // lesson tried, written by every lesson placed.
    const char* table = reinterpret_cast<const char*>(&result[order.place[g + 2]]);
    for (std::size_t offset = 0; offset < sizeof(Schedule); offset += kCacheLine) {
      __builtin_prefetch(table + offset, 1);
    }
  }
  if (g + 1 < groups.size()) {
    for (const auto& [name, subject] : groups[g + 1].second->Subjects) {
      if (!subject.Teacher.empty()) __builtin_prefetch(subject.Teacher.id(), 1);  // counted when placed
    }
  }
}

}  // namespace

std::vector<Schedule> Generator::Generate(const Week* templ) {
  if (templ && templ->size() <= Day) return {};

  const DayOrder order = dayOrder(Groups);
  const auto& [groups, place, keyedByName] = order;
  const std::vector<Schedule>* templt = templ ? &(*templ)[Day] : nullptr;

  // Each table is built where the sort by group name will put it, so the final sort finds
  // the list in order and moves nothing.
  std::vector<Schedule> result(groups.size());
  std::vector<std::pair<const Text*, Subject*>> subjects;  // reused for every group

  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto [key, group] = groups[g];
    prefetchAhead(order, result, g);
    Schedule& schedule = result[place[g]];
    schedule.Day = Day;  // what NewSchedule(group->Name) gives, built in place
    schedule.Group = group->Name;
    getKeyedSubjects(group->Subjects, subjects);
    Subgroup countLessons;
    Occupancy rows;  // of the table just made empty

    if (Day == SUNDAY) {
      for (auto& [name, subject] : group->Subjects) {
        subject.WeekLessons.A = subject.SaveWeek;
        subject.WeekLessons.B = subject.SaveWeek;
      }
      continue;
    }

    // withSubgroups and isDoubleLesson look the group and the subject up by name; when the
    // map keys are their names (always, unless the maps were filled by hand) the lookups
    // find these very objects, so their answers are read off them directly.
    const bool groupByKey = keyedByName || *key == group->Name;
    const bool split = groupByKey ? group->Quantity > MAX_COUNT_WITHOUT_SUBGROUPS : withSubgroups(group->Name);

    for (const auto& [subjectKey, subject] : subjects) {
      const bool doubleLesson =
          split && (groupByKey && *subjectKey == subject->Name ? !subject->Teacher2.empty()
                                                              : isDoubleLesson(group->Name, subject->Name));
      if (haveTheoreticalLessons(*subject)) {
        if (Debug) trace(*group, *subject, ": not splited THEORETICAL;");
        placeLessons(ALL, THEORETICAL, *group, *subject, schedule, rows, countLessons, templt, doubleLesson);
      } else if (!split) {
        if (Debug) trace(*group, *subject, ": not splited PRACTICAL;");
        placeLessons(ALL, PRACTICAL, *group, *subject, schedule, rows, countLessons, templt, doubleLesson);
      } else if (RandSubgroup() == A) {
        if (Debug) trace(*group, *subject, ": splited (A -> B);");
        placeLessons(A, PRACTICAL, *group, *subject, schedule, rows, countLessons, templt, doubleLesson);
        placeLessons(B, PRACTICAL, *group, *subject, schedule, rows, countLessons, templt, doubleLesson);
      } else {
        if (Debug) trace(*group, *subject, ": splited (B -> A);");
        placeLessons(B, PRACTICAL, *group, *subject, schedule, rows, countLessons, templt, doubleLesson);
        placeLessons(A, PRACTICAL, *group, *subject, schedule, rows, countLessons, templt, doubleLesson);
      }
    }
  }

  Reserved.Teachers.clear();
  Reserved.Cabinets.clear();
  Day = static_cast<DayType>((Day + 1) % 7);
  return std::move(sortSchedule(result));
}

std::vector<Schedule>& sortSchedule(std::vector<Schedule>& list) {
  const auto byGroup = [](const Schedule& x, const Schedule& y) {
    return x.Group < y.Group;  // std::string compares bytes as unsigned char
  };
  if (std::is_sorted(list.begin(), list.end(), byGroup)) return list;
  // Sort an index and move every table once: tables are large.
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return byGroup(list[x], list[y]); });
  std::vector<Schedule> sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
  return list;
}

}  // namespace schedule
