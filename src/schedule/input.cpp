/*
 * Reads the group and teacher input files into the generator's maps, and reads or writes whole
 * files through POSIX calls. Each reader decodes the JSON into a flat list, interns recurring
 * names into a pool, and then files each entry under its name, so a later entry with a repeated
 * name replaces an earlier one. A file that cannot be opened reads as empty text, which the
 * decoder rejects, so the reader returns an absent map; a file that decodes gives a present map,
 * which is empty if the list is.
 */
#include "schedule/input.h"

#include "schedule/decode.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace schedule {

GroupMap ReadGroups(const std::string& filename, TextPool* pool) {
  std::vector<GroupJSON> elements;
  if (!decodeJSON(readFile(filename), elements)) return std::nullopt;

  TextPool ownPool;
  TextPool& names = pool != nullptr ? *pool : ownPool;  // subjects and teachers recur across groups
  GroupMap groups;
  groups.emplace();
  for (GroupJSON& element : elements) {
    Group group;
    group.Name = element.Name;
    group.Quantity = element.Quantity;
    for (SubjectJSON& s : element.Subjects) {
      auto found = group.Subjects.find(s.Name);
      if (found != group.Subjects.end()) {
        // A subject listed again is the same subject given by a second teacher.
        found->second.Teacher2 = names.intern(s.Teacher);
        // The repeat's counts, flag and other fields are ignored, and a third listing overwrites
        // Teacher2 again.
        continue;
      }
      Subject subject;
      subject.Name = names.intern(s.Name);
      subject.Teacher = names.intern(s.Teacher);
      subject.IsComputer = s.IsComputer;
      subject.SaveWeek = s.Lessons.Week;
      subject.Theory = s.Lessons.Theory;
      // Both subgroups start with the same practice count and the same weekly count, while
      // SaveWeek keeps the weekly count as it was read.
      subject.Practice = {s.Lessons.Practice, s.Lessons.Practice};
      subject.WeekLessons = {s.Lessons.Week, s.Lessons.Week};
      group.Subjects.emplace(subject.Name, std::move(subject));
    }
    (*groups)[element.Name] = std::move(group);
  }
  return groups;
}

TeacherMap ReadTeachers(const std::string& filename, TextPool* pool) {
  std::vector<Teacher> elements;
  if (!decodeJSON(readFile(filename), elements)) return std::nullopt;

  TextPool ownPool;
  TextPool& names = pool != nullptr ? *pool : ownPool;  // a room may be listed by several teachers
  TeacherMap teachers;
  teachers.emplace();
  for (Teacher& teacher : elements) {
    teacher.Name = names.intern(teacher.Name);
    if (teacher.Cabinets) {
      for (Cabinet& room : *teacher.Cabinets) room.Name = names.intern(room.Name);
    }
    const Text name = teacher.Name;  // the key shares the teacher's text
    (*teachers)[name] = std::move(teacher);
  }
  return teachers;
}

std::string readFile(const std::string& filename) {
  int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string data;
  std::string chunk(BUFFER, '\0');
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    // An interrupted read is retried; any other failure ends the loop, and the data read so far is
    // returned.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

Error writeFile(const std::string& filename, const std::string& data) {
  // An existing file is truncated; a new file gets mode 0666, reduced by the process umask.
  int fd = ::open(filename.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "open " + filename + ": " + std::strerror(errno);
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a failed write is not reported
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return std::nullopt;
}

}  // namespace schedule
