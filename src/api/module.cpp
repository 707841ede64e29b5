// Professional modules, "/api/module/". The create texts are the cycle's; clients match them as
// they are.
#include "api/curriculum_route.h"
#include "api/handlers.h"

namespace api {
namespace {

const CurriculumSpec kModule{
    .prefix = "/api/module/",
    .createFailed = "error add new cycle",
    .created = "added new cycle",
    .updateFailed = "error update module",
    .updated = "updated module",
    .notFound = "error getting teacher",
};

}  // namespace

void ModuleApi(W& w, const R& r) { CurriculumRoute<Professionalmodule>(w, r, kModule); }

}  // namespace api
