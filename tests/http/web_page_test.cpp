/*
 * Tests the site's page handlers in web::. These render templates from html/ in the working
 * directory and log each served request to log/Requests_URL.log and to the console. Paths below a
 * page's own get a 404, or an empty 200 for some pages. The fixture fills a temporary working
 * directory with small template files and an empty log. It fixes the API clock at 14:05 so that
 * log lines are predictable and captures console output; TearDown restores the clock. Handlers are
 * called directly or through TestServer when labelling, HEAD or connection handling matters. A
 * final test renders every page of the installation's own site/html.
 */
#include "web_page.h"

#include "api/management.h"
#include "support/test_request.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using Page = std::function<void(http::ResponseWriter&, const http::Request&)>;

const std::string kHead = "{{define \"head\"}}<head><title>T</title></head>{{end}}";
const std::string kNav = "<nav>menu</nav>";
const std::string kPlan = "<!DOCTYPE html><html>{{template \"head\"}}<body>{{template \"nav.html\"}}plan</body></html>";
// This is kPlan with head's define and nav.html's text spliced in where they are included.
const std::string kPlanOut = "<!DOCTYPE html><html><head><title>T</title></head><body><nav>menu</nav>plan</body></html>";

class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("html/index.html", kPlan);
    dir_.write("html/nav.html", kNav);
    dir_.write("html/head.html", kHead);
    dir_.write("html/login.html", "<html>{{template \"head\"}}login</html>");
    dir_.write("html/api.html", "<html>api</html>");
    dir_.write("html/teacher.html", "<html>{{template \"head\"}}teachers</html>");
    dir_.write("html/classroom.html", "<html>{{template \"head\"}}rooms</html>");
    dir_.write("log/Requests_URL.log", "");
    // Only the hour and minute are set, which is all the log format shows, as in "[14:05]".
    api::setClock([] {
      std::tm t{};
      t.tm_hour = 14;
      t.tm_min = 5;
      return t;
    });
  }
  // An empty function resets the clock so that later tests are not affected.
  void TearDown() override { api::setClock({}); }

  // The page is called with no server, so headers the server would add, such as Content-Type, are
  // absent.
  static http::ResponseWriter call(const Page& page, const std::string& path, const std::string& method = "GET") {
    http::Request r = testsupport::request(method, path);
    http::ResponseWriter w;
    page(w, r);
    return w;
  }

  std::string urlLog() const { return dir_.read("log/Requests_URL.log"); }

  testsupport::TempWorkDir dir_;
  testsupport::ConsoleCapture console_;
};

TEST_F(WebPageTest, APageRendersItsFirstFileAndLogsOnce) {
  http::ResponseWriter w = call(web::planPage, "/plan/");
  EXPECT_EQ(w.status(), 200);
  EXPECT_EQ(w.body(), kPlanOut);
  EXPECT_TRUE(w.header().begin() == w.header().end()) << "the server labels the page, not the handler";
  EXPECT_EQ(urlLog(), "[14:05] Request from 10.0.0.7:51234 to /plan/\n");
  EXPECT_EQ(console_.text(), "[ 14:05 ] \x1b[34m Request \x1b[0m from 10.0.0.7:51234  to  /plan/\n");
}

TEST_F(WebPageTest, ThroughTheServerThePageIsLabelledHtml) {
  testsupport::TestServer server(web::planPage);
  testsupport::Response res = server.get("/plan/");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(res.body, kPlanOut);

  // Any method gets the same page; HEAD without the body.
  res = server.request("POST", "/plan/", {}, "a=1");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, kPlanOut);
  res = server.request("HEAD", "/plan/");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Length"), std::to_string(kPlanOut.size()));
  EXPECT_EQ(res.body, "");
  std::string log = urlLog();
  // GET, POST and HEAD were each logged once.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
}

