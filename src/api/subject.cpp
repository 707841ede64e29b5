// Subjects, "/api/subject/", and the subjects of one professional module,
// "/api/subject/module/N".
#include "api/curriculum_route.h"
#include "api/handlers.h"

namespace api {
namespace {

const CurriculumSpec kSubject{
    .prefix = "/api/subject/",
    .createFailed = "error add new Subject",
    .created = "added new Subject",
    .updateFailed = "error update subject",
    .updated = "updated subject",
    .notFound = "error getting subject",
    .otherMethodWithId = kNotGetMethod,
};

}  // namespace

void SubjectRoute(W& w, const R& r) { CurriculumRoute<Subject>(w, r, kSubject); }

void GetSubjectByModule(W& w, const R& r) {
  setJsonContentType(w);
  showAPIRequest(r);
  if (r.method != "GET") return;
  int64_t n = 0;
  if (!parseInteger(removeFirst(r.path, "/api/subject/module/"), n) || n < 0) {
    writeError(w, kStrconvError);
    return;
  }
  answerWhere<Subject>(w, "id_professionalmodule = ?", {n});
}

}  // namespace api
