// The request multiplexer: exact patterns first, else the longest subtree pattern ("/x/").
// Non-canonical paths and subtrees asked for without their slash are redirected (301).
#pragma once

#include "http/handler.h"

#include <map>
#include <string>

namespace http {

class ServeMux {
 public:
  void handle(const std::string& pattern, Handler handler);
  void serve(ResponseWriter& w, const Request& r) const;
  size_t size() const { return routes_.size(); }

 private:
  const Handler* match(const std::string& path) const;
  std::map<std::string, Handler> routes_;
};

// "." and ".." resolved, runs of "/" joined, a leading "/" added, a trailing "/" kept.
std::string cleanPath(std::string_view path);

// A decoded path written back as a URL path: unreserved characters and the path's own
// delimiters stay, everything else (space, '?', '#', '%', non-ASCII) is percent-encoded.
std::string escapePath(std::string_view path);

// A handler that removes a prefix from the path before passing the request on.
Handler stripPrefix(std::string prefix, Handler next);

}  // namespace http
