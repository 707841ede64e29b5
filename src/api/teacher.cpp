// Teachers, "/api/teacher/": list, get by id (bounded by the count), create, update.
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kTeacher{
    .prefix = "/api/teacher/",
    .createFailed = "error add new teacher",
    .created = "added new teacher",
    .updateFailed = "error update teacher",
    .updated = "updated teacher",
};

}  // namespace

void TeacherRoute(W& w, const R& r) { ResourceRoute<Teacher>(w, r, kTeacher); }

}  // namespace api
