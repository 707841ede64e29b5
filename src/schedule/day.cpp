// Day generation: every group's table for the generator's current day.
#include "schedule/generator.h"

#include <algorithm>
#include <cstdio>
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

}  // namespace

std::vector<Schedule> Generator::Generate(const Week* templ) {
  if (templ && templ->size() <= Day) return {};

  std::vector<Group*> groups = getGroups(Groups);
  const std::vector<Schedule>* templt = templ ? &(*templ)[Day] : nullptr;

  std::vector<Schedule> result;
  result.reserve(groups.size());
  for (Group* group : groups) {
    Schedule schedule = NewSchedule(group->Name);
    std::vector<Subject*> subjects = getSubjects(group->Subjects);
    Subgroup countLessons;

    if (Day == SUNDAY) {
      result.push_back(std::move(schedule));
      for (auto& [name, subject] : group->Subjects) {
        subject.WeekLessons.A = subject.SaveWeek;
        subject.WeekLessons.B = subject.SaveWeek;
      }
      continue;
    }

    for (Subject* subject : subjects) {
      if (haveTheoreticalLessons(*subject)) {
        if (Debug) trace(*group, *subject, ": not splited THEORETICAL;");
        tryGenerate(ALL, THEORETICAL, *group, *subject, schedule, countLessons, templt);
      } else if (!withSubgroups(group->Name)) {
        if (Debug) trace(*group, *subject, ": not splited PRACTICAL;");
        tryGenerate(ALL, PRACTICAL, *group, *subject, schedule, countLessons, templt);
      } else if (RandSubgroup() == A) {
        if (Debug) trace(*group, *subject, ": splited (A -> B);");
        tryGenerate(A, PRACTICAL, *group, *subject, schedule, countLessons, templt);
        tryGenerate(B, PRACTICAL, *group, *subject, schedule, countLessons, templt);
      } else {
        if (Debug) trace(*group, *subject, ": splited (B -> A);");
        tryGenerate(B, PRACTICAL, *group, *subject, schedule, countLessons, templt);
        tryGenerate(A, PRACTICAL, *group, *subject, schedule, countLessons, templt);
      }
    }
    result.push_back(std::move(schedule));
  }

  Reserved.Teachers.clear();
  Reserved.Cabinets.clear();
  Day = static_cast<DayType>((Day + 1) % 7);
  return std::move(sortSchedule(result));
}

std::vector<Schedule>& sortSchedule(std::vector<Schedule>& list) {
  // Sort an index and move every table once: tables are large.
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return list[x].Group < list[y].Group;  // std::string compares bytes as unsigned char
  });
  std::vector<Schedule> sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
  return list;
}

}  // namespace schedule
