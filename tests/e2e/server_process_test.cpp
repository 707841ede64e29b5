// Starts the real server binary in a temporary working directory and talks to it.
#include "test_server.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A free TCP port on the loopback interface.
uint16_t freePort() {
  // Binding to port 0 lets the system choose an unused port. The acceptor closes on return, so the
  // port is only very likely, not certainly, still free when the server binds it.
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

// The server binary running in `dir`, its standard output and error collected in files.
class ServerProcess {
 public:
  // The parent only records the child's pid. The child changes into dir, redirects its output,
  // sets the environment and replaces itself with the server binary.
  ServerProcess(const fs::path& dir, uint16_t port, std::vector<std::string> env = {}) : dir_(dir) {
    pid_ = ::fork();
    if (pid_ == 0) {
      // _exit leaves the child without running destructors or exit handlers copied from the test
      // process by fork.
      if (::chdir(dir.c_str()) != 0) _exit(127);
      // The names are relative, so after chdir both files land in dir, where read() looks for
      // them.
      FILE* out = std::freopen("stdout.txt", "w", stdout);
      FILE* err = std::freopen("stderr.txt", "w", stderr);
      (void)out;
      (void)err;
      ::setenv("TIMETABLE_HTTP_PORT", std::to_string(port).c_str(), 1);
      // putenv keeps the pointer instead of copying the text. The strings in env stay alive
      // because the child never returns from this scope before exec replaces it.
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      std::string binary = std::string(TIMETABLE_BINARY_DIR) + "/timetable-server";
      ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ServerProcess() { stop(); }

  // Waits for the process to end by itself; returns its exit status or -1 on timeout.
  int waitExit(std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // Kills and reaps the child. The pid_ guard makes repeated calls, including the one in the
  // destructor, do nothing.
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  std::string output() const { return read("stdout.txt"); }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Waits until the console shows `text`.
  bool waitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// A copy of the installation in site/ in a fresh temporary directory.
fs::path makeSiteCopy(bool withLog = true) {
  // mkdtemp overwrites the XXXXXX in place, so the template must be a writable array.
  char name[] = "/tmp/timetable-e2e-XXXXXX";
  fs::path dir = ::mkdtemp(name);
  fs::path site = fs::path(TIMETABLE_SOURCE_DIR) / "site";
  // Only these entries are copied. output/ starts empty, and log/ can be left out so the server's
  // start without it can be tested.
  for (const char* entry : {"html", "static", "input", "tokens.json", "models.txt"}) {
    fs::copy(site / entry, dir / entry, fs::copy_options::recursive);
  }
  fs::create_directories(dir / "output");
  if (withLog) fs::create_directories(dir / "log");
  return dir;
}

// Sends one request to the real process.
testsupport::Response get(uint16_t port, const std::string& target) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
  boost::asio::write(socket, boost::asio::buffer(request));
  std::string raw;
  boost::system::error_code ec;
  char chunk[8192];
  for (;;) {
    size_t n = socket.read_some(boost::asio::buffer(chunk), ec);
    if (ec) break;
    raw.append(chunk, n);
  }
  testsupport::Response r;
  size_t space = raw.find(' ');
  // The status is taken from the three characters after the first space of the status line.
  if (space != std::string::npos) r.status = static_cast<unsigned>(std::stoi(raw.substr(space + 1, 3)));
  size_t end = raw.find("\r\n\r\n");
  if (end != std::string::npos) {
    std::string head = raw.substr(0, end);
    r.body = raw.substr(end + 4);
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t colon = line.find(':');
      // The value starts two characters after the colon, so one space after the colon is taken for
      // granted.
      if (colon != std::string::npos) r.headers.set(line.substr(0, colon), line.substr(colon + 2));
    }
  }
  return r;
}

TEST(ServerProcess, StartsPreparesLogsAndServesPages) {
  fs::path dir = makeSiteCopy();
  // The server must truncate the URL log at start, so this old line must be gone below.
  std::ofstream(dir / "log" / "Requests_URL.log") << "entry of the previous run\n";
  uint16_t port = freePort();
  ServerProcess server(dir, port);
  ASSERT_TRUE(server.waitFor("Server is listening")) << server.output();

  // The three "can be found at" lines share one time stamp, then the ready line.
  std::string out = server.output();
  size_t api = out.find("] API log file can be found at log/Requests_API.log\n");
  size_t url = out.find("] URL log file can be found at log/Requests_URL.log\n");
  size_t err = out.find("] Error log file can be found at log/error.log\n");
  size_t ready = out.find("]  Server is listening\n");
  ASSERT_NE(api, std::string::npos) << out;
  EXPECT_LT(api, url);
  EXPECT_LT(url, err);
  EXPECT_LT(err, ready);
  // The back-reference \1 forces all three "can be found at" lines to carry the same HH:MM.
  EXPECT_TRUE(std::regex_search(out, std::regex(
      "\\[ (\\d\\d:\\d\\d) \\] API log file can be found at log/Requests_API.log\n"
      "\\[ \\1 \\] URL log file can be found at log/Requests_URL.log\n"
      "\\[ \\1 \\] Error log file can be found at log/error.log\n"
      "\\[ \\d\\d:\\d\\d \\]  Server is listening\n")))
      << out;

  // Give the listener a moment after the ready line, which comes before the socket opens.
  testsupport::Response page;
  // Up to 100 tries, 50 ms apart, give the listener about five seconds to accept.
  for (int i = 0; i < 100; ++i) {
    try {
      page = get(port, "/plan/");
      break;
    } catch (const std::exception&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  EXPECT_EQ(page.status, 200u);
  EXPECT_EQ(page.headers["Content-Type"], "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("<html"), std::string::npos);
  // The root path answers with a redirect whose Location is /plan/.
  EXPECT_EQ(get(port, "/").headers["Location"], "/plan/");
  EXPECT_EQ(get(port, "/static/css/style.css").status, 200u);

  std::string urlLog = server.read("log/Requests_URL.log");
  EXPECT_EQ(urlLog.find("previous run"), std::string::npos);
  EXPECT_NE(urlLog.find("] Request from 127.0.0.1:"), std::string::npos) << urlLog;
  EXPECT_NE(urlLog.find(" to /plan/\n"), std::string::npos) << urlLog;
  server.stop();
  fs::remove_all(dir);
}

TEST(ServerProcess, StartsWhileTheDatabaseIsUnreachable) {
  fs::path dir = makeSiteCopy();
  uint16_t port = freePort();
  // Nothing listens on this loopback address, so the connection is refused at once.
  ServerProcess server(dir, port, {"TIMETABLE_DB_HOST=127.0.0.254"});
  ASSERT_TRUE(server.waitFor("Server is listening")) << server.output();
  std::string out = server.output();
  size_t api = out.find("API log file can be found");
  ASSERT_NE(api, std::string::npos);
  // The first output line is the database client's own error, printed before the log lines, and
  // the server still reaches its ready line.
  std::string first = out.substr(0, out.find('\n'));
  EXPECT_NE(first.find("127.0.0.254"), std::string::npos) << out;  // the client's own error text
  EXPECT_EQ(first.find('['), std::string::npos) << out;            // no time, no colour
  fs::remove_all(dir);
}

TEST(ServerProcess, MissingLogDirectoryEndsWithStatusOne) {
  fs::path dir = makeSiteCopy(/*withLog=*/false);
  ServerProcess server(dir, freePort());
  // Without log/ the server prints its message and exits with status 1 without ever listening.
  EXPECT_EQ(server.waitExit(), 1);
  EXPECT_EQ(server.output().find("api log file not created\n") != std::string::npos, true) << server.output();
  EXPECT_EQ(server.output().find("Server is listening"), std::string::npos);
  fs::remove_all(dir);
}

TEST(ServerProcess, PortInUseNamesTheReasonAndEndsWithStatusOne) {
  fs::path dir = makeSiteCopy();
  boost::asio::io_context io;
  // Holding the port on all interfaces makes the server's bind fail. The ready line is expected
  // first, then "Address already in use" after it, and exit status 1.
  boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::make_address("0.0.0.0"), 0});
  uint16_t port = holder.local_endpoint().port();
  ServerProcess server(dir, port);
  EXPECT_EQ(server.waitExit(), 1);
  std::string out = server.output();
  size_t ready = out.find("]  Server is listening\n");
  ASSERT_NE(ready, std::string::npos) << out;
  EXPECT_NE(out.find("Address already in use\n", ready), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
