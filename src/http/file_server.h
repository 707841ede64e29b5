// The static file service: files and directory listings from a directory tree, with
// extension-based content types, Last-Modified, HEAD, byte ranges and conditional requests.
#pragma once

#include "http/handler.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// The handler for the tree below root (the service uses "static/"). It expects the request
// path with the route prefix already removed. A missing file, or a path through a regular
// file, gets the service's not-found answer; other paths are served by serveTree.
Handler handleFileServer(std::string root);

// The standard service over a tree: the trailing-slash and index.html redirects, index.html
// for directories, listings, and short plain-text errors (404, 403, 500).
void serveTree(ResponseWriter& w, const Request& r, const std::string& root);

// Serves one named file (or directory listing) without the redirects of serveTree.
void serveFile(ResponseWriter& w, const Request& r, const std::string& path);

// "text/css; charset=utf-8" for "style.css"; "" when the extension is not known.
std::string_view contentTypeByExtension(std::string_view name);

// Parses the three date forms HTTP allows (IMF-fixdate, RFC 850, asctime).
std::optional<std::time_t> parseHttpDate(std::string_view text);

}  // namespace http
