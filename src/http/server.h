// The HTTP/1.1 server: one thread per connection, keep-alive, HEAD, Date, and a 400, 413 or
// a closed connection for what a handler cannot be given.
#pragma once

#include "http/handler.h"

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <string>

namespace http {

class Server {
 public:
  explicit Server(Handler handler) : handler_(std::move(handler)) {}

  // Opens the listening socket; returns "" on success, else the reason.
  std::string listen(const std::string& address, uint16_t port);
  uint16_t port() const;
  // Accepts until the listener fails. Never returns otherwise.
  void serve();
  // Closes the listener (tests); serve() then returns.
  void close();

  static constexpr size_t kBodyLimit = 16 * 1024 * 1024;

 private:
  void serveConnection(boost::asio::ip::tcp::socket socket);

  Handler handler_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_{io_};
};

// Turns a filled ResponseWriter into the bytes of one response (used by the server and tests).
std::string formatDate(std::time_t t);

}  // namespace http
