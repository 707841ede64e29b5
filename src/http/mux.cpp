/*
 * Routes each request to a handler and keeps paths canonical. ServeMux::serve first answers a
 * non-canonical path with a 301 to its cleanPath form. It then redirects a subtree asked for
 * without its slash, and only after that asks match for a handler. stripPrefix adapts a handler to
 * paths below a mount point.
 */
#include "http/mux.h"

#include "http/redirect.h"

#include <vector>

namespace http {

// Example: "/a/./b/../c//" leaves the segments a and c and returns "/a/c/"; "" gives "/".
std::string cleanPath(std::string_view path) {
  if (path.empty()) return "/";
  std::vector<std::string_view> segments;
  size_t i = 0;
  // The <= bound reads the text after the last slash, or the empty tail after a trailing slash, as
  // a final segment; setting slash to the size then ends the loop.
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view segment = path.substr(i, slash - i);
    if (segment == "..") {
      // A ".." at the root is dropped, so the result never climbs above "/".
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    i = slash + 1;
  }
  std::string out;
  out.reserve(path.size() + 1);
  for (std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  // A path made only of dots and slashes still gives "/", and a trailing slash in the input
  // survives.
  if (out.empty() || path.back() == '/') out += '/';
  return out;
}

std::string escapePath(std::string_view path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string_view("-_.~$&+,/:;=@").find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high and low four bits become two hex digits, so a space becomes "%20".
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

void ServeMux::handle(const std::string& pattern, Handler handler) {
  routes_[pattern] = std::move(handler);
}

const Handler* ServeMux::match(const std::string& path) const {
  auto exact = routes_.find(path);
  if (exact != routes_.end()) return &exact->second;
  // The longest subtree pattern ("/x/") that is a prefix of the path.
  const Handler* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [pattern, handler] : routes_) {
    // Example: with "/static/" and "/static/img/" both registered, "/static/img/a.png" picks the
    // longer one whatever the map order.
    if (pattern.back() == '/' && path.starts_with(pattern) && pattern.size() > bestLength) {
      best = &handler;
      bestLength = pattern.size();
    }
  }
  return best;
}

namespace {

std::string withQuery(const std::string& decodedPath, const Request& r) {
  std::string path = escapePath(decodedPath);
  if (!r.query.empty()) {
    path += '?';
    path += r.query;
  }
  return path;
}

}  // namespace

void ServeMux::serve(ResponseWriter& w, const Request& r) const {
  // A CONNECT request has an empty path after parseTarget, so it skips both redirects.
  if (r.method != "CONNECT") {
    std::string clean = cleanPath(r.path);
    if (clean != r.path) {
      redirect(w, r, withQuery(clean, r), 301);
      return;
    }
    // An exact route wins over this redirect; "/static" with only "/static/" registered is sent to
    // "/static/".
    if (routes_.find(r.path) == routes_.end() && routes_.find(r.path + "/") != routes_.end()) {
      redirect(w, r, withQuery(r.path + "/", r), 301);
      return;
    }
  }
  const Handler* handler = match(r.path);
  if (handler == nullptr) {
    notFound(w, r);
    return;
  }
  (*handler)(w, r);
}

Handler stripPrefix(std::string prefix, Handler next) {
  return [prefix = std::move(prefix), next = std::move(next)](ResponseWriter& w, const Request& r) {
    if (!r.path.starts_with(prefix)) {
      notFound(w, r);
      return;
    }
    Request stripped = r;
    // Working on a copy leaves the caller's request intact; removing "/static/" from
    // "/static/a.css" leaves "a.css", without a leading slash.
    stripped.path.erase(0, prefix.size());
    next(w, stripped);
  };
}

}  // namespace http
