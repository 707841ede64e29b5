// What every records API endpoint test needs: a fresh database with the schema loaded, a
// working directory holding the three log files, the console captured, and a way to call a
// route's handler with a request and look at the reply.
#pragma once

#include "api/handlers.h"
#include "api/storage.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace endpoints {

using Handler = void (*)(http::ResponseWriter&, const http::Request&);

struct Reply {
  unsigned status = 0;
  std::string contentType;
  std::string body;
};

// One row of a dispatch table: the request and the exact body expected with status 200.
struct Case {
  std::string method;
  std::string path;
  std::string body;
  std::string expected;
};

// Reply bodies as the service writes them, line feed included.
std::string error(const std::string& text);
std::string result(const std::string& text);
inline std::string line(const std::string& json) { return json + "\n"; }

class EndpointTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs SQL on the test database; fails the test when it fails.
  static void sql(const std::string& statement);
  // Empties the given tables (ids start again at 1).
  static void emptyTables(const std::vector<std::string>& tables);

  Reply call(Handler h, const std::string& method, const std::string& path, const std::string& body = "");
  // Runs every case against `h`: status 200, Content-Type application/json, the exact body.
  void expectCases(Handler h, const std::vector<Case>& cases);

  std::string console() const { return console_->text(); }
  std::string apiLog() const { return dir_->read("log/Requests_API.log"); }
  std::string errorLog() const { return dir_->read("log/error.log"); }
  // Lines of the captured console; bare lines (no time) are those the handlers print.
  std::vector<std::string> consoleLines() const;
  size_t apiLogEntries() const;
  // Forgets what the console and the logs hold so far.
  void clearOutput();

  std::unique_ptr<testsupport::TempWorkDir> dir_;
  std::unique_ptr<testsupport::ConsoleCapture> console_;
};

// Stores the records under their own ids, through the storage layer.
template <class T>
void store(std::vector<T> records) {
  for (T& r : records) ASSERT_TRUE(api::Insert(r).ok);
}

// The stored record with the id, through the storage layer; all zero when there is none.
template <class T>
T stored(uint64_t id) {
  T record;
  EXPECT_TRUE(api::FirstByKey(record, id).ok);
  return record;
}

}  // namespace endpoints
