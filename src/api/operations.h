// The operations the records API routes share: reading a body, creating and updating from
// it, and answering a list or a single record. Each answers exactly one reply form; a
// statement that fails is answered as a failure, never as success or as an empty result.
#pragma once

#include "api/management.h"
#include "api/record_json.h"
#include "api/reply.h"
#include "api/storage.h"
#include "http/request.h"
#include "http/response_writer.h"

#include <string>
#include <string_view>
#include <vector>

namespace api {

// How a route reports a request body that does not decode; routes differ on this.
enum class BadBody {
  kPrintLine,  // the decoder's text alone on a console line
  kShowError,  // the error logger: console line and log/error.log entry
  kSilent,
};

template <class T>
bool readBody(const http::Request& r, T& out, BadBody report) {
  std::string error;
  if (decodeRecord(r.body, out, &error)) return true;
  if (report == BadBody::kPrintLine) printLine(error);
  if (report == BadBody::kShowError) showError(r, error);
  return false;
}

// Inserts the body as one record. The body's ID, when not 0, is the new row's id.
template <class T>
void createFromBody(http::ResponseWriter& w, const http::Request& r, BadBody report,
                    std::string_view failed, std::string_view done) {
  T record;
  if (!readBody(r, record, report) || !Insert(record)) {
    writeError(w, failed);
    return;
  }
  writeResult(w, done);
}

// Writes the body's non-zero fields to the row whose id is the body's ID. An ID that names
// no row, or no ID at all, changes nothing and is still answered `done`.
template <class T>
void updateFromBody(http::ResponseWriter& w, const http::Request& r, BadBody report,
                    std::string_view failed, std::string_view done) {
  T changes;
  if (!readBody(r, changes, report)) {
    writeError(w, failed);
    return;
  }
  T target;
  if (!FirstByKey(target, changes.ID) || !UpdateFromRecord(target, changes)) {
    writeError(w, failed);
    return;
  }
  writeResult(w, done);
}

// Lists are written as their rows are read: no records are kept for them.
template <class T>
void answerAll(http::ResponseWriter& w) {
  std::string json;
  if (!ListAllJson<T>(json)) {
    writeError(w, kDatabaseError);
    return;
  }
  writeJson(w, std::move(json));
}

template <class T>
void answerWhere(http::ResponseWriter& w, std::string_view cond, std::vector<SqlValue> args) {
  std::string json;
  if (!ListWhereJson<T>(json, cond, std::move(args))) {
    writeError(w, kDatabaseError);
    return;
  }
  writeJson(w, std::move(json));
}

// The first record matching; the all-zero record when there is none.
template <class T>
void answerFirst(http::ResponseWriter& w, std::string_view cond, std::vector<SqlValue> args) {
  T record;
  if (!FirstWhere(record, cond, std::move(args))) {
    writeError(w, kDatabaseError);
    return;
  }
  writeRecord(w, record);
}

// The record with id n, or `notFound` in an error envelope when there is none.
template <class T>
void answerByKey(http::ResponseWriter& w, int64_t n, std::string_view notFound) {
  T record;
  // No row has a negative id, so such a key needs no statement.
  if (n >= 0 && !FirstByKey(record, static_cast<uint64_t>(n))) {
    writeError(w, kDatabaseError);
    return;
  }
  if (record.ID == 0) {
    writeError(w, notFound);
    return;
  }
  writeRecord(w, record);
}

}  // namespace api
