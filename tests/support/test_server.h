// An in-process server on an ephemeral port, and a small client for it.
#pragma once

#include "http/handler.h"
#include "http/mux.h"
#include "http/server.h"

#include <boost/beast/http/fields.hpp>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct Response {
  unsigned status = 0;
  boost::beast::http::fields headers;
  std::string body;
  std::string header(const std::string& name) const;
  bool has(const std::string& name) const;
};

class TestServer {
 public:
  // Serves the given handler.
  explicit TestServer(http::Handler handler);
  // Serves the service's own route table (all 42 routes), as main builds it.
  static std::unique_ptr<TestServer> withRoutes();
  ~TestServer();

  uint16_t port() const { return port_; }
  // One request on a fresh connection.
  Response request(const std::string& method, const std::string& target,
                   const std::vector<std::pair<std::string, std::string>>& headers = {},
                   const std::string& body = "");
  Response get(const std::string& target) { return request("GET", target); }
  // Sends raw bytes and returns everything the server sent until it closed the connection
  // (or until `timeoutMs` passed without data).
  std::string raw(const std::string& bytes, int timeoutMs = 2000);

 private:
  http::ServeMux mux_;
  std::unique_ptr<http::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
};

// Standard output of the loggers redirected into a temporary file while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  std::string text() const;

 private:
  int fd_ = -1;
  int previous_ = 1;
};

// A temporary directory made the working directory while it lives.
class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();
  const std::string& path() const { return path_; }
  void write(const std::string& relative, const std::string& content) const;
  std::string read(const std::string& relative) const;
  void mkdir(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace testsupport
