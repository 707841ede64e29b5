// Subject types, "/api/subjecttype/".
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kSubjecttype{
    .prefix = "/api/subjecttype/",
    .createFailed = "error add new Subjecttype",
    .created = "added new Subjecttype",
    .updateFailed = "error update subjecttype",
    .updated = "updated subjecttype",
};

}  // namespace

void SubjecttypeRoute(W& w, const R& r) { ResourceRoute<Subjecttype>(w, r, kSubjecttype); }

}  // namespace api
