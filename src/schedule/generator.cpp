#include "schedule/generator.h"

namespace schedule {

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

bool Generator::inBlocked(std::string_view teacher) const {
  return !Blocked.empty() && Blocked.find(teacher) != Blocked.end();
}

bool Generator::withSubgroups(std::string_view group) const {
  if (!Groups) return false;
  auto it = Groups->find(group);
  return it != Groups->end() && it->second.Quantity > MAX_COUNT_WITHOUT_SUBGROUPS;
}

bool Generator::isDoubleLesson(std::string_view group, std::string_view subject) const {
  if (!Groups) return false;
  auto g = Groups->find(group);
  if (g == Groups->end()) return false;
  auto s = g->second.Subjects.find(subject);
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
template <class Map, class T = typename Map::mapped_type>
void keyedShuffle(Map& map, std::vector<std::pair<const std::string*, T*>>& list) {
  list.clear();
  list.reserve(map.size());
  for (auto& [key, value] : map) list.emplace_back(&key, &value);
  shuffle(list);
}

template <class Map, class T = typename Map::mapped_type>
std::vector<std::pair<const std::string*, T*>> keyedShuffle(Map& map) {
  std::vector<std::pair<const std::string*, T*>> list;
  keyedShuffle(map, list);
  return list;
}

template <class T>
std::vector<T*> values(const std::vector<std::pair<const std::string*, T*>>& keyed) {
  std::vector<T*> list;
  list.reserve(keyed.size());
  for (const auto& entry : keyed) list.push_back(entry.second);
  return list;
}

}  // namespace

std::vector<std::pair<const std::string*, Group*>> getKeyedGroups(GroupMap& groups) {
  if (!groups) return {};
  return keyedShuffle(*groups);
}

std::vector<Group*> getGroups(GroupMap& groups) { return values(getKeyedGroups(groups)); }

std::vector<std::pair<const std::string*, Subject*>> getKeyedSubjects(SubjectMap& subjects) {
  return keyedShuffle(subjects);
}

void getKeyedSubjects(SubjectMap& subjects, std::vector<std::pair<const std::string*, Subject*>>& list) {
  keyedShuffle(subjects, list);
}

std::vector<Subject*> getSubjects(SubjectMap& subjects) { return values(getKeyedSubjects(subjects)); }

SubgroupType RandSubgroup() { return randomUpTo(1) == 0 ? A : B; }

}  // namespace schedule
