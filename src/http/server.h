// The HTTP/1.1 server: one thread per connection, keep-alive, HEAD, Date, and a 400, 413 or
// a closed connection for what a handler cannot be given.
#pragma once

#include "http/handler.h"

#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace http {

class Server {
 public:
  explicit Server(Handler handler) : handler_(std::move(handler)) {}
  // Closes the listener, ends the live connections and waits for their threads.
  ~Server();

  // Opens the listening socket; returns "" on success, else the reason.
  std::string listen(const std::string& address, uint16_t port);
  uint16_t port() const;
  // Accepts until the listener fails. Never returns otherwise.
  void serve();
  // Closes the listener (tests); serve() then returns at its next accept.
  void close();

  static constexpr size_t kBodyLimit = 16 * 1024 * 1024;

 private:
  void serveConnection(boost::asio::ip::tcp::socket& socket);

  Handler handler_;
  // Live connections, so the destructor can end them and wait: their sockets belong to io_.
  std::mutex connectionsMutex_;
  std::condition_variable connectionsDone_;
  std::set<int> connections_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_{io_};
};

// Turns a filled ResponseWriter into the bytes of one response (used by the server and tests).
std::string formatDate(std::time_t t);

}  // namespace http
