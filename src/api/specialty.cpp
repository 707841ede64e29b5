// Specialties, "/api/specialty/". Unlike the other resources: the list answers only GET (any
// other method with an empty suffix fails to parse as an id), it is logged once, ids have no
// upper bound, and a method other than GET with an id is "It is not GET method".
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kSpecialty{
    .prefix = "/api/specialty/",
    .createFailed = "error add new Specialty",
    .created = "added new Specialty",
    .updateFailed = "error update specialty",
    .updated = "updated specialty",
    .notSupported = kNotGetMethod,
    .boundedByCount = false,
    .listLogsAgain = false,
    .listOnlyOnGet = true,
};

}  // namespace

void SpecialtyRoute(W& w, const R& r) { ResourceRoute<Specialty>(w, r, kSpecialty); }

}  // namespace api
