/*
 * Tests three small web handlers inside a temporary working directory: the token probe page, the
 * models file download and the kanban redirect. Each test builds a request with
 * testsupport::request, calls the handler directly with a ResponseWriter, and checks the status,
 * headers, body and any captured console output.
 */
#include "auxiliary.h"
#include "test_request.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::request;

using testsupport::ConsoleCapture;
using testsupport::TempWorkDir;

// The probe reports its verdict only on the console. It answers 200 with an empty body whatever
// the method and whether or not the token matches the "abc" entry in tokens.json.
TEST(TokenProbe, PrintsTheVerdictAndAnswersEmpty) {
  TempWorkDir dir;
  dir.write("tokens.json", R"([{"Name":"ops","Token":"abc"}])");
  const struct {
    const char* method;
    const char* authorization;
    const char* line;
  } cases[] = {
      {"GET", "Bearer abc", "Access granted\n"},
      {"POST", "Bearer abc", "Access granted\n"},
      {"GET", nullptr, "Access denied\n"},
      {"GET", "Bearer abd", "Access denied\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    http::Request r = request(c.method, "/test/anything");
    // A null authorization leaves the header absent, which is the "Access denied" case.
    if (c.authorization) r.headers.set("Authorization", c.authorization);
    http::ResponseWriter w;
    web::testPage(w, r);
    EXPECT_EQ(console.text(), c.line);
    EXPECT_EQ(w.status(), 200u);
    EXPECT_EQ(w.body(), "");
  }
}

TEST(ModelsDownload, AttachmentAndMissingFile) {
  TempWorkDir dir;
  dir.write("models.txt", "model-a\nmodel-b\n");
  http::ResponseWriter w;
  web::downloadModels(w, request("GET", "/api/modelsDownload"));
  EXPECT_EQ(w.status(), 200u);
  EXPECT_EQ(w.body(), "model-a\nmodel-b\n");
  EXPECT_EQ(w.header()["Content-Disposition"], "attachment; filename=\"models.txt\"");
  EXPECT_EQ(w.header()["Content-Type"], "text/plain; charset=utf-8");
  EXPECT_FALSE(w.header()["Last-Modified"].empty());

  // Once models.txt is removed the handler answers 404, but it still sets the attachment header.
  std::remove("models.txt");
  http::ResponseWriter missing;
  web::downloadModels(missing, request("GET", "/api/modelsDownload"));
  EXPECT_EQ(missing.status(), 404u);
  EXPECT_EQ(missing.header()["Content-Disposition"], "attachment; filename=\"models.txt\"");
}

TEST(KanbanRedirect, GoesToTheConfiguredAddressWithoutPathOrQuery) {
  http::Request r = request("GET", "/wekan");
  r.query = "board=1";
  http::ResponseWriter w;
  web::wekanRedirect(w, r);
  EXPECT_EQ(w.status(), 301u);
  // The expected Location is TIMETABLE_KANBAN_URL when that variable is set, and localhost:8080
  // otherwise. The "board=1" query and the /wekan path do not appear in it.
  const char* configured = std::getenv("TIMETABLE_KANBAN_URL");
  EXPECT_EQ(w.header()["Location"], configured ? configured : "http://localhost:8080");
}

}  // namespace
