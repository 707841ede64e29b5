// The bell schedule, "/api/bellschedule/": the lesson periods, as Lesson records.
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kLesson{
    .prefix = "/api/bellschedule/",
    .createFailed = "error add new Lesson",
    .created = "added new Lesson",
    .updateFailed = "error update Lesson",
    .updated = "updated Lesson",
};

}  // namespace

void BellScheduleRoute(W& w, const R& r) { ResourceRoute<Lesson>(w, r, kLesson); }

}  // namespace api
