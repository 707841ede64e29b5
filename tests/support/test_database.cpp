/*
 * Prepares one MariaDB database per test suite and runs SQL in it through the C client.
 * createDatabase checks the suite name, connects to the server (starting it through a script when
 * the first attempt fails), takes a per-suite file lock, recreates the database, loads
 * db/schema.sql and then records the settings in currentSettings; freshDatabase also opens
 * settings::DB on them. exec and execFile open a new connection to the database named in
 * currentSettings on each call, so until createDatabase succeeds they reach the deployment's own
 * database.
 */
#include "test_database.h"

#include "settings/db.h"

#include <fcntl.h>
#include <mysql.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace testdb {
namespace {

// Starts as the process's deployment settings and is replaced only by a createDatabase that got
// through the schema; exec and current() read it.
settings::Deployment currentSettings = settings::deployment();

// Deleter that lets unique_ptr close a MYSQL handle with mysql_close, so early returns and
// exceptions never leave a connection open.
struct Closer {
  void operator()(MYSQL* conn) const { mysql_close(conn); }
};
using Connection = std::unique_ptr<MYSQL, Closer>;

// A connection as dbuser that may run several statements at once; `database` may be "".
Connection connect(const settings::Deployment& d, const std::string& database,
                   std::string* error) {
  Connection conn(mysql_init(nullptr));
  // TCP is forced so the host and port of the settings are used; the three-second timeout keeps
  // createDatabase's first probe short before it falls back to starting the server.
  unsigned timeout = 3;
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(conn.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_optionsv(conn.get(), MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(conn.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // CLIENT_MULTI_STATEMENTS lets one query string hold several ';'-separated statements, which
  // run() and the schema file depend on; an empty name selects no default database.
  if (!mysql_real_connect(conn.get(), d.dbHost.c_str(), d.dbUser.c_str(), d.dbPassword.c_str(),
                          database.empty() ? nullptr : database.c_str(), d.dbPort, nullptr,
                          CLIENT_MULTI_STATEMENTS)) {
    *error = mysql_error(conn.get());
    // The handle is still closed by the Connection's deleter as it goes out of scope.
    return nullptr;
  }
  return conn;
}

// mysql_next_result returns 0 while more results follow, -1 when done and a positive value on
// error; each stored result is freed, and a positive status is set to 1 so the next pass throws
// with the server's text and the first 200 characters of the SQL.
void run(MYSQL* conn, const std::string& sql) {
  int status = mysql_real_query(conn, sql.data(), sql.size());
  for (;;) {
    if (status != 0) throw std::runtime_error(std::string(mysql_error(conn)) + " in: " + sql.substr(0, 200));
    if (MYSQL_RES* result = mysql_store_result(conn)) mysql_free_result(result);
    status = mysql_next_result(conn);
    if (status == -1) return;
    if (status > 0) status = 1;
  }
}

// Paths are taken relative to TIMETABLE_SOURCE_DIR; a file that cannot be opened throws with the
// relative path.
std::string readSourceFile(const std::string& relativePath) {
  std::ifstream in(std::string(TIMETABLE_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relativePath);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Held for the life of the process, one per suite.
void lockSuite(const std::string& name) {
  // The set makes a repeat call for the same suite a no-op, since a second flock on a new
  // descriptor would block against this process's own lock; the mutex serialises threads.
  static std::mutex mutex;
  static std::set<std::string> held;
  std::lock_guard lock(mutex);
  if (held.count(name)) return;
  // LOCK_EX waits until any other process holding this suite's lock ends; the file is named after
  // the database, e.g. /tmp/timetable_test_teacher_api.lock.
  int fd = ::open(("/tmp/" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw std::runtime_error("cannot lock /tmp/" + name + ".lock");
  held.insert(name);  // the descriptor stays open until the process ends
}

}  // namespace

// Builds a line such as TIMETABLE_DB_PORT=3307 '<source>/scripts/db_start.sh' >&2 so the script's
// output goes to standard error; std::system returns the shell's wait status, 0 on success.
int runScript(const std::string& script, unsigned port) {
  std::string command;
  if (port != 0) command = "TIMETABLE_DB_PORT=" + std::to_string(port) + " ";
  command += "'" + std::string(TIMETABLE_SOURCE_DIR) + "/scripts/" + script + "' >&2";
  return std::system(command.c_str());
}

settings::Deployment createDatabase(const std::string& suite, unsigned port) {
  // Only a-z, 0-9 and _ are allowed because the name is pasted into backquoted SQL identifiers and
  // a /tmp file name.
  for (char c : suite) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
      throw std::runtime_error("test suite names are lower case letters, digits and _");
    }
  }
  settings::Deployment d = settings::deployment();
  if (port != 0) d.dbPort = port;
  d.dbName = "timetable_test_" + suite;

  std::string error;
  // No default database here, as the suite's database may not exist yet.
  Connection conn = connect(d, "", &error);
  if (!conn) {
    // A failed first connection is taken as a stopped server: the start script runs once, and a
    // second failure throws with the client's error.
    if (runScript("db_start.sh", port) != 0) throw std::runtime_error("scripts/db_start.sh failed");
    conn = connect(d, "", &error);
    if (!conn) throw std::runtime_error("cannot connect to the test database server: " + error);
  }
  // The lock comes before the drop, so a database another process is still using is never dropped.
  lockSuite(d.dbName);
  run(conn.get(), "DROP DATABASE IF EXISTS `" + d.dbName + "`; CREATE DATABASE `" + d.dbName +
                      "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci; USE `" + d.dbName +
                      "`");
  run(conn.get(), readSourceFile("db/schema.sql"));
  currentSettings = d;
  return d;
}

std::string freshDatabase(const std::string& suite, unsigned port) {
  settings::Deployment d = createDatabase(suite, port);
  // settings::DB.open reports failure as non-empty text, turned into an exception here.
  std::string error = settings::DB.open(d);
  if (!error.empty()) throw std::runtime_error("settings::DB.open: " + error);
  return d.dbName;
}

const settings::Deployment& current() { return currentSettings; }

void exec(const std::string& sql) {
  std::string error;
  Connection conn = connect(currentSettings, currentSettings.dbName, &error);
  if (!conn) throw std::runtime_error("cannot connect to the test database: " + error);
  run(conn.get(), sql);
}

void execFile(const std::string& relativePath) { exec(readSourceFile(relativePath)); }

}  // namespace testdb
