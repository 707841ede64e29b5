/*
 * Fills a Request's path and query from the raw target, with Boost.URL doing the grammar. Headers
 * are looked up in Beast's field set, whose names compare without regard to case.
 */
#include "http/request.h"

#include <boost/url/parse.hpp>

namespace http {

std::string Request::header(std::string_view name) const {
  auto it = headers.find(boost::beast::string_view(name.data(), name.size()));
  if (it == headers.end()) return {};
  return std::string(it->value());
}

bool parseTarget(std::string_view target, std::string& path, std::string& query) {
  // "*" (OPTIONS) and authority-form (CONNECT) carry no path.
  if (target == "*") {
    path = "*";
    query.clear();
    return true;
  }
  if (!target.empty() && target.front() == '/') {
    auto url = boost::urls::parse_origin_form(target);
    if (!url) return false;
    // path() is percent-decoded while the query stays encoded: "/a%20b?x=%41" gives "/a b" and
    // "x=%41".
    path = url->path();
    query = url->encoded_query();
    return true;
  }
  auto url = boost::urls::parse_absolute_uri(target);
  if (url) {
    path = url->path();
    query = url->encoded_query();
    return true;
  }
  // An authority-form target such as "host:443" is accepted with an empty path and query.
  auto authority = boost::urls::parse_authority(target);
  if (!authority) return false;
  path.clear();
  query.clear();
  return true;
}

}  // namespace http
