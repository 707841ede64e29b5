// Forms of assessment, "/api/attestation/": list, get by id, update; no create, so POST is
// treated like any other method.
#include "api/handlers.h"
#include "api/resource_route.h"

namespace api {
namespace {

const ResourceSpec kAttestation{
    .prefix = "/api/attestation/",
    .updateFailed = "error update Attestation",
    .updated = "updated Attestation",
};

}  // namespace

void AttestationRoute(W& w, const R& r) { ResourceRoute<Attestation>(w, r, kAttestation); }

}  // namespace api
