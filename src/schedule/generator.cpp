/*
 * Builds generators and schedule tables, and answers the lookups the placement makes against the
 * generator's optional group and teacher maps, each returning false when a map is absent. Blocking
 * changes only the Blocked map and checks names against the teachers. The list helpers return
 * pointers into the maps in a shuffled order drawn from the shared random source, so those entries
 * must stay in their maps while a list is in use.
 */
#include "schedule/generator.h"

namespace schedule {

// Blocked and Reserved are not copied, so they start out default.
Generator NewGenerator(const Generator& data) {
  Generator g;
  g.Day = data.Day;
  g.Debug = data.Debug;
  g.Groups = data.Groups;
  g.Teachers = data.Teachers;
  return g;
}

Schedule Generator::NewSchedule(const Text& group) const {
  Schedule s;
  s.Day = Day;
  s.Group = group;
  return s;
}

bool Generator::inGroups(std::string_view group) const {
  return Groups && Groups->find(group) != Groups->end();
}

bool Generator::inTeachers(std::string_view teacher) const {
  return Teachers && Teachers->find(teacher) != Teachers->end();
}

bool Generator::withSubgroups(std::string_view group) const {
  if (!Groups) return false;
  auto it = Groups->find(group);
  // The test is strictly greater, so a group of exactly MAX_COUNT_WITHOUT_SUBGROUPS is taught
  // without subgroups.
  return it != Groups->end() && it->second.Quantity > MAX_COUNT_WITHOUT_SUBGROUPS;
}

bool Generator::isDoubleLesson(std::string_view group, std::string_view subject) const {
  if (!Groups) return false;
  auto g = Groups->find(group);
  if (g == Groups->end()) return false;
  auto s = g->second.Subjects.find(subject);
  // A second teacher is what marks a double lesson; ReadGroups sets it when a group lists the same
  // subject twice.
  return s != g->second.Subjects.end() && !s->second.Teacher2.empty();
}

bool Generator::subjectInGroup(std::string_view group, std::string_view subject) const {
  if (!Groups) return false;
  auto g = Groups->find(group);
  return g != Groups->end() && g->second.Subjects.contains(subject);
}

Error Generator::blockTeacher(const std::string& teacher) {
  if (!inTeachers(teacher)) return "unknown teacher: " + teacher;
  Blocked[teacher] = true;
  return std::nullopt;
}

Error Generator::unblockTeacher(const std::string& teacher) {
  if (Blocked.erase(teacher) == 0) return "teacher is not blocked: " + teacher;
  return std::nullopt;
}

namespace {

// Collected in name order, then shuffled: a fixed seed gives a reproducible order.
template <class Map>
std::vector<typename Map::mapped_type*> shuffledValues(Map& map) {
  std::vector<typename Map::mapped_type*> list;
  list.reserve(map.size());
  for (auto& [key, value] : map) list.push_back(&value);
  shuffle(list);
  return list;
}

}  // namespace

std::vector<Group*> getGroups(GroupMap& groups) {
  // An absent map gives an empty list and makes no random draw.
  if (!groups) return {};
  return shuffledValues(*groups);
}

std::vector<Subject*> getSubjects(SubjectMap& subjects) { return shuffledValues(subjects); }

void getKeyedSubjects(SubjectMap& subjects, std::vector<std::pair<const Text*, Subject*>>& list) {
  list.clear();
  list.reserve(subjects.size());
  for (auto& [key, subject] : subjects) list.emplace_back(&key, &subject);
  shuffle(list);
}

// A when the draw is 0, B for any other value.
SubgroupType RandSubgroup() { return randomUpTo(1) == 0 ? A : B; }

}  // namespace schedule
