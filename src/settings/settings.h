// Deployment settings, read once from the environment at start.
#pragma once

#include <string>

namespace settings {

struct Deployment {
  std::string dbHost = "127.0.0.1";
  std::string dbPassword;  // never printed
  std::string kanbanUrl = "http://localhost:8080";
  unsigned dbPort = 3306;
  std::string dbUser = "dbuser";
  std::string dbName = "Schedule";
};

// TIMETABLE_DB_HOST, TIMETABLE_DB_PASSWORD, TIMETABLE_KANBAN_URL, with the defaults above.
// Tests may also set TIMETABLE_DB_PORT and TIMETABLE_DB_NAME (a second local instance, a
// test database); a deployment leaves them unset.
const Deployment& deployment();

}  // namespace settings
