// A fresh database per test suite on the local MariaDB, for every test that touches storage.
//
//   static void SetUpTestSuite() { testdb::freshDatabase("teacher_api"); }
//   testdb::exec("INSERT INTO `teacher` (`name`) VALUES ('Kowl')");
//
// The database `timetable_test_<suite>` is dropped, created and given the tables of
// db/schema.sql, and settings::DB is pointed at it. When MariaDB does not answer, it is
// started through scripts/db_start.sh (which also creates dbuser). TIMETABLE_DB_PORT and
// TIMETABLE_DB_PASSWORD are honoured as by the server.
#pragma once

#include "settings/settings.h"

#include <string>

namespace testdb {

// Returns the database's name; throws std::runtime_error when it cannot be prepared.
// `port` 0 means the port of settings::deployment(). CTest runs every test case in a
// process of its own, several at once: a process holds a lock on its suite's database
// (a file in /tmp) until it ends, so two processes never share one.
std::string freshDatabase(const std::string& suite, unsigned port = 0);

// The same without pointing settings::DB at it: returns the settings that reach it.
settings::Deployment createDatabase(const std::string& suite, unsigned port = 0);

// Runs SQL (one or more statements separated by ';') in the current test database as dbuser.
// Throws std::runtime_error with the database's text on failure.
void exec(const std::string& sql);
// The same for a file of the source tree, e.g. "db/demo.sql".
void execFile(const std::string& relativePath);

// The settings that point at the current test database.
const settings::Deployment& current();

// Runs scripts/db_start.sh or scripts/db_stop.sh for the given port (0: the default one);
// returns the script's exit status.
int runScript(const std::string& script, unsigned port = 0);

}  // namespace testdb
