// Classrooms: "/api/classroom/" (list, read by id, create, update), the computer and lecture
// rooms, and a classroom by its name.
#include "api/handlers.h"
#include "api/management.h"
#include "api/operations.h"
#include "api/reply.h"

#include <string>

namespace api {
namespace {

// The new classroom on the console: {ID Placequantity Iscomputer IDBuilding Name}.
void printClassroom(const Classroom& c) {
  std::string line = "{" + std::to_string(c.ID) + " " + std::to_string(c.Placequantity) + " " +
                     (c.Iscomputer ? "true" : "false") + " " + std::to_string(c.IDBuilding) + " " +
                     c.Name + "}";
  printLine(line);
}

void CreateClassroom(W& w, const R& r) {
  showAPIRequest(r);
  Classroom classroom;
  if (!readBody(r, classroom, BadBody::kShowError) || !Insert(classroom)) {
    writeError(w, "error add new classroom");
    return;
  }
  printClassroom(classroom);
  writeResult(w, "added new classroom");
}

void UpdateClassroom(W& w, const R& r) {
  showAPIRequest(r);
  updateFromBody<Classroom>(w, r, BadBody::kPrintLine, "error update Classroom",
                            "Successfully updated Classroom");
}

void GetClassroom(W& w, const R& r, const std::string& suffix) {
  int64_t n = 0;
  std::string parseError;
  if (!parseInteger(suffix, n, &parseError)) {
    writeError(w, kStrconvError);
    showError(r, parseError);
    return;
  }
  answerFirst<Classroom>(w, "id = ?", {n});
}

}  // namespace

void ClassroomRoute(W& w, const R& r) {
  showAPIRequest(r);
  setJsonContentType(w);
  if (r.method == "POST") {
    CreateClassroom(w, r);
    return;
  }
  if (isUpdateMethod(r.method)) {
    UpdateClassroom(w, r);
    return;
  }
  const std::string suffix = removeFirst(r.path, "/api/classroom/");
  if (!suffix.empty()) {
    if (r.method == "GET") {
      GetClassroom(w, r, suffix);
    } else {
      writeError(w, kNotSupported);
    }
    return;
  }
  if (r.method == "GET") answerAll<Classroom>(w);
}

// Routed for exactly "/api/classroom/computer" and "/api/classroom/lecture".
void GetClassroomByComputer(W& w, const R& r) {
  showAPIRequest(r);
  setJsonContentType(w);
  if (r.method != "GET") return;
  const bool computer = removeFirst(r.path, "/api/classroom/") == "computer";
  answerWhere<Classroom>(w, "iscomputer = ?", {computer});
}

// The name is the rest of the path, decoded, possibly empty; the lowest id wins a tie.
void ClassroomByNumber(W& w, const R& r) {
  setJsonContentType(w);
  showAPIRequest(r);
  if (r.method != "GET") return;
  answerFirst<Classroom>(w, "name = ?", {removeFirst(r.path, "/api/classroom/name/")});
}

}  // namespace api
