// The timetable server: opens the database, prepares the logs, registers the routes and
// serves HTTP on port 80 until the listener fails.
#include "api/management.h"
#include "http/server.h"
#include "routes.h"
#include "settings/db.h"
#include "settings/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Creates or empties a log file; the loggers later open it per entry and never create it.
bool prepareLog(const char* path) {
  int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void printLine(const std::string& text) { api::writeConsoleLine({text}); }

uint16_t listenPort() {
  // The service answers on port 80; tests and benchmarks may move it.
  if (const char* port = std::getenv("TIMETABLE_HTTP_PORT"); port && *port) return static_cast<uint16_t>(std::atoi(port));
  return 80;
}

}  // namespace

int main() {
  // A console or client that goes away must not end the process.
  std::signal(SIGPIPE, SIG_IGN);

  const settings::Deployment& deployment = settings::deployment();
  if (std::string error = settings::DB.open(deployment); !error.empty()) printLine(error);

  http::ServeMux mux;
  server::registerStaticRoute(mux);

  if (!prepareLog("log/Requests_API.log")) {
    printLine("api log file not created");
    return 1;
  }
  const std::string t = api::time24(api::localNow());
  api::writeConsoleLine({"[", t, "]", "API log file can be found at log/Requests_API.log"});
  if (!prepareLog("log/Requests_URL.log")) {
    printLine("url log file not created");
    return 1;
  }
  api::writeConsoleLine({"[", t, "]", "URL log file can be found at log/Requests_URL.log"});
  if (!prepareLog("log/error.log")) {
    printLine("Error log file not created");
    return 1;
  }
  api::writeConsoleLine({"[", t, "]", "Error log file can be found at log/error.log"});

  server::registerRoutes(mux);
  api::PrintConsole("Server is listening");

  http::Server server([&mux](http::ResponseWriter& w, const http::Request& r) { mux.serve(w, r); });
  // All interfaces: dual-stack where the host has IPv6, else IPv4 alone.
  std::string error = server.listen("::", listenPort());
  if (!error.empty() && error.find("family") != std::string::npos) error = server.listen("0.0.0.0", listenPort());
  if (!error.empty()) {
    printLine(error);
    return 1;
  }
  server.serve();
  return 1;  // the listener failed
}
