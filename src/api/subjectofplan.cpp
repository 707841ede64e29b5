// Subjects of study plans, "/api/subjectofplan/". Ids have no upper bound here.
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kSubjectofplan{
    .prefix = "/api/subjectofplan/",
    .createFailed = "error add new Subjectofplan",
    .created = "added new Subjectofplan",
    .updateFailed = "error update Subjectofplan",
    .updated = "updated Subjectofplan",
    .boundedByCount = false,
};

}  // namespace

void SubjectofplanRoute(W& w, const R& r) { ResourceRoute<Subjectofplan>(w, r, kSubjectofplan); }

}  // namespace api
