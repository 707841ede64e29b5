/*
 * Sets up the endpoint test fixture. Each test suite creates a database named after the process id
 * and drops it at the end. Each test gets a new temporary working directory holding empty log
 * files and a new console capture. Tests call a route handler directly with a request built from
 * method, path and body, then compare the writer's status, Content-Type and body. The order per
 * test is SetUp, then the test's own seeding, then clearOutput, so seeding leaves nothing in the
 * console or the logs; clearOutput needs dir_ to exist already.
 */
#include "endpoint_fixture.h"

#include "api/management.h"
#include "test_database.h"
#include "test_request.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace endpoints {
namespace {

// Every test process gets a database of its own, so tests may run in parallel.
std::string g_database;

// getline drops each line feed, so "a\nb\n" gives two lines and an empty text gives none; a last
// line without a line feed is still counted.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

// The envelopes are built by plain concatenation with no escaping, so they match the service's
// output only for texts without quotes or characters the service escapes.
std::string error(const std::string& text) { return "{\"Error\":\"" + text + "\"}\n"; }
std::string result(const std::string& text) { return "{\"Result\":\"" + text + "\"}\n"; }

void EndpointTest::SetUpTestSuite() {
  g_database = testdb::freshDatabase("endpoints_" + std::to_string(::getpid()));
}

// Returns early when suite setup never recorded a database, so there is nothing to drop.
void EndpointTest::TearDownTestSuite() {
  if (g_database.empty()) return;
  try {
    testdb::exec("DROP DATABASE `" + g_database + "`");
  } catch (const std::exception&) {
    // A database that went away takes its test database with it; nothing to clean.
  }
  g_database.clear();
}

// A fatal assertion in SetUp stops the test before its body runs, so no test touches a database
// that failed to be created.
void EndpointTest::SetUp() {
  ASSERT_FALSE(g_database.empty()) << "no test database";
  dir_ = std::make_unique<testsupport::TempWorkDir>();
  dir_->mkdir("log");
  clearOutput();
}

void EndpointTest::TearDown() {
  console_.reset();
  dir_.reset();
}

// FAIL returns only from this function, not from its caller: emptyTables goes on to the next table
// after a failed TRUNCATE, but the test is already marked failed.
void EndpointTest::sql(const std::string& statement) {
  try {
    testdb::exec(statement);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
}

void EndpointTest::emptyTables(const std::vector<std::string>& tables) {
  for (const auto& t : tables) sql("TRUNCATE TABLE `" + t + "`");
}

Reply EndpointTest::call(Handler h, const std::string& method, const std::string& path,
                         const std::string& body) {
  http::Request r = testsupport::request(method, path);
  r.target = path;
  r.body = body;
  http::ResponseWriter w;
  h(w, r);
  Reply reply;
  reply.status = w.status();
  // When the handler sets no Content-Type, contentType stays empty, and the check in expectCases
  // then fails.
  auto it = w.header().find(boost::beast::http::field::content_type);
  if (it != w.header().end()) reply.contentType = std::string(it->value());
  reply.body = w.body();
  return reply;
}

void EndpointTest::expectCases(Handler h, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Every failure message inside the loop carries the method, path and body of the case that
    // produced it.
    SCOPED_TRACE(c.method + " " + c.path + (c.body.empty() ? "" : " with " + c.body));
    Reply reply = call(h, c.method, c.path, c.body);
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.contentType, "application/json");
    EXPECT_EQ(reply.body, c.expected);
  }
}

std::vector<std::string> EndpointTest::consoleLines() const { return splitLines(console()); }

// Counts lines, so each log entry is assumed to take exactly one line.
size_t EndpointTest::apiLogEntries() const { return splitLines(apiLog()).size(); }

// The old capture is released before the new one is made, so two captures are never alive at once;
// the three log files are then rewritten empty.
void EndpointTest::clearOutput() {
  console_.reset();
  console_ = std::make_unique<testsupport::ConsoleCapture>();
  // The loggers never create their files: they must exist, emptied, as after a start.
  for (const char* name : {"log/Requests_API.log", "log/Requests_URL.log", "log/error.log"}) {
    dir_->write(name, "");
  }
}

}  // namespace endpoints