TEST_F(WebPageTest, OtherPathsBelowAPageAreNotFound) {
  // Each page answers only its own exact path. Anything below it gets notFound's 404 form, and
  // nothing is logged.
  const std::pair<Page, const char*> cases[] = {
      {web::planPage, "/plan/x"},          {web::loginPage, "/auth/x/y"},  {web::apiPage, "/api/nothing"},
      {web::apiPage, "/api/schedule/x"},   {web::cyclePage, "/cycle/1"},   {web::teacherCardPage, "/teachercard/2"},
      {web::groupCardPage, "/groupcard/a"}, {web::specialtyPage, "/specialty/x"},
  };
  for (const auto& [page, path] : cases) {
    SCOPED_TRACE(path);
    http::ResponseWriter w = call(page, path);
    EXPECT_EQ(w.status(), 404);
    EXPECT_EQ(w.header()["Location"], "/404Err");
    EXPECT_EQ(w.body(), "<a href=\"/404Err\">Not Found</a>.\n\n");
  }
  EXPECT_EQ(urlLog(), "");
  EXPECT_EQ(console_.text(), "");
}

TEST_F(WebPageTest, BelowTeacherAndClassroomAnEmptyAnswer) {
  // Unlike the pages above, teacher and classroom answer deeper paths with an empty 200 and no
  // headers, and they do not log these either.
  for (const auto& [page, path] : {std::pair<Page, const char*>{web::teacherPage, "/teacher/5"},
                                   std::pair<Page, const char*>{web::classroomPage, "/classroom/a/b"}}) {
    SCOPED_TRACE(path);
    http::ResponseWriter w = call(page, path);
    EXPECT_EQ(w.status(), 200);
    EXPECT_EQ(w.body(), "");
    EXPECT_TRUE(w.header().begin() == w.header().end());
  }
  EXPECT_EQ(urlLog(), "");
  // The pages themselves still render.
  EXPECT_EQ(call(web::teacherPage, "/teacher/").body(), "<html><head><title>T</title></head>teachers</html>");
  EXPECT_EQ(call(web::classroomPage, "/classroom/").body(), "<html><head><title>T</title></head>rooms</html>");
}

TEST_F(WebPageTest, AFileThatCannotBeLoadedAbortsTheRequest) {
  // Returns the AbortHandler reason, or "<answered>" when the page returned normally.
  auto abortReason = [](const Page& page, const std::string& path) -> std::string {
    try {
      call(page, path);
    } catch (const http::AbortHandler& abort) {
      return abort.reason;
    }
    return "<answered>";
  };
  // A missing include file aborts before anything is logged, so both logs stay empty.
  std::filesystem::remove("html/nav.html");
  EXPECT_EQ(abortReason(web::planPage, "/plan/"), "can't load hmtl files");
  EXPECT_EQ(urlLog(), "");
  EXPECT_EQ(console_.text(), "");
  // The login page does without nav.html.
  EXPECT_EQ(abortReason(web::loginPage, "/auth/"), "<answered>");

  // A file that exists but fails to parse aborts the same way, whether through an unknown include
  // or a stray {{end}}.
  dir_.write("html/nav.html", "{{template \"nowhere\"}}");
  EXPECT_EQ(abortReason(web::planPage, "/plan/"), "can't load hmtl files");
  dir_.write("html/nav.html", "{{end}}");
  EXPECT_EQ(abortReason(web::planPage, "/plan/"), "can't load hmtl files");
  // head.html is shared by all but the API page.
  std::filesystem::remove("html/head.html");
  EXPECT_EQ(abortReason(web::loginPage, "/auth/"), "can't load hmtl files");
  EXPECT_EQ(abortReason(web::apiPage, "/api/"), "<answered>");
  EXPECT_EQ(urlLog(), "[14:05] Request from 10.0.0.7:51234 to /auth/\n[14:05] Request from 10.0.0.7:51234 to /api/\n");

  // Through the server an abort closes the connection without an answer; the server goes on.
  testsupport::TestServer server([](http::ResponseWriter& w, const http::Request& r) {
    // Only /plan/ reaches the aborting page, and every other path goes to indexPage.
    r.path == "/plan/" ? web::planPage(w, r) : web::indexPage(w, r);
  });
  EXPECT_EQ(server.raw("GET /plan/ HTTP/1.1\r\nHost: x\r\n\r\n"), "");
  // The 302 from indexPage shows the server still answers after dropping the aborted connection.
  EXPECT_EQ(server.get("/").status, 302u);
}

