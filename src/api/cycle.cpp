// Cycles of subjects, "/api/cycle/".
#include "api/curriculum_route.h"
#include "api/handlers.h"

namespace api {
namespace {

// otherMethodWithId stays empty, so any method other than GET, POST, UPDATE or PATCH gets no reply
// body, with or without an id.
const CurriculumSpec kCycle{
    .prefix = "/api/cycle/",
    .createFailed = "error add new cycle",
    .created = "added new cycle",
    .updateFailed = "error update cycle",
    .updated = "updated cycle",
    .notFound = "error getting teacher",
};

}  // namespace

// Numeric ids not found are answered with notFound's text.
void CycleApi(W& w, const R& r) { CurriculumRoute<Cycle>(w, r, kCycle); }

}  // namespace api
