#include "test_server.h"

#include "api/management.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

// Beast looks field names up without regard to case; an absent field gives an empty string, so
// has() is needed to tell it from an empty value.
std::string Response::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : std::string(it->value());
}

bool Response::has(const std::string& name) const { return headers.find(name) != headers.end(); }

TestServer::TestServer(http::Handler handler) {
  server_ = std::make_unique<http::Server>(std::move(handler));
  // Port 0 lets the system choose a free port, so test processes running at once do not collide;
  // port() then gives the real one.
  std::string error = server_->listen("127.0.0.1", 0);
  if (!error.empty()) throw std::runtime_error(error);
  port_ = server_->port();
  // The lambda captures this, so the object must stay where it is while the thread runs.
  thread_ = std::thread([this] { server_->serve(); });
}

TestServer::~TestServer() {
  server_->close();
  // Wake the blocking accept so serve() sees the closed acceptor.
  try {
    asio::io_context io;
    tcp::socket s(io);
    boost::system::error_code ec;
    // The error-code overload keeps a refused connection from throwing; the surrounding try covers
    // the rest of the setup.
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ec);
  } catch (...) {
  }
  if (thread_.joinable()) thread_.join();
}

Response TestServer::request(const std::string& method, const std::string& target,
                             const std::vector<std::pair<std::string, std::string>>& headers,
                             const std::string& body) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
  bhttp::request<bhttp::string_body> req;
  req.method_string(method);
  req.target(target);
  req.version(11);
  req.set(bhttp::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.set(name, value);
  // A body is framed whenever it is non-empty, and always for POST, PUT and PATCH so that an empty
  // one still carries Content-Length: 0; GET and DELETE without a body send no length.
  if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
    req.body() = body;
    req.prepare_payload();
  }
  bhttp::write(socket, req);

  boost::beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  // Raises the parser's body limit to 64 MiB so large replies are read whole.
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD reply states a length but sends no body; skip(true) keeps the parser from waiting for
  // those bytes.
  if (method == "HEAD") parser.skip(true);
  bhttp::read(socket, buffer, parser);
  Response out;
  auto& res = parser.get();
  out.status = res.result_int();
  out.headers = res.base();
  out.body = res.body();
  // Errors from shutdown are ignored, the response having already been read.
  boost::system::error_code ec;
  socket.shutdown(tcp::socket::shutdown_both, ec);
  return out;
}

// Each poll that finds data appends one recv chunk; the loop ends on a poll timeout or error, or
// when recv returns 0 (closed) or fails. A server that keeps the connection open therefore makes
// this take timeoutMs after its last byte.
std::string TestServer::raw(const std::string& bytes, int timeoutMs) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
  asio::write(socket, asio::buffer(bytes));
  std::string out;
  int fd = socket.native_handle();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) break;
    char chunk[4096];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
  }
  return out;
}

// The temporary file is unlinked right after mkstemp so it disappears once fd_ is closed; the
// logger's old descriptor is kept for the destructor.
ConsoleCapture::ConsoleCapture() {
  char name[] = "/tmp/console-XXXXXX";
  fd_ = ::mkstemp(name);
  ::unlink(name);
  previous_ = api::consoleFd();
  api::setConsoleFd(fd_);
}

ConsoleCapture::~ConsoleCapture() {
  api::setConsoleFd(previous_);
  ::close(fd_);
}

// pread from offset 0 reads everything written so far without moving the file position the logger
// appends at, so text() can be called repeatedly.
std::string ConsoleCapture::text() const {
  std::string out;
  char chunk[4096];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(fd_, chunk, sizeof chunk, offset);
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
    offset += n;
  }
  return out;
}

TempWorkDir::TempWorkDir() {
  char name[] = "/tmp/timetable-test-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so name holds the created path afterwards.
  if (!::mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
  path_ = name;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// Error-code overloads keep the destructor from throwing; the old working directory is restored
// before the tree it was inside is removed.
TempWorkDir::~TempWorkDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempWorkDir::write(const std::string& relative, const std::string& content) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement; an
  // existing file is overwritten.
  std::ofstream(p, std::ios::binary) << content;
}

// A missing file yields an empty string rather than an error.
std::string TempWorkDir::read(const std::string& relative) const {
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TempWorkDir::mkdir(const std::string& relative) const {
  std::filesystem::create_directories(std::filesystem::path(path_) / relative);
}

}  // namespace testsupport
