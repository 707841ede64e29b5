// Student groups: "/api/group/" (list, read by id, create, update) and the groups of one
// specialty, "/api/group/specialty/N". Both work on the database; no group is held in memory.
#include "api/handlers.h"
#include "api/management.h"
#include "api/operations.h"
#include "api/reply.h"

namespace api {
namespace {

// Group bodies that do not decode are answered only; nothing is printed or logged.
void CreateGroup(W& w, const R& r) {
  createFromBody<Group>(w, r, BadBody::kSilent, "error add new Group", "added new Group");
}

// Only an existing group is updated; anything else is refused rather than answered as done.
void UpdateGroup(W& w, const R& r) {
  constexpr std::string_view kFailed = "error update Group";
  Group changes;
  if (!readBody(r, changes, BadBody::kSilent) || changes.ID == 0) {
    writeError(w, kFailed);
    return;
  }
  Group target;
  if (!FirstByKey(target, changes.ID) || target.ID == 0 || !UpdateFromRecord(target, changes)) {
    writeError(w, kFailed);
    return;
  }
  writeResult(w, "Successfully updated Group");
}

// A negative or unparsable id is refused without a trace; there is no upper bound.
void GetGroup(W& w, const std::string& suffix) {
  int64_t n = 0;
  if (!parseInteger(suffix, n) || n < 0) {
    writeError(w, kStrconvError);
    return;
  }
  answerFirst<Group>(w, "id = ?", {n});
}

}  // namespace

void GroupRoute(W& w, const R& r) {
  showAPIRequest(r);
  setJsonContentType(w);
  if (r.method == "POST") {
    CreateGroup(w, r);
    return;
  }
  if (isUpdateMethod(r.method)) {
    UpdateGroup(w, r);
    return;
  }
  if (r.method != "GET") {
    writeError(w, kNotGetMethod);
    return;
  }
  const std::string suffix = removeFirst(r.path, "/api/group/");
  if (suffix.empty()) {
    answerAll<Group>(w);
  } else {
    GetGroup(w, suffix);
  }
}

void GetGroupBySpecialty(W& w, const R& r) {
  showAPIRequest(r);
  setJsonContentType(w);
  if (r.method != "GET") return;
  int64_t n = 0;
  if (!parseInteger(removeFirst(r.path, "/api/group/specialty/"), n) || n < 0) {
    writeError(w, kStrconvError);
    return;
  }
  answerWhere<Group>(w, "id_specialty = ?", {n});
}

}  // namespace api
