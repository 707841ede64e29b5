// The shape shared by the curriculum endpoints (subjects, professional modules, cycles): list,
// read by key with a not-found text of its own, create and update. The kind's file holds its
// CurriculumSpec.
#pragma once

#include "api/management.h"
#include "api/operations.h"
#include "api/reply.h"

#include <string>
#include <string_view>

namespace api {

struct CurriculumSpec {
  std::string_view prefix{};  // the route's pattern, e.g. "/api/cycle/"
  std::string_view createFailed{};
  std::string_view created{};
  std::string_view updateFailed{};
  std::string_view updated{};
  std::string_view notFound{};  // a read whose id names no record
  // The reply to an id with a method other than GET, POST, UPDATE, PATCH; empty: no body.
  std::string_view otherMethodWithId{};
};

template <class T>
void CurriculumRoute(http::ResponseWriter& w, const http::Request& r, const CurriculumSpec& spec) {
  setJsonContentType(w);
  showAPIRequest(r);
  if (r.method == "POST") {
    createFromBody<T>(w, r, BadBody::kPrintLine, spec.createFailed, spec.created);
    return;
  }
  if (isUpdateMethod(r.method)) {
    updateFromBody<T>(w, r, BadBody::kShowError, spec.updateFailed, spec.updated);
    return;
  }

  const std::string suffix = removeFirst(r.path, spec.prefix);
  if (r.method != "GET") {
    if (!suffix.empty() && !spec.otherMethodWithId.empty()) writeError(w, spec.otherMethodWithId);
    return;
  }
  if (suffix.empty()) {
    answerAll<T>(w);
    return;
  }
  int64_t n = 0;
  std::string parseError;
  if (!parseInteger(suffix, n, &parseError)) {
    showError(r, parseError);
    writeError(w, kStrconvError);
    return;
  }
  answerByKey<T>(w, n, spec.notFound);
}

}  // namespace api
