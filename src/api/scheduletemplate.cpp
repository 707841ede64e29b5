// The export of generator input: the database's teachers in the shape of input/teachers.json
// and the subjects of its groups in the generator's subject form. Neither endpoint logs the
// request or sets a Content-Type (the server sniffs text/plain).
#include "api/handlers.h"
#include "api/management.h"
#include "api/storage.h"
#include "json/json_text.h"

#include <string>
#include <vector>

namespace api {
namespace {

// A failed statement is answered, not hidden behind an empty export; the storage layer has
// printed the database's own error.
void writeDatabaseError(W& w) { w.write("{\"Error\":\"database error\"}\n"); }

// Name, then the first two bytes of Surname and of Patronymic, each with a full stop: one
// Cyrillic letter each. A shorter text gives what it has.
std::string displayName(const Teacher& t) {
  return t.Name + " " + t.Surname.substr(0, 2) + "." + t.Patronymic.substr(0, 2) + ".";
}

void appendUnsigned(std::string& out, uint64_t value) { out += std::to_string(value); }

void appendPair(std::string& out, uint64_t a, uint64_t b) {
  out += "{\"A\":";
  appendUnsigned(out, a);
  out += ",\"B\":";
  appendUnsigned(out, b);
  out += '}';
}

}  // namespace

void GetDataTeachers(W& w, const R&) {
  std::vector<Teacher> teachers;
  std::vector<Classroom> classrooms;
  if (!ListAll(teachers) || !ListAll(classrooms)) return writeDatabaseError(w);
  if (teachers.empty()) return w.write("null\n");

  std::string out = "[";
  for (size_t i = 0; i < teachers.size(); ++i) {
    const Teacher& t = teachers[i];
    if (i > 0) out += ',';
    out += "{\"name\":";
    json::appendString(out, displayName(t));
    out += ",\"cabinets\":";
    const Classroom* room = nullptr;
    for (const Classroom& c : classrooms) {
      if (c.ID == t.IDClassroom) {
        room = &c;
        break;
      }
    }
    if (room == nullptr) {
      out += "null";
    } else {
      out += "[{\"name\":";
      json::appendString(out, room->Name);
      out += ",\"is_computer\":";
      out += room->Iscomputer ? "true" : "false";
      out += "}]";
    }
    out += '}';
  }
  out += "]\n";
  w.write(out);
}

void GetDataGroups(W& w, const R&) {
  std::vector<Group> groups;
  if (!ListAll(groups)) return writeDatabaseError(w);

  std::string out;
  size_t subjects = 0;
  for (const Group& group : groups) {
    std::vector<Subjectofgroup> entries;
    if (!ListWhere(entries, "id_group = ?", {group.ID})) return writeDatabaseError(w);
    for (const Subjectofgroup& entry : entries) {
      Subject subject;
      Teacher teacher;
      Semester semester;
      if (!FirstWhere(subject, "id = ?", {entry.IDSubject}) ||
          !FirstWhere(teacher, "id = ?", {entry.IDTeacher}) ||
          !FirstWhere(semester, "id = ?", {entry.IDSemester})) {
        return writeDatabaseError(w);
      }
      const uint64_t hours = entry.Hoursquantity;
      bool isComputer = false;
      uint64_t theory = 0, practice = 0;
      if (subject.IDStype == 0) {
        isComputer = true;
        theory = hours / 2;
      } else if (subject.IDStype == 1) {
        practice = hours / 2;
      }
      writeConsoleLine({"{" + std::to_string(semester.ID) + " " +
                        std::to_string(semester.Weeksquantity) + "}"});
      // No weeks (or no semester found): no lessons per week rather than a division by zero.
      const uint64_t weekLessons =
          semester.Weeksquantity == 0 ? 0 : (hours / semester.Weeksquantity) / 2;

      const std::string name = displayName(teacher);
      out += subjects++ == 0 ? "[" : ",";
      out += "{\"Name\":";
      json::appendString(out, subject.Shortname);
      out += ",\"Teacher\":";
      json::appendString(out, name);
      out += ",\"Teacher2\":";
      json::appendString(out, name);
      out += ",\"IsComputer\":";
      out += isComputer ? "true" : "false";
      out += ",\"SaveWeek\":0,\"Theory\":";
      appendUnsigned(out, theory);
      out += ",\"Practice\":";
      appendPair(out, practice, practice);
      out += ",\"WeekLessons\":";
      appendPair(out, weekLessons, weekLessons);
      out += '}';
    }
  }
  if (subjects == 0) return w.write("null\n");
  out += "]\n";
  w.write(out);
}

}  // namespace api
