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

Schedule Generator::NewSchedule(const std::string& group) const {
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

bool Generator::haveTheoreticalLessons(const Subject& subject) const { return subject.Theory > 0; }

bool Generator::havePracticalLessons(SubgroupType subgroup, const Subject& subject) const {
  switch (subgroup) {
    case A: return subject.Practice.A > 0;
    case B: return subject.Practice.B > 0;
    default: return subject.Practice.A > 0 || subject.Practice.B > 0;
  }
}

bool Generator::notHaveWeekLessons(SubgroupType subgroup, const Subject& subject) const {
  switch (subgroup) {
    case A: return subject.WeekLessons.A == 0;
    case B: return subject.WeekLessons.B == 0;
    default: return subject.WeekLessons.A == 0 && subject.WeekLessons.B == 0;
  }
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

std::vector<Group*> getGroups(GroupMap& groups) {
  std::vector<Group*> list;
  if (groups) {
    list.reserve(groups->size());
    for (auto& [name, group] : *groups) list.push_back(&group);
  }
  shuffle(list);
  return list;
}

std::vector<Subject*> getSubjects(SubjectMap& subjects) {
  std::vector<Subject*> list;
  list.reserve(subjects.size());
  for (auto& [name, subject] : subjects) list.push_back(&subject);
  shuffle(list);
  return list;
}

SubgroupType RandSubgroup() { return randomUpTo(1) == 0 ? A : B; }

}  // namespace schedule
