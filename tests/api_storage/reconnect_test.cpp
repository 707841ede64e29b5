// The pool survives a database that is down at start and one that restarts while the pool
// holds idle connections, without opening it again. Runs its own MariaDB instance on a port
// of its own, so stopping it never disturbs the suites that run at the same time.
#include "api/storage.h"
#include "settings/db.h"
#include "support/test_database.h"
#include "support/test_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kPort = 3317;

// Keep this suite to one test: CTest runs each test in a process of its own, and a second
// test's teardown would stop the server under the first.
class Reconnect : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { testdb::runScript("db_stop.sh", kPort); }
};

// Ends every session of dbuser on the test database but the killer's own, as a server does
// with a killed session or a wait timeout.
void killIdleSessions() {
  testdb::exec(
      "BEGIN NOT ATOMIC "
      "  FOR s IN (SELECT id FROM information_schema.processlist "
      "            WHERE user = 'dbuser' AND id <> CONNECTION_ID() AND db = DATABASE()) DO "
      "    KILL CONNECTION s.id; "
      "  END FOR; "
      "END");
}

// Counts the statements sent while it lives.
class SentStatements {
 public:
  SentStatements() {
    api::setStatementObserver([this](const std::string& sql) {
      std::lock_guard lock(mutex_);
      sent_.push_back(sql);
    });
  }
  ~SentStatements() { api::setStatementObserver(nullptr); }
  size_t count(const std::string& sql) {
    std::lock_guard lock(mutex_);
    return std::count(sent_.begin(), sent_.end(), sql);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> sent_;
};

api::Building building(const std::string& address) {
  api::Building b;
  b.Address = address;
  return b;
}

TEST_F(Reconnect, DownAtStartThenRestartedWhileInUse) {
  const settings::Deployment d = testdb::createDatabase("reconnect", kPort);
  ASSERT_EQ(testdb::runScript("db_stop.sh", kPort), 0);

  // Down at start: open reports the client's error and the pool stays usable.
  const std::string openError = settings::DB.open(d);
  EXPECT_THAT(openError, ::testing::HasSubstr("Can't connect"));
  {
    testsupport::ConsoleCapture console;
    api::Building b = building("down");
    api::DbStatus status = api::Insert(b);
    EXPECT_FALSE(status);
    EXPECT_EQ(b.ID, 0u);
    EXPECT_THAT(console.text(), ::testing::HasSubstr("Can't connect"));
  }

  // Back up: the next statement connects by itself.
  ASSERT_EQ(testdb::runScript("db_start.sh", kPort), 0);
  api::Building first = building("Садовая, 12");
  ASSERT_TRUE(api::Insert(first));
  EXPECT_EQ(first.ID, 1u);

  // Leave several idle connections in the pool, then restart the server under them.
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([] {
      api::Building b;
      for (int k = 0; k < 5; ++k) api::FirstByKey(b, 1);
    });
  }
  for (auto& t : readers) t.join();
  ASSERT_EQ(testdb::runScript("db_stop.sh", kPort), 0);
  ASSERT_EQ(testdb::runScript("db_start.sh", kPort), 0);

  // The dead idle connections are dropped and the statements go through: the first one
  // failed on a dead idle connection and was sent again on a new one.
  testsupport::ConsoleCapture console;
  SentStatements sent;
  std::vector<api::Building> all;
  api::DbStatus status = api::ListAll(all);
  ASSERT_TRUE(status) << status.error;
  EXPECT_EQ(sent.count("SELECT * FROM `building`"), 2u);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Address, "Садовая, 12");

  api::Building second = building("Лесная, 3");
  ASSERT_TRUE(api::Insert(second));
  EXPECT_EQ(second.ID, 2u);
  api::Building changes;
  changes.Address = "Лесная, 5";
  ASSERT_TRUE(api::UpdateFromRecord(second, changes));
  api::Building read;
  ASSERT_TRUE(api::FirstByKey(read, 2));
  EXPECT_EQ(read.Address, "Лесная, 5");
  EXPECT_EQ(console.text(), "");
}

// A connection that the server ends while it is idle (a killed session, a wait timeout) is
// replaced the same way.
TEST(IdleConnection, KilledByTheServer) {
  testdb::freshDatabase("reconnect_kill");
  api::Building b = building("x");
  ASSERT_TRUE(api::Insert(b));
  killIdleSessions();  // the pool holds one idle connection
  testsupport::ConsoleCapture console;
  SentStatements sent;
  api::Building read;
  api::DbStatus status = api::FirstByKey(read, b.ID);
  ASSERT_TRUE(status) << status.error;
  EXPECT_EQ(sent.count("SELECT * FROM `building` WHERE (`building`.`id` = 1) ORDER BY "
                       "`building`.`id` ASC LIMIT 1"),
            2u);
  EXPECT_EQ(read.Address, "x");
  EXPECT_EQ(console.text(), "");
}

// A kept statement whose connection the server ended while it was idle: the execute fails on
// the dead connection, nothing ran, so it is sent again on a new connection and prepared there.
TEST(IdleConnection, KilledUnderAKeptStatement) {
  testdb::freshDatabase("reconnect_kept");
  api::Building b = building("y");
  ASSERT_TRUE(api::Insert(b));
  std::vector<api::Building> all;
  ASSERT_TRUE(api::ListAll(all));  // now kept on the pool's one idle connection
  killIdleSessions();
  testsupport::ConsoleCapture console;
  SentStatements sent;
  const uint64_t before = api::statementsPrepared();
  all.clear();
  api::DbStatus status = api::ListAll(all);
  ASSERT_TRUE(status) << status.error;
  EXPECT_EQ(sent.count("SELECT * FROM `building`"), 2u);
  EXPECT_EQ(api::statementsPrepared() - before, 1u);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Address, "y");
  EXPECT_EQ(console.text(), "");
}

}  // namespace
