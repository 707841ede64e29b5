/*
 * Reads the bearer tokens from tokens.json and checks requests against them. decodeTokens runs a
 * Boost.JSON basic_parser over the whole text with TokenHandler, which adds one token for each
 * object in the top-level array and fills its Name and Token from string members. Any error the
 * handler raises stops the parser, and decodeTokens turns it into a single "tokens.json: ..."
 * reason. getTokens reads the file again on every call and gives an empty list on any failure.
 * CheckToken strips the Bearer prefix and compares the rest with each listed Token.
 */
#include "api/token.h"

#include "api/management.h"

#include <boost/json/basic_parser_impl.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace api {
namespace {

// ASCII case-insensitive equality: lengths must match, then each byte is lowered through unsigned
// char so bytes above 127 are not passed to tolower as negative values.
bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Streams the token file: an array of objects whose "Name" and "Token" members are strings.
// Members are matched exactly, else without regard to case; a later duplicate wins.
struct TokenHandler {
  // basic_parser requires a handler to declare these limits; size_t(-1) leaves object, array, key
  // and string sizes effectively unbounded.
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  // Set by decodeTokens before parsing starts; on_object_begin, on_key and on_null dereference it.
  std::vector<token>* out = nullptr;
  std::string error;
  // 0 outside any value, 1 inside the top-level array, 2 inside a token object; anything deeper
  // sits under an unknown member and is skipped.
  int depth = 0;
  std::string* field = nullptr;  // the field the current member fills, if any
  std::string key;         // the key being read
  std::string memberName;  // the last complete key, for error texts
  // Gathers a string that the parser delivers in pieces through on_string_part before the final
  // on_string.
  std::string text;

  // Returns false after setting a syntax code so the parser stops; decodeTokens then reports the
  // stored message instead of the generic text of the code.
  bool fail(boost::system::error_code& ec, std::string message) {
    error = std::move(message);
    ec = boost::json::error::syntax;  // any error stops the parser; our text is kept
    return false;
  }
  // A scalar at the current position: fine where ignored, an error where a string belongs.
  bool scalar(boost::system::error_code& ec, const char* kind) {
    // Example: the document 5 gives "cannot decode a number as a list of tokens", and
    // [{"Name":true}] gives "cannot decode a boolean into the string field Name".
    if (depth == 0) return fail(ec, std::string("cannot decode ") + kind + " as a list of tokens");
    if (depth == 1) return fail(ec, std::string("cannot decode ") + kind + " as a token");
    if (depth == 2 && field) return fail(ec, std::string("cannot decode ") + kind + " into the string field " + memberName);
    return true;
  }

