// Study plans, "/api/studyplan/".
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kStudyplan{
    .prefix = "/api/studyplan/",
    .createFailed = "error add new StudyPlan",
    .created = "added new StudyPlan",
    .updateFailed = "error update StudyPlan",
    .updated = "updated StudyPlan",
};

}  // namespace

void StudyplanRoute(W& w, const R& r) { ResourceRoute<Studyplan>(w, r, kStudyplan); }

}  // namespace api
