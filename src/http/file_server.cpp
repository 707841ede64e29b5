/*
 * Serves files from disk with HTTP conditions, ranges and directory listings. serveTree and
 * handleFileServer map a request path under a root through pathInTree, while serveFile serves one
 * fixed path. Each opens the file, then serveOpened stats the descriptor, applies the
 * trailing-slash redirects, replaces a directory with its index.html if one opens, and either
 * lists the directory or passes the file to serveContent. serveContent evaluates the conditional
 * headers, chooses a Content-Type, parses Range and builds the whole body in memory before it sets
 * the status. Descriptors are owned by FileDescriptor, and ownership passes on explicitly through
 * release and reset.
 */
#include "http/file_server.h"

#include "http/mux.h"
#include "http/redirect.h"
#include "http/server.h"
#include "http/sniff.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace http {

namespace {

// Closes the descriptor it holds when it goes out of scope.
class FileDescriptor {
 public:
  // -1 means no descriptor. Copying is deleted, and no move is declared either, so exactly one
  // owner closes each descriptor.
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over without closing it, as when it goes to fdopendir or to another
  // FileDescriptor.
  int release() { return std::exchange(fd_, -1); }
  // Closes the current descriptor before taking the new one, so replacing never leaks.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// O_NONBLOCK keeps a FIFO in the tree from holding the request; it changes nothing for
// regular files and directories.
int openForServing(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

// The short plain-text answers of the file service.
void fileError(ResponseWriter& w, std::string_view message, unsigned status) {
  // Headers already set for the file would describe the file instead of this short message, so
  // they are removed.
  w.header().erase("Content-Length");
  w.header().erase("Last-Modified");
  w.header().set("Content-Type", "text/plain; charset=utf-8");
  w.header().set("X-Content-Type-Options", "nosniff");
  w.writeHeader(status);
  w.write(message);
  w.write("\n");
}

void errnoError(ResponseWriter& w, int error) {
  // Example: ENOENT gives 404, EACCES 403, and any other code such as ELOOP gives 500.
  if (error == ENOENT || error == ENOTDIR) return fileError(w, "404 page not found", 404);
  if (error == EACCES || error == EPERM) return fileError(w, "403 Forbidden", 403);
  fileError(w, "500 Internal Server Error", 500);
}

// A name written as a relative URL path.
std::string escapePathSegment(std::string_view name) {
  // escapePath is applied first; the colon check then looks at the escaped text.
  std::string out = escapePath(name);
  // "a:b" would read as a URL scheme; "./a:b" is the same relative path.
  size_t colon = out.find(':');
  // Only a colon that comes before any slash could be read as a scheme, e.g. "x:y/" becomes
  // "./x:y/". When there is no slash, find returns npos, which is greater than any colon position.
  if (colon != std::string::npos && out.find('/') > colon) out.insert(0, "./");
  return out;
}

// The last element of a URL path, as path.Base: trailing slashes ignored, "/" for the root.
std::string_view lastElement(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // Examples: "/a/b/" gives "b", "///" gives "/", and "" gives "".
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Redirects relative to the request's own URL, so they work behind any route prefix.
void localRedirect(ResponseWriter& w, const Request& r, std::string target) {
  // The query is carried over so it survives the redirect; the Location is relative, e.g. "docs/".
  if (!r.query.empty()) target += "?" + r.query;
  w.header().set("Location", target);
  w.writeHeader(301);
}

// Examples: "" becomes "/" and "a" becomes "/a"; callers rely on the result never being empty.
std::string withLeadingSlash(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

// None means the header is absent or could not be used, so it puts no limit on the answer.
enum class Condition { None, True, False };

// A modification time of 0 counts as unknown and an unparsable date is ignored; True when the file
// has not changed since the given date.
Condition ifUnmodifiedSince(const Request& r, std::time_t modified) {
  std::string value = r.header("If-Unmodified-Since");
  if (value.empty() || modified == 0) return Condition::None;
  auto since = parseHttpDate(value);
  if (!since) return Condition::None;
  return modified <= *since ? Condition::True : Condition::False;
}

// Only GET and HEAD are considered. Times are compared in whole seconds: mtime 100 and a date of
// 100 give False, which leads to a 304.
Condition ifModifiedSince(const Request& r, std::time_t modified) {
  if (r.method != "GET" && r.method != "HEAD") return Condition::None;
  std::string value = r.header("If-Modified-Since");
  if (value.empty() || modified == 0) return Condition::None;
  auto since = parseHttpDate(value);
  if (!since) return Condition::None;
  return modified <= *since ? Condition::False : Condition::True;
}

// Any '*' in the value counts, even one inside a quoted tag.
bool listsAnyTag(std::string_view value) { return value.find('*') != std::string_view::npos; }

// The service sends no ETag, so If-Match holds only for "*" and If-None-Match only fails on it.
Condition ifMatch(const Request& r) {
  std::string value = r.header("If-Match");
  if (value.empty()) return Condition::None;
  return listsAnyTag(value) ? Condition::True : Condition::False;
}

// A list naming tags other than "*" never matches, since no ETag is sent, so the condition holds.
Condition ifNoneMatch(const Request& r) {
  std::string value = r.header("If-None-Match");
  if (value.empty()) return Condition::None;
  return listsAnyTag(value) ? Condition::False : Condition::True;
}

// An If-Range that is a date equal to the modification time keeps the Range; an entity tag
// or any other date drops it (the whole file is sent).
bool ifRangeHolds(const Request& r, std::time_t modified) {
  // Methods other than GET and HEAD keep their Range. A file with mtime 0 can never satisfy
  // If-Range, so the whole file is sent.
  if (r.method != "GET" && r.method != "HEAD") return true;
  std::string value = r.header("If-Range");
  if (value.empty()) return true;
  if (modified == 0) return false;
  auto date = parseHttpDate(value);
  return date && *date == modified;
}

// These headers describe a body that a 304 does not carry; Last-Modified stays.
void writeNotModified(ResponseWriter& w) {
  w.header().erase("Content-Type");
  w.header().erase("Content-Length");
  w.header().erase("Content-Encoding");
  w.writeHeader(304);
}

// Conditional request checks in the order of RFC 7232 section 6. Returns true when the answer
// is already given; otherwise range is the Range header still to honour ("" for none).
bool checkPreconditions(ResponseWriter& w, const Request& r, std::time_t modified, std::string& range) {
  // If-Unmodified-Since is consulted only when If-Match is absent, and a failure here answers 412
  // before any 304 check.
  Condition match = ifMatch(r);
  if (match == Condition::None) match = ifUnmodifiedSince(r, modified);
  if (match == Condition::False) {
    w.writeHeader(412);
    return true;
  }
  // If-Modified-Since is evaluated only when If-None-Match is absent; a matching "*" gives 304 for
  // GET and HEAD and 412 for other methods.
  switch (ifNoneMatch(r)) {
    case Condition::False:
      if (r.method == "GET" || r.method == "HEAD") {
        writeNotModified(w);
      } else {
        w.writeHeader(412);
      }
      return true;
    case Condition::None:
      if (ifModifiedSince(r, modified) == Condition::False) {
        writeNotModified(w);
        return true;
      }
      break;
    case Condition::True:
      break;
  }
  // Range is taken only after every condition has passed, and is cleared when If-Range fails.
  range = r.header("Range");
  if (!range.empty() && !ifRangeHolds(r, modified)) range.clear();
  return false;
}

// Offsets in bytes. parseRange never produces a length below 1: each case guarantees start < size
// and end >= start.
struct ByteRange {
  int64_t start;
  int64_t length;
};

// Example: start 0, length 100, size 1000 gives "bytes 0-99/1000".
std::string contentRange(const ByteRange& range, int64_t size) {
  return "bytes " + std::to_string(range.start) + "-" + std::to_string(range.start + range.length - 1) + "/" +
         std::to_string(size);
}

// Only spaces and tabs are trimmed.
std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The digit check comes first because from_chars accepts a leading '-'. An overflow, such as 20
// nines, makes from_chars fail, so the count is rejected.
bool parseCount(std::string_view s, int64_t& value) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

enum class RangeResult { Ok, Invalid, NoOverlap };

// "bytes=0-99,200-,-50" against a file of the given size.
RangeResult parseRange(std::string_view header, int64_t size, std::vector<ByteRange>& ranges) {
  // An empty header is not an error: no ranges means the whole file.
  if (header.empty()) return RangeResult::Ok;
  constexpr std::string_view prefix = "bytes=";
  // Any unit other than bytes is Invalid, which the caller answers with 416.
  if (!header.starts_with(prefix)) return RangeResult::Invalid;
  header.remove_prefix(prefix.size());
  bool noOverlap = false;
  while (true) {
    size_t comma = header.find(',');
    std::string_view spec = trimSpace(header.substr(0, comma));
    // Empty items between commas are skipped, e.g. "bytes=0-1,,5-6".
    if (!spec.empty()) {
      size_t dash = spec.find('-');
      if (dash == std::string_view::npos) return RangeResult::Invalid;
      std::string_view first = trimSpace(spec.substr(0, dash));
      std::string_view last = trimSpace(spec.substr(dash + 1));
      ByteRange range{};
      if (first.empty()) {
        // "-N": the last N bytes. A suffix of zero bytes selects nothing.
        int64_t suffix = 0;
        if (!parseCount(last, suffix)) return RangeResult::Invalid;
        // A zero suffix or an empty file marks no overlap instead of adding a range.
        if (suffix == 0 || size == 0) {
          noOverlap = true;
        } else {
          // Example with size 1000: "-50" gives {950, 50}, and "-5000" is clamped to {0, 1000}.
          suffix = std::min(suffix, size);
          range = {size - suffix, suffix};
          ranges.push_back(range);
        }
      } else {
        int64_t start = 0;
        if (!parseCount(first, start)) return RangeResult::Invalid;
        // Example with size 1000: "1000-" starts past the end, so it marks no overlap.
        if (start >= size) {
          noOverlap = true;
        } else if (last.empty()) {
          ranges.push_back({start, size - start});
        } else {
          int64_t end = 0;
          // A reversed range such as "9-5" makes the whole header Invalid; an end past the file is
          // clamped, e.g. "900-2000" on 1000 bytes gives {900, 100}.
          if (!parseCount(last, end) || start > end) return RangeResult::Invalid;
          end = std::min(end, size - 1);
          ranges.push_back({start, end - start + 1});
        }
      }
    }
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  // NoOverlap only when no item overlaps; with size 1000, "bytes=0-9,5000-" gives one range and
  // drops the other item.
  if (noOverlap && ranges.empty()) return RangeResult::NoOverlap;
  return RangeResult::Ok;
}

std::string multipartBoundary() {
  // One generator per thread, seeded once from random_device, so threads never share its state.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static const char hex[] = "0123456789abcdef";
  std::string boundary;
  // The low four bits of each draw pick one of 16 hex digits, giving 60 characters.
  for (int i = 0; i < 60; ++i) boundary += hex[random() & 0xF];
  return boundary;
}

// Reads length bytes at offset onto the end of out; a file that shrank gives fewer.
bool readAt(int fd, int64_t offset, int64_t length, std::string& out) {
  // pread leaves the descriptor's own offset alone. EINTR is retried; an error restores out to its
  // earlier size and returns false, while an early end of file returns true with fewer bytes.
  size_t base = out.size();
  out.resize(base + static_cast<size_t>(length));
  size_t done = 0;
  while (done < static_cast<size_t>(length)) {
    ssize_t n = ::pread(fd, out.data() + base + done, static_cast<size_t>(length) - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.resize(base);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(base + done);
  return true;
}

// A regular file, with its type, ranges and conditions.
void serveContent(ResponseWriter& w, const Request& r, std::string_view name, const struct stat& st, int fd) {
  // Only whole seconds are used, matching the one-second resolution of HTTP dates.
  const std::time_t modified = st.st_mtim.tv_sec;
  if (modified != 0) w.header().set("Last-Modified", formatDate(modified));
  std::string rangeHeader;
  if (checkPreconditions(w, r, modified, rangeHeader)) return;

  const int64_t size = st.st_size;
  std::string type;
  // A Content-Type the caller already set is kept, and the file is not sniffed.
  auto typeField = w.header().find("Content-Type");
  if (typeField != w.header().end()) {
    type = std::string(typeField->value());
  } else {
    // The extension is tried first. Only when it is unknown is the head read: up to the first 512
    // bytes go to detectContentType.
    type = std::string(contentTypeByExtension(name));
    if (type.empty()) {
      std::string head;
      if (!readAt(fd, 0, std::min<int64_t>(size, 512), head)) return fileError(w, "500 Internal Server Error", 500);
      type = detectContentType(head);
    }
    w.header().set("Content-Type", type);
  }

  std::vector<ByteRange> ranges;
  switch (parseRange(rangeHeader, size, ranges)) {
    case RangeResult::Ok:
      break;
    case RangeResult::NoOverlap:
      // Example: "bytes=0-" on an empty file marks no overlap, so the empty file is sent with 200.
      if (size == 0) break;  // clients that always send a Range get an empty file whole
      w.header().set("Content-Range", "bytes */" + std::to_string(size));
      return fileError(w, "invalid range: failed to overlap", 416);
    case RangeResult::Invalid:
      return fileError(w, "invalid range", 416);
  }
  int64_t total = 0;
  for (const ByteRange& range : ranges) total += range.length;
  // Example: "bytes=0-99,0-99" on a 100-byte file asks for 200 bytes, so the file is sent whole
  // with 200.
  if (total > size) ranges.clear();  // overlapping ranges that ask for more than the file: send it whole

  // The body is read before the status is set, so a failed read can still become a 500.
  std::string& body = w.mutableBody();
  bool readOk = true;
  unsigned status = 200;
  // Each part opens with the boundary line (preceded by CRLF after the first part), its own
  // Content-Range and the file's type, then its bytes; a closing delimiter ends the body.
  if (ranges.size() > 1) {
    std::string boundary = multipartBoundary();
    for (size_t i = 0; i < ranges.size() && readOk; ++i) {
      body += i == 0 ? "--" : "\r\n--";
      body += boundary;
      body += "\r\nContent-Range: " + contentRange(ranges[i], size) + "\r\nContent-Type: " + type + "\r\n\r\n";
      readOk = readAt(fd, ranges[i].start, ranges[i].length, body);
    }
    body += "\r\n--" + boundary + "--\r\n";
    // The response type is replaced only after the parts have recorded the file's own type.
    w.header().set("Content-Type", "multipart/byteranges; boundary=" + boundary);
    status = 206;
  } else {
    // Without exactly one range, the whole file is sent.
    ByteRange range{0, size};
    if (ranges.size() == 1) {
      range = ranges[0];
      w.header().set("Content-Range", contentRange(range, size));
      status = 206;
    }
    if (r.method == "HEAD") {
      // The server sends no body for HEAD but takes Content-Length from it: size it unread.
      body.resize(static_cast<size_t>(range.length));
    } else {
      readOk = readAt(fd, range.start, range.length, body);
    }
  }
  if (!readOk) {
    body.clear();
    // A 206 Content-Range would describe a body that is no longer there.
    w.header().erase("Content-Range");
    return fileError(w, "500 Internal Server Error", 500);
  }
  // Only successful file answers advertise range support.
  w.header().set("Accept-Ranges", "bytes");
  w.writeHeader(status);
}

struct Entry {
  std::string name;
  bool directory;
};

// Sorted links to the entries of a directory; the descriptor is consumed.
void listDirectory(ResponseWriter& w, int fd) {
  // fdopendir takes over fd on success and closedir then closes it; on failure the descriptor is
  // still the caller's and is closed here.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return fileError(w, "Error reading directory", 500);
  }
  std::vector<Entry> entries;
  bool failed = false;
  for (;;) {
    errno = 0;  // readdir tells the end from an error only through errno
    struct dirent* e = ::readdir(dir);
    if (e == nullptr) {
      failed = errno != 0;
      break;
    }
    std::string_view name = e->d_name;
    // The entries for the directory itself and its parent are left out.
    if (name == "." || name == "..") continue;
    bool directory = e->d_type == DT_DIR;
    // d_type can be DT_UNKNOWN on some file systems, and for links it names the link itself;
    // fstatat with flags 0 follows the link, so a link to a directory is listed with a slash and a
    // broken link as a file.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      directory = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), directory});
  }
  ::closedir(dir);
  // A read error drops the partial listing instead of showing an incomplete page.
  if (failed) return fileError(w, "Error reading directory", 500);

  // Sorted by the bytes of the names, so upper case comes before lower case.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  w.header().set("Content-Type", "text/html; charset=utf-8");
  std::string page = "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n";
  for (const Entry& entry : entries) {
    // Directories get a trailing slash so their links avoid the slash redirect.
    std::string name = entry.directory ? entry.name + "/" : entry.name;
    // The href is path-escaped and then HTML-escaped; the visible text is only HTML-escaped.
    page += "<a href=\"" + htmlEscape(escapePathSegment(name)) + "\">" + htmlEscape(name) + "</a>\n";
  }
  page += "</pre>\n";
  w.write(page);
}

// Serves what fd (opened from path) is. urlPath is the request's path below the tree;
// redirects turns on the canonical trailing-slash redirects of a tree.
void serveOpened(ResponseWriter& w, const Request& r, const std::string& path, std::string_view urlPath,
                 FileDescriptor& file, bool redirects) {
  // urlPath always starts with '/' (callers pass it through withLeadingSlash), so urlPath.back()
  // below is always valid.
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return errnoError(w, errno);
  const bool directory = S_ISDIR(st.st_mode);
  // Example: a directory requested as /docs is redirected to "docs/", and a file requested as
  // /a.txt/ to "../a.txt".
  if (redirects) {
    if (directory && urlPath.back() != '/') {
      return localRedirect(w, r, escapePathSegment(lastElement(urlPath)) + "/");
    }
    if (!directory && urlPath.back() == '/') {
      return localRedirect(w, r, "../" + escapePathSegment(lastElement(urlPath)));
    }
  }
  std::string_view name = lastElement(path);
  if (directory) {
    // A directory needs its trailing slash even when redirects are off, so relative links in its
    // page resolve inside it.
    if (urlPath.back() != '/') return localRedirect(w, r, escapePathSegment(lastElement(urlPath)) + "/");
    // If index.html opens and stats, it replaces the directory: its descriptor, stat and name are
    // used, so the type comes from ".html". Otherwise the directory is listed.
    std::string indexPath = path + "/index.html";
    FileDescriptor index(openForServing(indexPath));
    struct stat indexStat {};
    if (index.get() >= 0 && ::fstat(index.get(), &indexStat) == 0) {
      file.reset(index.release());
      st = indexStat;
      name = "index.html";
    }
  }
  // A listing checks only If-Modified-Since; Range and the other conditions are not applied to it.
  if (S_ISDIR(st.st_mode)) {
    const std::time_t modified = st.st_mtim.tv_sec;
    if (ifModifiedSince(r, modified) == Condition::False) return writeNotModified(w);
    if (modified != 0) w.header().set("Last-Modified", formatDate(modified));
    // Ownership passes to listDirectory, which closes the descriptor.
    return listDirectory(w, file.release());
  }
  // The descriptor stays owned by the caller's FileDescriptor and is closed when that goes out of
  // scope.
  serveContent(w, r, name, st, file.get());
}

// The file system path of a request path below root; ".." can never leave root.
std::string pathInTree(const std::string& root, std::string_view urlPath) {
  // Example: root "static/" with "/css/a.css" gives "static/css/a.css", and "/" gives "static". A
  // trailing slash is dropped, and an empty root becomes ".".
  std::string clean = cleanPath(withLeadingSlash(urlPath));
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  std::string base = root;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.empty()) base = ".";
  return clean == "/" ? base : base + clean;
}

bool endsWithIndexPage(std::string_view urlPath) { return urlPath.ends_with("/index.html"); }

}  // namespace

// The extension is the text from the last dot, and only when no '/' follows it. It is lowered
// before lookup: "a.tar.GZ" gives application/gzip, while "Makefile" or an unknown ".bashrc" gives
// an empty view.
std::string_view contentTypeByExtension(std::string_view name) {
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
      {".xml", "text/xml; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".bmp", "image/bmp"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".pdf", "application/pdf"},
      {".zip", "application/zip"},
      {".gz", "application/gzip"},
      {".wasm", "application/wasm"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {".mp3", "audio/mpeg"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
  };
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return {};
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Type& t : kTypes) {
    if (t.extension == extension) return t.type;
  }
  return {};
}

std::optional<std::time_t> parseHttpDate(std::string_view text) {
  // IMF-fixdate first: it is what every current client sends.
  static const char* const kFormats[] = {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT",
                                         "%a %b %e %H:%M:%S %Y"};
  // Copied because strptime needs a NUL-terminated string.
  std::string value(text);
  // A format matches only if it consumes the whole value. timegm reads the fields as UTC; anything
  // else gives nullopt, which callers treat as no header.
  for (const char* format : kFormats) {
    std::tm tm{};
    const char* end = ::strptime(value.c_str(), format, &tm);
    if (end != nullptr && *end == '\0') return ::timegm(&tm);
  }
  return std::nullopt;
}

// A request ending in /index.html is redirected to "./" before the disk is touched, so an index
// page is reached only through its directory.
void serveTree(ResponseWriter& w, const Request& r, const std::string& root) {
  std::string urlPath = withLeadingSlash(r.path);
  if (endsWithIndexPage(urlPath)) return localRedirect(w, r, "./");
  std::string path = pathInTree(root, urlPath);
  FileDescriptor file(openForServing(path));
  if (file.get() < 0) return errnoError(w, errno);
  serveOpened(w, r, path, urlPath, file, true);
}

// Unlike serveTree, a missing file goes to notFound, and the /index.html redirect happens only
// after the open succeeds, so a missing /x/index.html answers not found.
Handler handleFileServer(std::string root) {
  return [root = std::move(root)](ResponseWriter& w, const Request& r) {
    std::string urlPath = withLeadingSlash(r.path);
    std::string path = pathInTree(root, urlPath);
    FileDescriptor file(openForServing(path));
    if (file.get() < 0) {
      int error = errno;
      if (error == ENOENT || error == ENOTDIR) return notFound(w, r);
      return errnoError(w, error);
    }
    if (endsWithIndexPage(urlPath)) return localRedirect(w, r, "./");
    serveOpened(w, r, path, urlPath, file, true);
  };
}

// The disk path is fixed, but the request path still drives the directory-slash check, and the
// content type comes from the file name: "models.txt" is sent as text/plain.
void serveFile(ResponseWriter& w, const Request& r, const std::string& path) {
  FileDescriptor file(openForServing(path));
  if (file.get() < 0) return errnoError(w, errno);
  std::string urlPath = withLeadingSlash(r.path);
  serveOpened(w, r, path, urlPath, file, false);
}

}  // namespace http
