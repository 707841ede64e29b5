// Buildings, "/api/building/": the list, or one building by id, whatever the method.
#include "api/handlers.h"
#include "api/management.h"
#include "api/operations.h"
#include "api/reply.h"

namespace api {

void GetBuilding(W& w, const R& r) {
  showAPIRequest(r);
  setJsonContentType(w);
  const std::string suffix = removeFirst(r.path, "/api/building/");
  if (suffix.empty()) {
    answerAll<Building>(w);
    return;
  }
  // The id goes to the database as text, unparsed: MySQL compares it with `id` as a number,
  // so "abc" finds no building and gets the all-zero one.
  answerFirst<Building>(w, "id = ?", {suffix});
}

}  // namespace api
