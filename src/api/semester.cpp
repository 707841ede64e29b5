// Semesters, "/api/semester/": list and get by id only (POST, UPDATE and PATCH are treated
// like any other method), plus the query by week count under "weeks/".
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

// Every semester of n weeks. n is read from the whole path with "/api/semester/weeks/"
// taken out, so a suffix that merely contains "weeks/" does not parse.
void GetSemestersByWeeks(W& w, const R& r, const std::string& /*suffix*/) {
  int64_t n = 0;
  if (!parseInteger(removeFirst(r.path, "/api/semester/weeks/"), n) || n < 0) {
    writeError(w, kStrconvError);
    return;
  }
  answerWhere<Semester>(w, "weeksquantity = ?", {n});
}

const ResourceSpec kSemester{
    .prefix = "/api/semester/",
    .queryMarker = "weeks/",
    .query = GetSemestersByWeeks,
};

}  // namespace

void SemesterRoute(W& w, const R& r) { ResourceRoute<Semester>(w, r, kSemester); }

}  // namespace api
