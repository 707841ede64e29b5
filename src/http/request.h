// An HTTP request as handlers see it: already read whole, path decoded.
#pragma once

#include <boost/beast/http/fields.hpp>

#include <string>
#include <string_view>

namespace http {

struct Request {
  std::string method;          // exactly as received: GET, POST, UPDATE, ...
  std::string target;          // the raw request-target
  std::string path;            // percent-decoded path without the query
  std::string query;           // raw query string, without the '?'
  boost::beast::http::fields headers;
  std::string body;
  std::string remote_address;  // "ip:port", an IPv6 address in square brackets
  unsigned version = 11;       // 10 or 11

  // First value of a header (names match without regard to case), or "".
  std::string header(std::string_view name) const;
};

// Splits a request-target into the decoded path and the raw query. Returns false when the
// target cannot be parsed as an origin-form or absolute-form target.
bool parseTarget(std::string_view target, std::string& path, std::string& query);

}  // namespace http
