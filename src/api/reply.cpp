/*
 * Writes the records API's replies and small request helpers: an error or result text goes out
 * escaped in a one-member object, {"Error":...} or {"Result":...}, and ready JSON goes out through
 * writeJson; the other functions read a path, an integer key and a method.
 */
#include "api/reply.h"

#include "api/management.h"
#include "json/json_text.h"

#include <charconv>

namespace api {
namespace {

// The whole body is built first and given to write() once: text "no row" as Error gives
// {"Error":"no row"} and a line feed.
void writeEnvelope(http::ResponseWriter& w, std::string_view member, std::string_view text) {
  std::string body;
  body.reserve(text.size() + 16);
  body += "{\"";
  body += member;
  body += "\":";
  json::appendString(body, text);
  body += "}\n";
  w.write(body);
}

}  // namespace

void setJsonContentType(http::ResponseWriter& w) {
  w.header().set(boost::beast::http::field::content_type, "application/json");
}

void writeError(http::ResponseWriter& w, std::string_view text) { writeEnvelope(w, "Error", text); }

void writeResult(http::ResponseWriter& w, std::string_view text) { writeEnvelope(w, "Result", text); }

void writeJson(http::ResponseWriter& w, std::string&& json) {
  // A body that already holds text gets the JSON through write(); an empty body has the text moved
  // in, not copied.
  if (!w.body().empty()) return w.write(json);
  // The same as write() into an empty body.
  w.writeHeader(200);
  w.mutableBody() = std::move(json);
}

// Only the first occurrence is cut, wherever it stands: ("/api/module/7", "/api/module/") gives
// "7"; a path without the prefix comes back whole.
std::string removeFirst(std::string_view path, std::string_view prefix) {
  size_t at = path.find(prefix);
  if (at == std::string_view::npos) return std::string(path);
  std::string out(path.substr(0, at));
  out += path.substr(at + prefix.size());
  return out;
}

bool parseInteger(std::string_view text, int64_t& n, std::string* error) {
  auto fail = [&](std::string_view why) {
    if (error) {
      *error = "parsing ";
      json::appendString(*error, text);
      *error += ": ";
      *error += why;
    }
    return false;
  };
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return fail("invalid syntax");
  for (char c : digits) {
    if (c < '0' || c > '9') return fail("invalid syntax");
  }
  // Parse the magnitude as unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  (void)end;
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  // The bound is one higher for a minus sign: "-9223372036854775808" passes, "9223372036854775808"
  // is out of range.
  if (ec == std::errc::result_out_of_range || magnitude > kMaxPositive + (negative ? 1 : 0)) {
    return fail("value out of range");
  }
  // 0 - magnitude wraps in unsigned arithmetic to the two's-complement pattern, so a magnitude of
  // 2^63 becomes INT64_MIN.
  n = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

void printLine(std::string_view text) { writeConsoleLine({text}); }

bool isUpdateMethod(std::string_view method) { return method == "UPDATE" || method == "PATCH"; }

}  // namespace api
