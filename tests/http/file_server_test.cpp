/*
 * Tests the static file handler on a temporary tree, first by calling it directly and then through
 * a server with the "/static/" route. The tests cover content types, modification dates, byte
 * ranges, conditional headers, redirects, directory listings, symbolic links, escapes above the
 * root and error statuses, plus the HTTP date parser. Each test builds its own tree under the
 * system temp directory, named by process id and test name, and removes it afterwards. get()
 * builds a Request whose path already lacks the route prefix and runs the handler into a
 * ResponseWriter, whose status, headers and body the tests inspect.
 */
#include "http/file_server.h"

#include "http/mux.h"
#include "http/server.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kModified = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT
const std::string kHello = "Hello, world\n";

class FileServerTest : public ::testing::Test {
 protected:
  // Any leftover tree of the same name is removed first. outside.txt sits beside static/, not
  // inside it, so the escape tests have a real file they must not reach. loop is a symbolic link
  // to itself, so opening it fails.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("file_server_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    root_ = (dir_ / "static").string() + "/";
    file("static/hello.txt", kHello);
    file("static/style.css", "body{}");
    file("static/page.html", "<p>page</p>");
    file("static/LOGO.PNG", "\x89PNG\r\n\x1a\n");
    file("static/noext", "<!DOCTYPE html><html></html>");
    file("static/dir/index.html", "<h1>index</h1>");
    file("static/list/b.txt", "b");
    file("static/list/a b?.txt", "a");
    file("static/list/<x>&.txt", "x");
    file("static/list/sub/c.txt", "c");
    file("outside.txt", "secret");
    fs::create_symlink("hello.txt", dir_ / "static/link.txt");
    fs::create_symlink("list", dir_ / "static/linkdir");
    fs::create_symlink("loop", dir_ / "static/loop");
    // Both the access and modification times are set to kModified, giving Last-Modified and the
    // conditional checks a known value.
    struct timeval times[2] = {{kModified, 0}, {kModified, 0}};
    ::utimes((dir_ / "static/hello.txt").c_str(), times);
    handler_ = http::handleFileServer(root_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates the parent directories and writes in binary mode so the bytes are stored exactly as
  // given.
  void file(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // A request as the route hands it on: "/static/" already removed.
  http::ResponseWriter get(const std::string& path, std::initializer_list<std::pair<std::string, std::string>> headers = {},
                           const std::string& method = "GET", const std::string& query = "") {
    http::Request r;
    r.method = method;
    r.path = path;
    r.query = query;
    for (const auto& [name, value] : headers) r.headers.set(name, value);
    http::ResponseWriter w;
    handler_(w, r);
    return w;
  }

  static std::string header(const http::ResponseWriter& w, const char* name) {
    auto it = w.header().find(name);
    return it == w.header().end() ? "<none>" : std::string(it->value());
  }

  fs::path dir_;
  std::string root_;
  http::Handler handler_;
};

TEST_F(FileServerTest, ServesAFileWithItsTypeDateAndRanges) {
  http::ResponseWriter w = get("hello.txt");
  EXPECT_EQ(w.status(), 200);
  EXPECT_EQ(w.body(), kHello);
  EXPECT_EQ(header(w, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(header(w, "Last-Modified"), "Tue, 14 Nov 2023 22:13:20 GMT");
  EXPECT_EQ(header(w, "Accept-Ranges"), "bytes");
}

// The extension lookup ignores case, so LOGO.PNG gives image/png. noext has no extension, so its
// type comes from its content, which starts with a doctype. In "dir.d/file" the dot belongs to a
// directory, so there is no extension and the lookup returns "".
TEST_F(FileServerTest, ContentTypeFromTheExtensionElseFromTheContent) {
  const std::pair<const char*, const char*> cases[] = {
      {"hello.txt", "text/plain; charset=utf-8"},
      {"style.css", "text/css; charset=utf-8"},
      {"page.html", "text/html; charset=utf-8"},
      {"LOGO.PNG", "image/png"},
      {"noext", "text/html; charset=utf-8"},
  };
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(header(get(path), "Content-Type"), type);
  }
  EXPECT_EQ(http::contentTypeByExtension("a.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(http::contentTypeByExtension("f.woff2"), "font/woff2");
  EXPECT_EQ(http::contentTypeByExtension("favicon.ico"), "image/x-icon");
  EXPECT_EQ(http::contentTypeByExtension("a.unknown"), "");
  EXPECT_EQ(http::contentTypeByExtension("dir.d/file"), "");
}

TEST_F(FileServerTest, HeadHasTheHeadersOfGet) {
  http::ResponseWriter w = get("hello.txt", {}, "HEAD");
  EXPECT_EQ(w.status(), 200);
  // The server drops a HEAD body but takes Content-Length from its size.
  EXPECT_EQ(w.body().size(), kHello.size());
  EXPECT_EQ(header(w, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(header(w, "Last-Modified"), "Tue, 14 Nov 2023 22:13:20 GMT");
}

TEST_F(FileServerTest, SingleRanges) {
  struct Case {
    const char* range;
    unsigned status;
    const char* body;
    const char* contentRange;
  };
  const Case cases[] = {
      {"bytes=0-4", 206, "Hello", "bytes 0-4/13"},
      {"bytes=7-", 206, "world\n", "bytes 7-12/13"},
      {"bytes=-6", 206, "world\n", "bytes 7-12/13"},
      {"bytes=-100", 206, "Hello, world\n", "bytes 0-12/13"},
      {"bytes=7-1000", 206, "world\n", "bytes 7-12/13"},
      {"bytes= 0-0 ", 206, "H", "bytes 0-0/13"},
      {"bytes=13-", 416, "invalid range: failed to overlap\n", "bytes */13"},
      {"bytes=-0", 416, "invalid range: failed to overlap\n", "bytes */13"},
      {"bytes=5-2", 416, "invalid range\n", "<none>"},
      {"bytes=x-2", 416, "invalid range\n", "<none>"},
      {"items=0-1", 416, "invalid range\n", "<none>"},
      {"bytes=0-12,0-12", 200, "Hello, world\n", "<none>"},  // more than the file: sent whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    http::ResponseWriter w = get("hello.txt", {{"Range", c.range}});
    EXPECT_EQ(w.status(), c.status);
    EXPECT_EQ(w.body(), c.body);
    EXPECT_EQ(header(w, "Content-Range"), c.contentRange);
  }
}

// Two ranges within the size give a multipart body with a generated boundary. Each part has its
// own Content-Range and Content-Type, and the body ends with the boundary followed by "--".
TEST_F(FileServerTest, SeveralRangesAreMultipart) {
  http::ResponseWriter w = get("hello.txt", {{"Range", "bytes=0-4,7-11"}});
  EXPECT_EQ(w.status(), 206);
  std::string type = header(w, "Content-Type");
  const std::string prefix = "multipart/byteranges; boundary=";
  ASSERT_TRUE(type.starts_with(prefix)) << type;
  std::string boundary = type.substr(prefix.size());
  EXPECT_EQ(w.body(), "--" + boundary +
                          "\r\nContent-Range: bytes 0-4/13\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nHello"
                          "\r\n--" + boundary +
                          "\r\nContent-Range: bytes 7-11/13\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nworld"
                          "\r\n--" + boundary + "--\r\n");
}

TEST_F(FileServerTest, ConditionalRequestsOnTheModificationTime) {
  const std::string at = "Tue, 14 Nov 2023 22:13:20 GMT";
  const std::string before = "Tue, 14 Nov 2023 22:13:19 GMT";
  const std::string after = "Wed, 15 Nov 2023 00:00:00 GMT";
  struct Case {
    const char* name;
    std::string value;
    std::string method;
    unsigned status;
  };
  // If-Modified-Since at or after the file time gives 304, and earlier gives 200. It is ignored
  // for POST and for an unparseable value, and the two older date forms are accepted too.
  // If-Unmodified-Since earlier than the file time gives 412. If-None-Match "*" matches the
  // existing file, and an entity tag in If-Match fails.
  const Case cases[] = {
      {"If-Modified-Since", at, "GET", 304},
      {"If-Modified-Since", after, "GET", 304},
      {"If-Modified-Since", after, "HEAD", 304},
      {"If-Modified-Since", before, "GET", 200},
      {"If-Modified-Since", after, "POST", 200},  // only GET and HEAD
      {"If-Modified-Since", "not a date", "GET", 200},
      {"If-Modified-Since", "Tuesday, 14-Nov-23 22:13:20 GMT", "GET", 304},
      {"If-Modified-Since", "Tue Nov 14 22:13:20 2023", "GET", 304},
      {"If-Unmodified-Since", before, "GET", 412},
      {"If-Unmodified-Since", at, "GET", 200},
      {"If-None-Match", "*", "GET", 304},
      {"If-Match", "\"abc\"", "GET", 412},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.value + " " + c.method);
    http::ResponseWriter w = get("hello.txt", {{c.name, c.value}}, c.method);
    EXPECT_EQ(w.status(), c.status);
    // A 304 has no body and no Content-Type but still carries Last-Modified.
    if (c.status == 304) {
      EXPECT_EQ(w.body(), "");
      EXPECT_EQ(header(w, "Content-Type"), "<none>");
      EXPECT_EQ(header(w, "Last-Modified"), at);
    }
  }
}

// An If-Range date equal to the file time keeps the range. An older date or an entity tag drops
// it, and the whole file is sent with 200.
TEST_F(FileServerTest, IfRangeKeepsTheRangeOnlyForTheCurrentDate) {
  http::ResponseWriter w = get("hello.txt", {{"Range", "bytes=0-4"}, {"If-Range", "Tue, 14 Nov 2023 22:13:20 GMT"}});
  EXPECT_EQ(w.status(), 206);
  EXPECT_EQ(w.body(), "Hello");
  w = get("hello.txt", {{"Range", "bytes=0-4"}, {"If-Range", "Mon, 13 Nov 2023 22:13:20 GMT"}});
  EXPECT_EQ(w.status(), 200);
  EXPECT_EQ(w.body(), kHello);
  w = get("hello.txt", {{"Range", "bytes=0-4"}, {"If-Range", "\"some-etag\""}});
  EXPECT_EQ(w.status(), 200);
}

TEST_F(FileServerTest, RedirectsToTheCanonicalNames) {
  struct Case {
    const char* path;
    const char* query;
    const char* location;
  };
  // A file named with a trailing slash goes to ../name. An index.html path goes to its directory
  // as "./". A directory without a slash, including a link to one, gets the slash after its last
  // segment, and the query is kept. Every Location is relative to the request path.
  const Case cases[] = {
      {"hello.txt/", "", "../hello.txt"},
      {"/list/b.txt/", "", "../b.txt"},
      {"dir/index.html", "", "./"},
      {"dir", "", "dir/"},
      {"/list/sub", "a=1", "sub/?a=1"},
      {"linkdir", "", "linkdir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    http::ResponseWriter w = get(c.path, {}, "GET", c.query);
    EXPECT_EQ(w.status(), 301);
    EXPECT_EQ(header(w, "Location"), c.location);
    EXPECT_EQ(w.body(), "");
  }
}

// A directory with index.html serves that file instead of a listing.
TEST_F(FileServerTest, ADirectoryShowsItsIndexElseASortedListing) {
  http::ResponseWriter w = get("/dir/");
  EXPECT_EQ(w.status(), 200);
  EXPECT_EQ(w.body(), "<h1>index</h1>");
  EXPECT_EQ(header(w, "Content-Type"), "text/html; charset=utf-8");

  // Entries sort byte-wise ('<' before 'a' before 'b' before 's'). Names are percent-encoded in
  // href and HTML-escaped in the text, and subdirectories end with a slash.
  const std::string listing =
      "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n"
      "<a href=\"%3Cx%3E&amp;.txt\">&lt;x&gt;&amp;.txt</a>\n"
      "<a href=\"a%20b%3F.txt\">a b?.txt</a>\n"
      "<a href=\"b.txt\">b.txt</a>\n"
      "<a href=\"sub/\">sub/</a>\n"
      "</pre>\n";
  for (const char* path : {"/list/", "/linkdir/"}) {
    SCOPED_TRACE(path);
    w = get(path);
    EXPECT_EQ(w.status(), 200);
    EXPECT_EQ(w.body(), listing);
    EXPECT_EQ(header(w, "Content-Type"), "text/html; charset=utf-8");
  }

  // The root of the tree ("/static/" itself) lists the tree; symbolic links to directories get a slash.
  w = get("");
  EXPECT_EQ(w.status(), 200);
  EXPECT_NE(w.body().find("<a href=\"linkdir/\">linkdir/</a>"), std::string::npos) << w.body();
  EXPECT_NE(w.body().find("<a href=\"hello.txt\">hello.txt</a>"), std::string::npos);
}

TEST_F(FileServerTest, FollowsSymbolicLinks) {
  http::ResponseWriter w = get("link.txt");
  EXPECT_EQ(w.status(), 200);
  EXPECT_EQ(w.body(), kHello);
  EXPECT_EQ(get("/linkdir/sub/c.txt").body(), "c");
}

TEST_F(FileServerTest, MissingFilesGetTheNotFoundAnswer) {
  ASSERT_TRUE(fs::exists(dir_ / "outside.txt"));
  // Every case answers 404 with Location /404Err. Leading or excess ".." segments stay inside the
  // tree, so outside.txt, shown to exist above, is never served.
  const char* paths[] = {
      "missing.txt",
      "/list/missing/",
      "hello.txt/more",  // a regular file on the way
      "/../outside.txt",
      "../outside.txt",
      "/list/../../outside.txt",
      "/list/sub/../../../outside.txt",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    http::ResponseWriter w = get(path);
    EXPECT_EQ(w.status(), 404);
    EXPECT_EQ(header(w, "Location"), "/404Err");
  }
}

TEST_F(FileServerTest, AFileThatCannotBeOpenedIsAnInternalError) {
  // The self-referencing link fails to open for a reason other than absence, which gives 500
  // instead of 404.
  http::ResponseWriter w = get("loop");
  EXPECT_EQ(w.status(), 500);
  EXPECT_EQ(w.body(), "500 Internal Server Error\n");
  EXPECT_EQ(header(w, "Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(FileServerTest, AnUnreadableFileIsForbidden) {
  // Root ignores permission bits, so mode 0 would not block the read and the test is skipped.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
  ::chmod((dir_ / "static/hello.txt").c_str(), 0);
  http::ResponseWriter w = get("hello.txt");
  EXPECT_EQ(w.status(), 403);
  EXPECT_EQ(w.body(), "403 Forbidden\n");
}

// serveFile serves the named file whatever the request path is, and it applies Range headers as
// well. A missing file gives a short plain 404 instead of the /404Err redirect, and headers set
// beforehand are kept.
TEST_F(FileServerTest, ServeFileServesOneNamedFile) {
  const std::string models = (dir_ / "outside.txt").string();
  http::Request r;
  r.method = "GET";
  r.path = "/api/modelsDownload";
  http::ResponseWriter w;
  w.header().set("Content-Disposition", "attachment; filename=\"models.txt\"");
  http::serveFile(w, r, models);
  EXPECT_EQ(w.status(), 200);
  EXPECT_EQ(w.body(), "secret");
  EXPECT_EQ(header(w, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_NE(header(w, "Last-Modified"), "<none>");

  r.headers.set("Range", "bytes=1-2");
  // A fresh writer for each call keeps status, headers and body from the previous call out of the
  // check.
  w = http::ResponseWriter();
  http::serveFile(w, r, models);
  EXPECT_EQ(w.status(), 206);
  EXPECT_EQ(w.body(), "ec");

  // Missing: the service's own short 404, and a header set before stays.
  w = http::ResponseWriter();
  w.header().set("Content-Disposition", "attachment; filename=\"models.txt\"");
  http::serveFile(w, r, (dir_ / "models.txt").string());
  EXPECT_EQ(w.status(), 404);
  EXPECT_EQ(w.body(), "404 page not found\n");
  EXPECT_EQ(header(w, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(header(w, "Content-Disposition"), "attachment; filename=\"models.txt\"");
}

// Through the server and the route "/static/", as the service registers it.
TEST_F(FileServerTest, OverTheWire) {
  // stripPrefix removes "/static/" so the handler sees "hello.txt", just as get() passes it in the
  // tests above.
  auto mux = std::make_shared<http::ServeMux>();
  mux->handle("/static/", http::stripPrefix("/static/", http::handleFileServer(root_)));
  testsupport::TestServer server([mux](http::ResponseWriter& w, const http::Request& r) { mux->serve(w, r); });

  testsupport::Response res = server.get("/static/hello.txt");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, kHello);
  EXPECT_EQ(res.header("Content-Length"), "13");
  EXPECT_EQ(res.header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(res.header("Last-Modified"), "Tue, 14 Nov 2023 22:13:20 GMT");

  // For HEAD the server sends Content-Length 13 from the body size but no body.
  res = server.request("HEAD", "/static/hello.txt");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Length"), "13");
  EXPECT_EQ(res.body, "");

  res = server.request("GET", "/static/hello.txt", {{"If-Modified-Since", "Tue, 14 Nov 2023 22:13:20 GMT"}});
  EXPECT_EQ(res.status, 304);
  EXPECT_EQ(res.body, "");
  EXPECT_FALSE(res.has("Content-Type"));

  res = server.request("GET", "/static/hello.txt", {{"Range", "bytes=7-11"}});
  EXPECT_EQ(res.status, 206);
  EXPECT_EQ(res.body, "world");
  EXPECT_EQ(res.header("Content-Length"), "5");
  EXPECT_EQ(res.header("Content-Range"), "bytes 7-11/13");

  res = server.get("/static/list");
  EXPECT_EQ(res.status, 301);
  EXPECT_EQ(res.header("Location"), "list/");  // relative to /static/list: /static/list/
  res = server.get("/static/list/b.txt/");
  EXPECT_EQ(res.header("Location"), "../b.txt");  // relative to /static/list/b.txt/: /static/list/b.txt
  // "/static" without its slash does not fall under the "/static/" route; it is redirected to the
  // absolute "/static/".
  res = server.get("/static");
  EXPECT_EQ(res.status, 301);
  EXPECT_EQ(res.header("Location"), "/static/");
  res = server.get("/static/");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(res.body.find("hello.txt"), std::string::npos);

  res = server.get("/static/missing.css");
  EXPECT_EQ(res.status, 404);
  EXPECT_EQ(res.header("Location"), "/404Err");

  // Dot-dot, plain or encoded, never reaches the file above the tree.
  for (const char* target : {"/static/../outside.txt", "/static/%2e%2e/outside.txt", "/static/..%2foutside.txt",
                             "/static/%2E%2E%2Foutside.txt", "/static/list/%2e%2e/%2e%2e/outside.txt"}) {
    SCOPED_TRACE(target);
    std::string answer = server.raw(std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.find("secret"), std::string::npos) << answer;
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 301") || answer.starts_with("HTTP/1.1 404")) << answer;
  }
}

// The preferred form, the RFC 850 form and the asctime form all parse to the same instant.
// Trailing text or an empty string gives nullopt, and formatDate writes the preferred form back.
TEST(HttpDateTest, ParsesTheThreeForms) {
  EXPECT_EQ(http::parseHttpDate("Tue, 14 Nov 2023 22:13:20 GMT"), kModified);
  EXPECT_EQ(http::parseHttpDate("Tuesday, 14-Nov-23 22:13:20 GMT"), kModified);
  EXPECT_EQ(http::parseHttpDate("Tue Nov 14 22:13:20 2023"), kModified);
  EXPECT_EQ(http::parseHttpDate("Tue, 14 Nov 2023 22:13:20 GMT trailing"), std::nullopt);
  EXPECT_EQ(http::parseHttpDate(""), std::nullopt);
  EXPECT_EQ(http::formatDate(kModified), "Tue, 14 Nov 2023 22:13:20 GMT");
}

}  // namespace
