/*
 * Builds the deployment settings on the first call of deployment(), taking environment variables
 * over the struct's defaults. A variable that is set replaces its default even when it is empty;
 * dbUser is never read from the environment.
 */
#include "settings/settings.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace settings {
namespace {

std::string envOr(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : fallback;
}

Deployment readDeployment() {
  Deployment d;
  d.dbHost = envOr("TIMETABLE_DB_HOST", d.dbHost);
  d.dbPassword = envOr("TIMETABLE_DB_PASSWORD", "");
  d.kanbanUrl = envOr("TIMETABLE_KANBAN_URL", d.kanbanUrl);
  // For tests only: a second database instance and the per-suite test databases.
  if (const char* port = std::getenv("TIMETABLE_DB_PORT")) {
    std::string_view text(port);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A port is taken only when the whole text is a number in 1..65535. '3307x', '0' or '70000'
    // all keep 3306.
    if (ec == std::errc() && end == text.data() + text.size() && value > 0 && value < 65536) {
      d.dbPort = value;
    }
  }
  d.dbName = envOr("TIMETABLE_DB_NAME", d.dbName);
  return d;
}

}  // namespace

const Deployment& deployment() {
  // A function-local static is initialised once, so environment changes after the first call are
  // not seen.
  static const Deployment d = readDeployment();
  return d;
}

}  // namespace settings
