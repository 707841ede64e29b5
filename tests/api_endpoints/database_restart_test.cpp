// A database that stops and starts again while the service runs. It runs on a MariaDB
// instance of its own, on a free port, so stopping it disturbs no other test.
#include "endpoint_fixture.h"

#include "api/record.h"
#include "test_database.h"

#include <boost/asio/ip/tcp.hpp>

#include <unistd.h>

#include <filesystem>

namespace endpoints {
namespace {

// Binds a loopback acceptor to port 0 so the system picks an unused port, then reads that port
// back. The acceptor closes when the function returns, so the port is free but not held until the
// database starts on it.
unsigned freePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

class DatabaseRestartTest : public EndpointTest {
 protected:
  // This replaces the base suite setup: it makes a database instance of its own on port_, named
  // with the process id, rather than the shared test database.
  static void SetUpTestSuite() {
    port_ = freePort();
    testdb::freshDatabase("restart_" + std::to_string(::getpid()), port_);
  }
  // Stops the instance, then removes its data directory and lock file; errors land in ec, so a
  // path that is already gone throws nothing.
  static void TearDownTestSuite() {
    testdb::runScript("db_stop.sh", port_);
    std::error_code ec;
    std::filesystem::remove_all(std::string(TIMETABLE_SOURCE_DIR) + "/var/mariadb-" + std::to_string(port_), ec);
    std::filesystem::remove(std::string(TIMETABLE_SOURCE_DIR) + "/var/mariadb-" + std::to_string(port_) + ".lock", ec);
  }
  // Does the base SetUp's work without its check for the shared test database, which this suite
  // never creates.
  void SetUp() override {
    dir_ = std::make_unique<testsupport::TempWorkDir>();
    dir_->mkdir("log");
    clearOutput();
  }
  static unsigned port_;
};
unsigned DatabaseRestartTest::port_ = 0;

// Stores a teacher while the database is up, then stops it. While it is stopped, every route that
// needs it still answers with status 200 and an error envelope. After a restart, the same handler
// reads the old row again, with no reconnect step in the test.
TEST_F(DatabaseRestartTest, ServesAgainOnceTheDatabaseIsBack) {
  const std::string anna = line(R"({"ID":1,"Name":"Anna","IDClassroom":0,"Surname":"P","Patronymic":"I"})");
  expectCases(api::TeacherRoute, {
      {"POST", "/api/teacher/", R"({"Name":"Anna","Surname":"P","Patronymic":"I"})", result("added new teacher")},
      {"GET", "/api/teacher/1", "", anna},
  });

  // A fatal assertion, so the checks below never run against a database that did not actually
  // stop.
  ASSERT_EQ(testdb::runScript("db_stop.sh", port_), 0);
  expectCases(api::TeacherRoute, {
      {"GET", "/api/teacher/", "", error("database error")},
      {"GET", "/api/teacher/1", "", error("database error")},
      {"POST", "/api/teacher/", R"({"Name":"Ben"})", error("error add new teacher")},
      {"PATCH", "/api/teacher/", R"({"ID":1,"Name":"Ben"})", error("error update teacher")},
  });
  expectCases(api::SubjectRoute, {{"GET", "/api/subject/1", "", error("database error")}});
  expectCases(api::GroupRoute, {{"GET", "/api/group/", "", error("database error")}});

  ASSERT_EQ(testdb::runScript("db_start.sh", port_), 0);
  // The listing is built from anna without its line feed, followed by Ben with id 2. This shows
  // the POST rejected while the database was down stored nothing.
  expectCases(api::TeacherRoute, {
      {"GET", "/api/teacher/1", "", anna},
      {"POST", "/api/teacher/", R"({"Name":"Ben"})", result("added new teacher")},
      {"GET", "/api/teacher/", "", line("[" + anna.substr(0, anna.size() - 1) +
                                        R"(,{"ID":2,"Name":"Ben","IDClassroom":0,"Surname":"","Patronymic":""}])")},
  });
}

}  // namespace
}  // namespace endpoints