TEST_F(WebPageTest, TheTeacherCardRouteUsesTeacherscardHtml) {
  // With only teachercard.html present the page aborts, so the page has to read teacherscard.html.
  dir_.write("html/teachercard.html", "<html>wrong file</html>");
  EXPECT_THROW(call(web::teacherCardPage, "/teachercard/"), http::AbortHandler);
  dir_.write("html/teacherscard.html", "<html>card</html>");
  EXPECT_EQ(call(web::teacherCardPage, "/teachercard/").body(), "<html>card</html>");
}

TEST_F(WebPageTest, AnEditedFileShowsWithTheNextRequest) {
  // The page reads its file again on each request, so an edit shows without restarting.
  EXPECT_EQ(call(web::apiPage, "/api/").body(), "<html>api</html>");
  dir_.write("html/api.html", "<html>api v2</html>");
  EXPECT_EQ(call(web::apiPage, "/api/").body(), "<html>api v2</html>");
}

TEST_F(WebPageTest, WithoutTheUrlLogThePageIsStillServed) {
  // A failed log write is reported twice on the console but does not stop the page.
  std::filesystem::remove("log/Requests_URL.log");
  http::ResponseWriter w = call(web::planPage, "/plan/");
  EXPECT_EQ(w.body(), kPlanOut);
  EXPECT_EQ(console_.text(),
            "[ 14:05 ] \x1b[34m Request \x1b[0m from 10.0.0.7:51234  to  /plan/\n"
            "[ 14:05 ] Error writing to URL log file\n"
            "[ 14:05 ] Error writing to log file\n");
  EXPECT_FALSE(std::filesystem::exists("log/Requests_URL.log")) << "the logger never creates the file";
}

TEST_F(WebPageTest, IndexPageSendsEverythingToPlan) {
  // indexPage sends any path, the 404 target included, to /plan/ with a 302. It does this for any
  // method and logs nothing.
  for (const char* path : {"/", "/404Err", "/favicon.ico"}) {
    SCOPED_TRACE(path);
    http::ResponseWriter w = call(web::indexPage, path);
    EXPECT_EQ(w.status(), 302);
    EXPECT_EQ(w.header()["Location"], "/plan/");
  }
  EXPECT_EQ(call(web::indexPage, "/", "POST").status(), 302);
  EXPECT_EQ(urlLog(), "");
}

// The installation's own pages in site/html: every page parses and renders a whole document.
TEST(SitePagesTest, EveryPageOfTheInstallationRenders) {
  testsupport::TempWorkDir dir;
  testsupport::ConsoleCapture console;
  // TIMETABLE_SOURCE_DIR gives the source tree, and its site/html templates are copied into the
  // temporary working directory.
  std::filesystem::copy(std::string(TIMETABLE_SOURCE_DIR) + "/site/html", "html");
  dir.write("log/Requests_URL.log", "");
  const std::pair<Page, const char*> pages[] = {
      {web::planPage, "/plan/"},           {web::loginPage, "/auth/"},         {web::specialtyPage, "/specialty/"},
      {web::bellPage, "/bellschedule/"},   {web::schedulePage, "/schedule/"},  {web::apiPage, "/api/"},
      {web::subjectPage, "/subject/"},     {web::groupPage, "/group/"},        {web::groupCardPage, "/groupcard/"},
      {web::teacherCardPage, "/teachercard/"}, {web::teacherPage, "/teacher/"}, {web::classroomPage, "/classroom/"},
      {web::cyclePage, "/cycle/"},
  };
  for (const auto& [page, path] : pages) {
    SCOPED_TRACE(path);
    http::Request r;
    r.method = "GET";
    r.path = path;
    // The request is built by hand here, with its own remote address.
    r.remote_address = "127.0.0.1:1";
    http::ResponseWriter w;
    ASSERT_NO_THROW(page(w, r));
    EXPECT_EQ(w.status(), 200);
    EXPECT_TRUE(w.body().starts_with("<!DOCTYPE html>")) << w.body().substr(0, 80);
    EXPECT_NE(w.body().find("</html>"), std::string::npos);
    // No unrendered template action may be left in the page.
    EXPECT_EQ(w.body().find("{{"), std::string::npos);
  }
  std::string lines = console.text();
  // There are 13 pages, and each rendered page writes one console line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 13);
}

}  // namespace
