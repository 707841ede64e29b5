// The reply forms every records API route writes: the error and result envelopes, a record,
// a list. Every body is compact JSON followed by one line feed; the status is never set, so
// every reply, the failures included, goes out as 200.
#pragma once

#include "api/record_json.h"
#include "http/request.h"
#include "http/response_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace api {

// Envelope texts shared by several routes.
inline constexpr std::string_view kStrconvError = "strconv error";
inline constexpr std::string_view kNotSupported = "This method is not supported";
inline constexpr std::string_view kNotGetMethod = "It is not GET method";
// A statement that failed: reported, never answered as success or as an empty result.
inline constexpr std::string_view kDatabaseError = "database error";

// Content-Type: application/json, replacing any value. Routes set it before anything else.
void setJsonContentType(http::ResponseWriter& w);

void writeError(http::ResponseWriter& w, std::string_view text);   // {"Error":text}
void writeResult(http::ResponseWriter& w, std::string_view text);  // {"Result":text}

template <class T>
void writeRecord(http::ResponseWriter& w, const T& record) {
  w.write(recordToJson(record));
}

// Writes a whole JSON text; into an empty body it is moved, not copied.
void writeJson(http::ResponseWriter& w, std::string&& json);

// The path with the first occurrence of `prefix` removed; for a routed path, what follows it.
std::string removeFirst(std::string_view path, std::string_view prefix);

// Reads a signed decimal integer: an optional + or -, one or more ASCII digits, nothing else,
// within the signed 64-bit range. On failure *error describes why.
bool parseInteger(std::string_view text, int64_t& n, std::string* error = nullptr);

// What the console shows when the id parsed but is out of bounds: there is no parse error.
inline constexpr std::string_view kNoParseError = "<nil>";

// Prints one bare line on the console: no time, no colour.
void printLine(std::string_view text);

bool isUpdateMethod(std::string_view method);  // "UPDATE" or "PATCH", exactly

}  // namespace api
