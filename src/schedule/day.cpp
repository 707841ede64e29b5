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

// The groups in the order a day processes them (the shuffle of getGroups, same draws)
// and the place of each in the map, which is its place in the day sorted by group name
// as long as every group is keyed by its own name.
struct DayOrder {
  std::vector<std::pair<const std::string*, Group*>> groups;
  std::vector<std::size_t> place;
};

DayOrder dayOrder(GroupMap& groups) {
  DayOrder order;
  if (!groups) return order;
  std::vector<std::pair<const std::string*, Group*>> byKey;
  byKey.reserve(groups->size());
  for (auto& [key, group] : *groups) byKey.emplace_back(&key, &group);
  // A shuffle draws by the list's length only, so shuffling the positions draws the same
  // numbers and gives the same order as shuffling the groups themselves.
  std::vector<std::size_t> positions(byKey.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  shuffle(positions);
  order.groups.reserve(byKey.size());
  for (std::size_t p : positions) order.groups.push_back(byKey[p]);
  order.place = std::move(positions);
  return order;
}

// The day's tables in processing order, then sorted by group name: the order of a day
// whose map keys are not all the groups' names (a map filled by hand), where equal names
// keep the order they were processed in.
void sortByProcessingOrder(std::vector<Schedule>& result, const std::vector<std::size_t>& place) {
  std::vector<Schedule> processed;
  processed.reserve(result.size());
  for (std::size_t p : place) processed.push_back(std::move(result[p]));
  result = std::move(processed);
  sortSchedule(result);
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
    __builtin_prefetch(groups[g + 2].first->data());  // compared with the group's name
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
  const auto& [groups, place] = order;
  const std::vector<Schedule>* templt = templ ? &(*templ)[Day] : nullptr;

  // Each table is built at its group's place in the map: the map is in byte order of the
  // keys, so when every key is its group's name the day comes out sorted without a sort.
  std::vector<Schedule> result(groups.size());
  std::vector<std::pair<const Text*, Subject*>> subjects;  // reused for every group
  bool keyedByName = true;  // so far every group's map key was its name

  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto [key, group] = groups[g];
    prefetchAhead(order, result, g);
    // withSubgroups and isDoubleLesson look the group and the subject up by name; when the
    // map keys are their names (always, unless the maps were filled by hand) the lookups
    // find these very objects, so their answers are read off them directly.
    const bool groupByKey = *key == group->Name;
    keyedByName = keyedByName && groupByKey;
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
  if (!keyedByName) sortByProcessingOrder(result, place);
  return result;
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