  bool on_document_begin(boost::system::error_code&) { return true; }
  bool on_document_end(boost::system::error_code&) { return true; }
  // An array directly inside a token object is allowed only under a member that fills no field;
  // depth still rises so its contents are ignored.
  bool on_array_begin(boost::system::error_code& ec) {
    if (depth == 1) return fail(ec, "cannot decode an array as a token");
    if (depth == 2 && field) return fail(ec, "cannot decode an array into the string field " + memberName);
    ++depth;
    return true;
  }
  // The parser balances begin and end calls, so depth returns to the level of the enclosing value.
  bool on_array_end(std::size_t, boost::system::error_code&) { --depth; return true; }
  // Each object in the top-level array appends an empty token first, so out->back() in on_key is
  // always the token being read.
  bool on_object_begin(boost::system::error_code& ec) {
    if (depth == 0) return fail(ec, "cannot decode an object as a list of tokens");
    if (depth == 2 && field) return fail(ec, "cannot decode an object into the string field " + memberName);
    if (depth == 1) out->emplace_back();
    ++depth;
    return true;
  }
  bool on_object_end(std::size_t, boost::system::error_code&) { --depth; return true; }
  bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    text.append(s.data(), s.size());
    return true;
  }
  // At depth 2 with a field the text is moved in, so a later duplicate member overwrites an
  // earlier one; strings under unknown members or deeper are dropped.
  bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code& ec) {
    text.append(s.data(), s.size());
    if (depth == 2 && field) {
      *field = std::move(text);
    } else if (depth < 2) {
      text.clear();
      return scalar(ec, "a string");
    }
    // After the move, text is valid but unspecified; clearing it gives the next string an empty
    // start.
    text.clear();
    return true;
  }
  bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    key.append(s.data(), s.size());
    return true;
  }
  // Only keys directly in a token object choose a field. The exact spelling is tried first and the
  // case-insensitive match second; both lead to the same member, so "token" and "Token" fill the
  // same field.
  bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    key.append(s.data(), s.size());
    field = nullptr;
    if (depth == 2) {
      token& t = out->back();
      if (key == "Name") field = &t.Name;
      else if (key == "Token") field = &t.Token;
      else if (equalFold(key, "Name")) field = &t.Name;
      else if (equalFold(key, "Token")) field = &t.Token;
    }
    // Kept for error texts, e.g. the name of the member whose value turned out to be an array.
    memberName = std::move(key);
    key.clear();
    return true;
  }
  // Number text arrives in pieces before on_int64, on_uint64 or on_double; only that final call
  // decides.
  bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_int64(std::int64_t, boost::json::string_view, boost::system::error_code& ec) { return number(ec); }
  bool on_uint64(std::uint64_t, boost::json::string_view, boost::system::error_code& ec) { return number(ec); }
  bool on_double(double, boost::json::string_view, boost::system::error_code& ec) { return number(ec); }
  bool on_bool(bool, boost::system::error_code& ec) { return scalar(ec, "a boolean"); }
  // At depth 2 null does not touch the field, so {"Name":"a","Name":null} keeps "a".
  bool on_null(boost::system::error_code&) {
    // null leaves a field, an element or the whole list empty
    if (depth == 1) out->emplace_back();
    return true;
  }
  // Comments carry no data and are dropped.
  bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

  bool number(boost::system::error_code& ec) { return scalar(ec, "a number"); }
};

}  // namespace

// The text must hold one whole JSON value: write_some with more set to false finishes the
// document, and anything left unread after the value, as in "[] []", is reported as extra data.
bool decodeTokens(std::string_view text, std::vector<token>& out, std::string* error) {
  out.clear();
  boost::json::basic_parser<TokenHandler> parser{boost::json::parse_options{}};
  parser.handler().out = &out;
  boost::system::error_code ec;
  size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (!ec && used != text.size()) {
    parser.handler().error = "invalid data after the top-level value";
    ec = boost::json::error::extra_data;
  }
  if (ec) {
    // The handler's own message wins; the code's message is used only when the parser itself
    // failed, e.g. on malformed JSON.
    std::string reason = parser.handler().error.empty() ? ec.message() : parser.handler().error;
    if (error) *error = "tokens.json: " + reason;
    out.clear();
    return false;
  }
  return true;
}

// Opened relative to the working directory on every call, so edits to the file apply to the next
// check without a restart.
std::vector<token> getTokens() {
  std::ifstream file("tokens.json", std::ios::binary);
  if (!file) {
    // errno is read right after the failed open. Its first letter is lowered so the line reads,
    // for example, "open tokens.json: no such file or directory".
    std::string reason = std::strerror(errno);
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    printError("open tokens.json: " + reason);
    return {};
  }
  std::ostringstream content;
  // The whole file is read through its buffer in one step.
  content << file.rdbuf();
  std::vector<token> tokens;
  std::string error;
  if (!decodeTokens(content.str(), tokens, &error)) {
    printError(error);
    return {};
  }
  return tokens;
}

namespace {

// Compares in time that depends only on the lengths, not on where the texts differ.
bool constantTimeEqual(std::string_view a, std::string_view b) {
  // The length check ends early, but equal-length texts are always compared over every byte:
  // differences are ORed together and checked once at the end.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

// The first "Bearer " anywhere in the header is removed, e.g. "Bearer abc" becomes "abc"; a header
// without it is compared as it is. An unreadable or undecodable token file yields no entries, so
// every request is denied.
bool CheckToken(const http::Request& r) {
  std::string presented = r.header("Authorization");
  if (size_t at = presented.find("Bearer "); at != std::string::npos) presented.erase(at, 7);
  // The first matching entry ends the search.
  for (const token& t : getTokens()) {
    if (constantTimeEqual(presented, t.Token)) return true;
  }
  return false;
}

}  // namespace api
