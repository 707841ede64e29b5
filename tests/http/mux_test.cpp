/*
 * Tests path canonicalisation, ServeMux pattern matching and the redirect and notFound helpers.
 * The mux tests use a fixture that registers eight patterns whose handlers write their own
 * pattern, so each response body shows which handler the mux chose. serve() builds a Request from
 * method, path and query, hands a fresh ResponseWriter to mux.serve and returns it for inspection.
 * The cases fix the rules: an exact pattern beats any subtree, the longest matching subtree wins,
 * and unclean paths and bare subtree names get a 301 that keeps the query.
 */
#include "http/mux.h"
#include "http/redirect.h"

#include <gtest/gtest.h>

namespace {

// Pairs an input with its expected result, used both for cleanPath and for path-to-pattern checks.
struct Case {
  const char* in;
  const char* out;
};

TEST(CleanPath, CanonicalForms) {
  // The rows show the rules: a leading slash is added, repeated slashes collapse, "." is dropped,
  // and ".." removes the previous element but never climbs above the root, so "/a/b/../../.."
  // gives "/". A trailing slash is kept after a name ("/plan//" gives "/plan/") but not after
  // "..", so "/a/b/.." gives "/a".
  const Case cases[] = {
      {"", "/"},          {"/", "/"},           {"plan/", "/plan/"},       {"/plan//", "/plan/"},
      {"/a/../plan/", "/plan/"}, {"/./plan", "/plan"}, {"/a/b/..", "/a"},   {"/..", "/"},
      {"/a/./b/", "/a/b/"},      {"//x///y", "/x/y"},  {"/a/b/../../..", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(http::cleanPath(c.in), c.out) << c.in;
}

// A mux whose handlers write their own pattern, so a test sees which one ran.
class MuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Patterns ending in a slash match everything beneath them. "/api/classroom/computer" and
    // "/wekan" match only themselves.
    for (const char* pattern : {"/", "/plan/", "/api/", "/api/classroom/", "/api/classroom/computer",
                                "/api/classroom/name/", "/wekan", "/static/"}) {
      std::string p = pattern;
      // p is captured by value, so each handler keeps its own copy of the pattern after the loop
      // moves on.
      mux.handle(p, [p](http::ResponseWriter& w, const http::Request&) { w.write(p); });
    }
  }
  // The query defaults to empty, so most cases pass only a method and a path.
  http::ResponseWriter serve(const std::string& method, const std::string& path, const std::string& query = "") {
    http::Request r;
    r.method = method;
    r.path = path;
    r.query = query;
    http::ResponseWriter w;
    mux.serve(w, r);
    return w;
  }
  http::ServeMux mux;
};

TEST_F(MuxTest, ExactBeforeLongestSubtree) {
  // "/api/classroom/computer/" goes to "/api/classroom/" because the exact pattern has no trailing
  // slash. "/wekan/" falls through to "/" because "/wekan" is not a subtree. "/api/classroom/7"
  // picks the longer of the two matching subtrees, "/api/" and "/api/classroom/".
  const Case cases[] = {
      {"/api/classroom/computer", "/api/classroom/computer"},
      {"/api/classroom/computer/", "/api/classroom/"},
      {"/api/classroom/name/5", "/api/classroom/name/"},
      {"/api/classroom/7", "/api/classroom/"},
      {"/api/nothing", "/api/"},
      {"/wekan", "/wekan"},
      {"/wekan/", "/"},
      {"/nothing-here", "/"},
      {"/plan/x", "/plan/"},
  };
  for (const Case& c : cases) {
    auto w = serve("GET", c.in);
    EXPECT_EQ(w.status(), 200u) << c.in;
    EXPECT_EQ(w.body(), c.out) << c.in;
  }
}

TEST_F(MuxTest, RedirectsNonCanonicalPathsAndBareSubtrees) {
  // Each row holds a requested path, its query and the expected Location. A non-empty query is
  // appended after '?'. The target is cleaned and then percent-encoded, so "/a b/../c d" becomes
  // "/c%20d".
  const struct {
    const char* path;
    const char* query;
    const char* location;
  } cases[] = {
      {"/plan", "", "/plan/"},
      {"/plan", "a=1&b=2", "/plan/?a=1&b=2"},
      {"/plan//", "", "/plan/"},
      {"/a/../plan/", "x=y", "/plan/?x=y"},
      {"/static", "", "/static/"},
      {"/api/classroom/name", "", "/api/classroom/name/"},
      {"/a b/../c d", "", "/c%20d"},
  };
  for (const auto& c : cases) {
    auto w = serve("GET", c.path, c.query);
    EXPECT_EQ(w.status(), 301u) << c.path;
    EXPECT_EQ(w.header()["Location"], c.location) << c.path;
  }
  // An exact pattern is never redirected to a subtree of the same name.
  EXPECT_EQ(serve("GET", "/wekan").status(), 200u);
}

// The same path sent with GET is answered 301 in the test above. With CONNECT the mux serves it
// without cleaning it.
TEST_F(MuxTest, ConnectIsNotCanonicalised) {
  auto w = serve("CONNECT", "/a/../plan/");
  EXPECT_EQ(w.status(), 200u);
}

// For GET, redirect writes the status, the Location and a short HTML body whose link text is the
// status's reason phrase ("Found" for 302, "Moved Permanently" for 301). notFound answers 404 in
// the same form, pointing at "/404Err".
TEST(Redirect, AnswerForm) {
  http::Request get;
  get.method = "GET";
  http::ResponseWriter w;
  http::redirect(w, get, "/plan/", 302);
  EXPECT_EQ(w.status(), 302u);
  EXPECT_EQ(w.header()["Location"], "/plan/");
  EXPECT_EQ(w.header()["Content-Type"], "text/html; charset=utf-8");
  EXPECT_EQ(w.body(), "<a href=\"/plan/\">Found</a>.\n\n");

  http::ResponseWriter nf;
  http::notFound(nf, get);
  EXPECT_EQ(nf.status(), 404u);
  EXPECT_EQ(nf.header()["Location"], "/404Err");
  EXPECT_EQ(nf.body(), "<a href=\"/404Err\">Not Found</a>.\n\n");

  // HEAD: the type but no body; other methods: neither.
  http::Request head = get;
  head.method = "HEAD";
  http::ResponseWriter h;
  http::redirect(h, head, "/plan/", 301);
  EXPECT_EQ(h.header()["Content-Type"], "text/html; charset=utf-8");
  EXPECT_EQ(h.body(), "");
  http::Request post = get;
  post.method = "POST";
  http::ResponseWriter p;
  http::redirect(p, post, "/plan/", 301);
  EXPECT_EQ(p.header().count("Content-Type"), 0u);
  EXPECT_EQ(p.body(), "");

  // A type set by the handler suppresses the body; special characters and non-ASCII bytes.
  http::ResponseWriter typed;
  typed.header().set("Content-Type", "text/plain");
  http::redirect(typed, get, "/x", 301);
  EXPECT_EQ(typed.body(), "");
  http::ResponseWriter special;
  // The Location keeps ASCII punctuation as given and percent-encodes the non-ASCII bytes. The
  // link in the body also HTML-escapes '&' and the double quote.
  http::redirect(special, get, "/a?b=1&c=\"\xD0\x96", 301);
  EXPECT_EQ(special.header()["Location"], "/a?b=1&c=\"%D0%96");
  EXPECT_EQ(special.body(), "<a href=\"/a?b=1&amp;c=&#34;%D0%96\">Moved Permanently</a>.\n\n");
}

}  // namespace
