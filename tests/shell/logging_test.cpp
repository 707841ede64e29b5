/*
 * Tests api logging. time24 and time12 format the hour and minute, and showAPIRequest writes a
 * coloured console line plus a plain 12-hour entry to log/Requests_API.log. showError appends
 * entries to log/error.log with no newline between them. Missing log files are reported on the
 * console and are not created. Lines from many threads must stay whole. FixedClock pins the
 * loggers' clock through api::setClock so the times are predictable, and LoggingTest prepares the
 * log files before each test.
 */
#include "api/management.h"
#include "test_request.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

namespace {

using testsupport::request;

using testsupport::ConsoleCapture;
using testsupport::TempWorkDir;

// Only the hour and minute are set; every other tm field stays zero.
std::tm at(int hour, int minute) {
  std::tm t{};
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// Fixes the loggers' clock for the life of the object.
struct FixedClock {
  // Every logger call made while this object lives sees the given time.
  explicit FixedClock(int hour, int minute) {
    api::setClock([hour, minute] { return at(hour, minute); });
  }
  // Passing nullptr hands the clock back to the loggers' default.
  ~FixedClock() { api::setClock(nullptr); }
};

TEST(LogTime, TwentyFourAndTwelveHourForms) {
  const struct {
    int h, m;
    const char *t24, *t12;
  } cases[] = {{14, 5, "14:05", "2:05PM"}, {9, 5, "09:05", "9:05AM"}, {0, 30, "00:30", "12:30AM"},
               {12, 0, "12:00", "12:00PM"}, {23, 59, "23:59", "11:59PM"}};
  // The cases cover midnight (0 → 12AM), noon (12 → 12PM) and a leading zero in the 24-hour form
  // only.
  for (const auto& c : cases) {
    EXPECT_EQ(api::time24(at(c.h, c.m)), c.t24);
    EXPECT_EQ(api::time12(at(c.h, c.m)), c.t12);
  }
}

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.mkdir("log");
    // The files start empty because the loggers append to files that already exist and never
    // create them.
    for (const char* f : {"log/Requests_API.log", "log/Requests_URL.log", "log/error.log"}) dir.write(f, "");
  }
  TempWorkDir dir;
};

TEST_F(LoggingTest, ApiRequestLineAndEntry) {
  FixedClock clock(14, 5);
  ConsoleCapture console;
  api::showAPIRequest(request("GET", "/api/teacher/"));
  EXPECT_EQ(console.text(), "[ 14:05 ]  \x1b[32m GET \x1b[0m  request from  10.0.0.7:51234  to  /api/teacher/\n");
  EXPECT_EQ(dir.read("log/Requests_API.log"), "[2:05PM] GET request from 10.0.0.7:51234 to /api/teacher/\n");
}

TEST_F(LoggingTest, HalfPastMidnightAndUnusualMethods) {
  FixedClock clock(0, 30);
  ConsoleCapture console;
  api::showAPIRequest(request("UPDATE", "/api/a b/"));
  EXPECT_EQ(console.text(), "[ 00:30 ]  \x1b[32m UPDATE \x1b[0m  request from  10.0.0.7:51234  to  /api/a b/\n");
  EXPECT_EQ(dir.read("log/Requests_API.log"), "[12:30AM] UPDATE request from 10.0.0.7:51234 to /api/a b/\n");
}

// Each clock lives in its own scope, so the two entries carry different times. The file holds them
// back to back with no separator, while the console puts one per line.
TEST_F(LoggingTest, ErrorEntriesFollowEachOtherOnOneLine) {
  ConsoleCapture console;
  {
    FixedClock clock(14, 5);
    api::showError(request("POST", "/x"), "EOF");
  }
  {
    FixedClock clock(14, 7);
    api::showError(request("POST", "/x"), "EOF");
  }
  EXPECT_EQ(dir.read("log/error.log"), "[14:05] Error:EOF[14:07] Error:EOF");
  EXPECT_EQ(console.text(),
            "[ 14:05 ]  \x1b[31m Error: \x1b[0m EOF\n"
            "[ 14:07 ]  \x1b[31m Error: \x1b[0m EOF\n");
}

TEST_F(LoggingTest, MissingFilesAreReportedAndNeverCreated) {
  FixedClock clock(14, 5);
  // Removing the files makes both writes fail, and the expected console text fixes the order of
  // the request line, the two write-failure notices and the error lines.
  std::remove("log/Requests_API.log");
  std::remove("log/error.log");
  ConsoleCapture console;
  api::showAPIRequest(request("GET", "/api/teacher/"));
  api::showError(request("GET", "/x"), "EOF");
  EXPECT_EQ(console.text(),
            "[ 14:05 ]  \x1b[32m GET \x1b[0m  request from  10.0.0.7:51234  to  /api/teacher/\n"
            "[ 14:05 ] Error writing to API log file\n"
            "[ 14:05 ] Error writing to log file\n"
            "[ 14:05 ]  \x1b[31m Error: \x1b[0m EOF\n"
            "[ 14:05 ]  \x1b[31m Error: \x1b[0m EOF\n");
  // The failed writes must not leave new files behind.
  EXPECT_FALSE(std::ifstream("log/Requests_API.log").good());
  EXPECT_FALSE(std::ifstream("log/error.log").good());
}

TEST_F(LoggingTest, ConsoleOnlyRoutines) {
  FixedClock clock(14, 5);
  ConsoleCapture console;
  api::PrintConsole("Server is listening");
  // printError uses the compact "[14:05]" stamp with no colours and writes to no file.
  api::printError("open tokens.json: no such file or directory");
  EXPECT_EQ(console.text(),
            "[ 14:05 ]  Server is listening\n"
            "[14:05] Error:open tokens.json: no such file or directory\n");
}

// There are 16 threads with 200 requests each. Every thread's path ends in its own letter repeated
// 50+t times, so any line broken by another thread's output shows up as a mixed or wrong-length
// run.
TEST_F(LoggingTest, ConcurrentLinesAndEntriesStayWhole) {
  FixedClock clock(14, 5);
  ConsoleCapture console;
  constexpr int kThreads = 16, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      std::string path = "/api/teacher/" + std::string(50 + t, 'a' + t);
      for (int i = 0; i < kEach; ++i) api::showAPIRequest(request("GET", path));
    });
  }
  for (auto& th : threads) th.join();

  // Checks that each line has the prefix, then the middle, then "/api/teacher/", then a run of one
  // letter. The run's length must match its letter: for example, thread 3 writes 'd' 53 times. The
  // checker also counts that all 3200 lines arrived.
  auto checkLines = [&](const std::string& text, const std::string& prefix, const std::string& middle) {
    size_t lines = 0, start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      ASSERT_NE(end, std::string::npos);
      std::string line = text.substr(start, end - start);
      ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
      size_t at = line.find(middle);
      ASSERT_NE(at, std::string::npos) << line;
      std::string tail = line.substr(at + middle.size());
      ASSERT_EQ(tail.rfind("/api/teacher/", 0), 0u) << line;
      // 13 is the length of "/api/teacher/".
      std::string run = tail.substr(13);
      ASSERT_FALSE(run.empty());
      ASSERT_EQ(run, std::string(run.size(), run[0])) << line;
      ASSERT_EQ(run.size(), 50u + (run[0] - 'a')) << line;
      ++lines;
      start = end + 1;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kEach));
  };
  checkLines(console.text(), "[ 14:05 ]  \x1b[32m GET \x1b[0m  request from  ", "  to  ");
  checkLines(dir.read("log/Requests_API.log"), "[2:05PM] GET request from ", " to ");
}

}  // namespace
