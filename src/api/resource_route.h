// The common shape of a resource endpoint: one route per kind that dispatches on the method
// and on the rest of the path to list all, get by id, create and update. What sets one kind's
// endpoint apart from another is data, in its ResourceSpec; each kind's file holds its spec.
#pragma once

#include "api/management.h"
#include "api/operations.h"
#include "api/reply.h"
#include "api/storage.h"

#include <string>
#include <string_view>

namespace api {

struct ResourceSpec {
  std::string_view prefix{};        // the route's pattern, e.g. "/api/teacher/"
  std::string_view createFailed{};  // create texts; empty: POST is no create here
  std::string_view created{};
  std::string_view updateFailed{};  // update texts; empty: UPDATE and PATCH are no update here
  std::string_view updated{};
  std::string_view notSupported = kNotSupported;  // an id with a method other than GET
  bool boundedByCount = true;     // ids above the count of records + 1 are refused
  bool listLogsAgain = true;      // the list logs the request again and answers only GET
  bool listOnlyOnGet = false;     // an empty suffix with another method is parsed as an id
  // A suffix containing `queryMarker` goes to `query`, whatever the method.
  std::string_view queryMarker{};
  void (*query)(http::ResponseWriter&, const http::Request&, const std::string& suffix) = nullptr;
};

template <class T>
void listResource(http::ResponseWriter& w, const http::Request& r, const ResourceSpec& spec) {
  if (spec.listLogsAgain) {
    showAPIRequest(r);
    setJsonContentType(w);
    if (r.method != "GET") return;
  }
  answerAll<T>(w);
}

template <class T>
void ResourceRoute(http::ResponseWriter& w, const http::Request& r, const ResourceSpec& spec) {
  showAPIRequest(r);
  setJsonContentType(w);
  if (r.method == "POST" && !spec.created.empty()) {
    createFromBody<T>(w, r, BadBody::kPrintLine, spec.createFailed, spec.created);
    return;
  }
  if (isUpdateMethod(r.method) && !spec.updated.empty()) {
    updateFromBody<T>(w, r, BadBody::kShowError, spec.updateFailed, spec.updated);
    return;
  }

  const std::string suffix = removeFirst(r.path, spec.prefix);
  if (suffix.empty() && (!spec.listOnlyOnGet || r.method == "GET")) {
    listResource<T>(w, r, spec);
    return;
  }
  if (!spec.queryMarker.empty() && suffix.find(spec.queryMarker) != std::string::npos) {
    spec.query(w, r, suffix);
    return;
  }

  int64_t n = 0;
  std::string parseError;
  if (!parseInteger(suffix, n, &parseError)) {
    writeError(w, kStrconvError);
    printLine(parseError);
    return;
  }
  // Ids from 0 up to count + 1 pass; 0 and count + 1 then read the all-zero record.
  bool outOfRange = n < 0;
  if (!outOfRange && spec.boundedByCount) {
    size_t count = 0;
    if (!CountAll<T>(count)) {
      writeError(w, kDatabaseError);
      return;
    }
    outOfRange = static_cast<uint64_t>(n) > count + 1;
  }
  if (outOfRange) {
    writeError(w, kStrconvError);
    printLine(kNoParseError);
    return;
  }

  if (r.method != "GET") {
    writeError(w, spec.notSupported);
    return;
  }
  answerFirst<T>(w, "id = ?", {n});
}

}  // namespace api
