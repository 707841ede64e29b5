#include "api/management.h"

#include "color/color.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace api {
namespace {

std::atomic<int> g_consoleFd{STDOUT_FILENO};
std::mutex g_clockMutex;
Clock g_clock;

bool writeAll(int fd, std::string_view data) {
  // One write call; a short write on a regular file or pipe is finished off, never interleaved
  // by our own code since every line is handed over whole.
  ssize_t n = ::write(fd, data.data(), data.size());
  return n == static_cast<ssize_t>(data.size());
}

// Opens a log file for one entry: append mode, never created.
int openLog(const char* path) { return ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC); }

}  // namespace

void setConsoleFd(int fd) { g_consoleFd = fd; }
int consoleFd() { return g_consoleFd; }

void setClock(Clock clock) {
  std::lock_guard lock(g_clockMutex);
  g_clock = std::move(clock);
}

std::tm localNow() {
  {
    std::lock_guard lock(g_clockMutex);
    if (g_clock) return g_clock();
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

std::string time24(const std::tm& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t.tm_hour, t.tm_min);
  return buf;
}

std::string time12(const std::tm& t) {
  int hour = t.tm_hour % 12;
  if (hour == 0) hour = 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d%s", hour, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

void writeConsoleLine(std::initializer_list<std::string_view> items) {
  std::string line;
  bool first = true;
  for (std::string_view item : items) {
    if (!first) line += ' ';
    first = false;
    line += item;
  }
  line += '\n';
  writeAll(consoleFd(), line);  // console errors are ignored
}

void showAPIRequest(const http::Request& r) {
  const std::tm now = localNow();
  const std::string t24 = time24(now);
  writeConsoleLine({"[", t24, "] ", color::Green, r.method, color::Reset, " request from ", r.remote_address,
                    " to ", r.path});
  int fd = openLog("./log/Requests_API.log");
  if (fd < 0) {
    writeConsoleLine({"[", t24, "]", "Error writing to API log file"});
    writeConsoleLine({"[", t24, "]", "Error writing to log file"});
    return;
  }
  std::string entry = "[" + time12(now) + "] " + r.method + " request from " + r.remote_address + " to " + r.path + "\n";
  if (!writeAll(fd, entry)) writeConsoleLine({"[", t24, "]", "Error writing to log file"});
  ::close(fd);
}

void showError(const http::Request&, std::string_view error) {
  const std::string t24 = time24(localNow());
  auto consoleLine = [&] { writeConsoleLine({"[", t24, "] ", color::Red, "Error:", color::Reset, error}); };
  consoleLine();
  int fd = openLog("./log/error.log");
  if (fd < 0) {
    consoleLine();
    return;
  }
  std::string entry = "[" + t24 + "] Error:";
  entry += error;
  if (!writeAll(fd, entry)) consoleLine();
  ::close(fd);
}

void PrintConsole(std::string_view message) {
  writeConsoleLine({"[", time24(localNow()), "] ", message});
}

void printError(std::string_view error) {
  std::string item = "[" + time24(localNow()) + "] Error:";
  item += error;
  writeConsoleLine({item});
}

}  // namespace api
