// The service's own route table, served in-process: which paths redirect, which reach the
// pages, and which get the not-found answer.
#include "routes.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::TempWorkDir;
using testsupport::TestServer;

// Registering the static route alone adds exactly one entry. After registerRoutes the total must
// equal kRouteCount, so a route added or removed without updating that constant fails here.
TEST(RouteTable, HasEveryRoute) {
  http::ServeMux mux;
  server::registerStaticRoute(mux);
  EXPECT_EQ(mux.size(), 1u);
  server::registerRoutes(mux);
  EXPECT_EQ(mux.size(), static_cast<size_t>(server::kRouteCount));
}

// Each test gets a fresh temporary working directory holding copies of the site's pages and static
// files, plus empty log files. The server is created last, once those files are in place.
class RouteTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A working directory with the installation's pages and static files, and empty logs.
    const std::filesystem::path site = std::filesystem::path(TIMETABLE_SOURCE_DIR) / "site";
    // Recursive copies keep nested paths such as static/css/style.css, which PagesAndStaticFiles
    // requests.
    std::filesystem::copy(site / "html", std::filesystem::path(dir.path()) / "html", std::filesystem::copy_options::recursive);
    std::filesystem::copy(site / "static", std::filesystem::path(dir.path()) / "static", std::filesystem::copy_options::recursive);
    dir.mkdir("log");
    // The logs start empty so Redirects can check that Requests_URL.log is still empty afterwards.
    for (const char* f : {"log/Requests_API.log", "log/Requests_URL.log", "log/error.log"}) dir.write(f, "");
    server = TestServer::withRoutes();
  }
  // Members are destroyed in reverse order, so the server goes first and the directory it serves
  // from outlives it.
  TempWorkDir dir;
  testsupport::ConsoleCapture console;  // keeps the request lines out of the test output
  std::unique_ptr<TestServer> server;
};

// Trailing-slash redirects are 301 and keep the query, and paths are cleaned first, so /plan// and
// /a/../plan/ both land on /plan/. Unknown paths outside /api get 302 to /plan/, while unknown
// /api paths, sub-paths of /plan/ and missing static files get 404 with Location /404Err.
TEST_F(RouteTableTest, Redirects) {
  const struct {
    const char* target;
    unsigned status;
    const char* location;
  } cases[] = {
      {"/api/teacher", 301, "/api/teacher/"},
      {"/plan", 301, "/plan/"},
      {"/plan?x=1", 301, "/plan/?x=1"},
      {"/plan//", 301, "/plan/"},
      {"/a/../plan/", 301, "/plan/"},
      {"/static", 301, "/static/"},
      {"/test", 301, "/test/"},
      {"/", 302, "/plan/"},
      {"/nothing-here", 302, "/plan/"},
      {"/404Err", 302, "/plan/"},
      {"/favicon.ico", 302, "/plan/"},
      {"/wekan/", 302, "/plan/"},
      {"/api/nothing", 404, "/404Err"},
      {"/api/logs/", 404, "/404Err"},
      {"/api/schedule/", 404, "/404Err"},
      {"/api/schedule/other", 404, "/404Err"},
      {"/api/getteachers/x", 404, "/404Err"},
      {"/api/modelsDownload/", 404, "/404Err"},
      {"/plan/x", 404, "/404Err"},
      {"/static/missing.css", 404, "/404Err"},
  };
  for (const auto& c : cases) {
    auto r = server->get(c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_EQ(r.header("Location"), c.location) << c.target;
  }
  // /wekan without a slash gets 301, unlike /wekan/ in the table, which gets 302.
  EXPECT_EQ(server->get("/wekan").status, 301u);
  // Redirects and not-found answers write no log entry.
  EXPECT_EQ(dir.read("log/Requests_URL.log"), "");
}

TEST_F(RouteTableTest, PagesAndStaticFiles) {
  for (const char* page : {"/plan/", "/auth/", "/specialty/", "/bellschedule/", "/schedule/", "/api/", "/subject/",
                           "/group/", "/groupcard/", "/teachercard/", "/teacher/", "/classroom/", "/cycle/"}) {
    auto r = server->get(page);
    EXPECT_EQ(r.status, 200u) << page;
    EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8") << page;
  }
  auto css = server->get("/static/css/style.css");
  EXPECT_EQ(css.status, 200u);
  EXPECT_EQ(css.header("Content-Type"), "text/css; charset=utf-8");
  // Sub-paths of the teacher and classroom pages answer empty.
  auto sub = server->get("/teacher/5");
  EXPECT_EQ(sub.status, 200u);
  EXPECT_EQ(sub.body, "");
}

// /api/logs without the slash answers 200 with an empty body, whereas /api/logs/ gets 404 in
// Redirects; likewise /test redirects but /test/a/b answers empty.
TEST_F(RouteTableTest, TokenProbeAnswersEmpty) {
  auto r = server->get("/api/logs");
  EXPECT_EQ(r.status, 200u);
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(server->get("/test/a/b").body, "");
}

}  // namespace
