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

}  // namespace

LogWrite appendLogEntry(const char* path, std::string_view entry) {
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return LogWrite::NotOpened;
  bool written = writeAll(fd, entry);
  ::close(fd);
  return written ? LogWrite::Written : LogWrite::WriteFailed;
}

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
  // Every request writes a few lines: each thread builds them in a buffer of its own, kept
  // from line to line instead of allocated for each.
  thread_local std::string line;
  line.clear();
  bool first = true;
  for (std::string_view item : items) {
    if (!first) line += ' ';
    first = false;
    line += item;
  }
  line += '\n';
  writeAll(consoleFd(), line);  // console errors are ignored
}

void appendRequestEntry(const char* path, std::string_view entry, std::string_view t24, std::string_view openFailure) {
  LogWrite result = appendLogEntry(path, entry);
  if (result == LogWrite::NotOpened) writeConsoleLine({"[", t24, "]", openFailure});
  if (result != LogWrite::Written) writeConsoleLine({"[", t24, "]", "Error writing to log file"});
}

void showAPIRequest(const http::Request& r) {
  const std::tm now = localNow();
  const std::string t24 = time24(now);
  writeConsoleLine({"[", t24, "] ", color::Green, r.method, color::Reset, " request from ", r.remote_address,
                    " to ", r.path});
  thread_local std::string entry;  // as the console line's buffer
  entry.clear();
  entry.append("[").append(time12(now)).append("] ").append(r.method).append(" request from ");
  entry.append(r.remote_address).append(" to ").append(r.path).append("\n");
  appendRequestEntry("./log/Requests_API.log", entry, t24, "Error writing to API log file");
}

void showError(const http::Request&, std::string_view error) {
  const std::string t24 = time24(localNow());
  auto consoleLine = [&] { writeConsoleLine({"[", t24, "] ", color::Red, "Error:", color::Reset, error}); };
  consoleLine();
  std::string entry = "[" + t24 + "] Error:";
  entry += error;
  // A missing file or a failed write shows the console line a second time.
  if (appendLogEntry("./log/error.log", entry) != LogWrite::Written) consoleLine();
}

void PrintConsole(std::string_view message) {
  writeConsoleLine({"[", time24(localNow()), "] ", message});
}

void printError(std::string_view error) {
  std::string item = "[";
  item += time24(localNow());
  item += "] Error:";
  item += error;
  writeConsoleLine({item});
}

}  // namespace api
