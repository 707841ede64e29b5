/*
 * Runs a blocking HTTP/1.1 server on Asio and Beast. serve accepts sockets and starts a detached
 * thread for each; the thread's descriptor sits in connections_ so the destructor can shut the
 * socket and wait for the thread. serveConnection reads one request at a time and builds a Request
 * for the handler. It then writes the ResponseWriter back with Date, a sniffed Content-Type and
 * Content-Length added. A request that cannot be read or parsed gets a short plain answer, and the
 * connection closes.
 */
#include "http/server.h"

#include "http/redirect.h"
#include "http/sniff.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

// Gives the IMF-fixdate form in UTC; 0 becomes "Thu, 01 Jan 1970 00:00:00 GMT". gmtime_r keeps
// each call on its own tm.
std::string formatDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return std::string(buf, n);
}

namespace {

// The Date header changes once a second; each thread keeps its last value.
const std::string& currentDate() {
  // Being thread_local, the cache needs no lock; a first call always formats, because cachedSecond
  // starts at 0.
  thread_local std::time_t cachedSecond = 0;
  thread_local std::string cached;
  std::time_t now = std::time(nullptr);
  if (now != cachedSecond) {
    cachedSecond = now;
    cached = formatDate(now);
  }
  return cached;
}

std::string addressOf(const tcp::socket& socket) {
  boost::system::error_code ec;
  tcp::endpoint ep = socket.remote_endpoint(ec);
  if (ec) return "unknown";
  auto address = ep.address();
  if (address.is_v6()) {
    auto v6 = address.to_v6();
    // The dual-stack listener reports IPv4 clients as ::ffff:a.b.c.d, which is turned back into a
    // plain "a.b.c.d:port".
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string() + ":" + std::to_string(ep.port());
    return "[" + address.to_string() + "]:" + std::to_string(ep.port());
  }
  return address.to_string() + ":" + std::to_string(ep.port());
}

// 1xx, 204 and 304 answers carry no body.
bool bodyAllowed(unsigned status) { return !(status < 200 || status == 204 || status == 304); }

// The short plain answers for requests that never reach a handler; the connection closes.
void writeErrorAndClose(tcp::socket& socket, unsigned status) {
  // For 413 the status line and the body are both "413 Request Entity Too Large", and
  // Content-Length counts that text.
  std::string text = std::to_string(status) + " " + std::string(statusText(status));
  std::string response = "HTTP/1.1 " + text +
                         "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(text.size()) + "\r\n\r\n" + text;
  boost::system::error_code ec;
  asio::write(socket, asio::buffer(response), ec);
  socket.shutdown(tcp::socket::shutdown_both, ec);
}

bool isParseError(const boost::system::error_code& ec) {
  // An error counts as a parse error when it is in Beast's HTTP category, but not when the stream
  // ended or the client stopped mid-message, which is a closed connection.
  return ec.category() == bhttp::make_error_code(bhttp::error::bad_method).category() &&
         ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message;
}

}  // namespace

std::string Server::listen(const std::string& address, uint16_t port) {
  boost::system::error_code ec;
  auto ip = asio::ip::make_address(address, ec);
  if (ec) return "listen tcp " + address + ": " + ec.message();
  tcp::endpoint endpoint(ip, port);
  // IPv6 addresses are bracketed in the message, e.g. "listen tcp [::]:8080: ".
  std::string where = "listen tcp " + (ip.is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(port) + ": ";
  acceptor_.open(endpoint.protocol(), ec);
  if (ec) return where + ec.message();
  acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  // With v6_only off, one IPv6 socket also takes IPv4 clients; a failure here is ignored.
  if (ip.is_v6()) acceptor_.set_option(asio::ip::v6_only(false), ec);
  acceptor_.bind(endpoint, ec);
  if (ec) return where + "bind: " + ec.message();
  acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return where + ec.message();
  return "";
}

uint16_t Server::port() const {
  boost::system::error_code ec;
  // Lets a caller that listened on port 0 learn the port that was chosen.
  return acceptor_.local_endpoint(ec).port();
}

Server::~Server() {
  close();
  std::unique_lock lock(connectionsMutex_);
  // Shutting a socket wakes its thread out of a blocking read; each thread erases its descriptor
  // and notifies, and the wait ends when the set is empty.
  for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
  connectionsDone_.wait(lock, [this] { return connections_.empty(); });
}

void Server::close() {
  boost::system::error_code ec;
  acceptor_.close(ec);
}

void Server::serve() {
  // After repeated failures the wait grows 5, 10, 20 ... 640 ms, then stays at 1000 ms.
  auto backoff = std::chrono::milliseconds(5);
  for (;;) {
    tcp::socket socket(io_);
    boost::system::error_code ec;
    acceptor_.accept(socket, ec);
    if (ec) {
      // close() makes accept fail with the acceptor closed, which is how serve returns.
      if (!acceptor_.is_open()) return;
      // Out of descriptors or memory, an aborted handshake: wait a little and go on.
      if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
          ec == asio::error::no_memory || ec == asio::error::connection_aborted || ec == asio::error::interrupted) {
        std::this_thread::sleep_for(backoff);
        backoff = std::min(backoff * 2, std::chrono::milliseconds(1000));
        continue;
      }
      return;
    }
    backoff = std::chrono::milliseconds(5);
    // Turns off Nagle's algorithm, so small responses are sent at once.
    socket.set_option(tcp::no_delay(true), ec);
    auto connection = std::make_unique<tcp::socket>(std::move(socket));
    // The descriptor is taken before the socket moves into the thread, so the set can be updated
    // without touching the socket.
    const int fd = connection->native_handle();
    {
      std::lock_guard lock(connectionsMutex_);
      connections_.insert(fd);
    }
    std::thread([this, fd, connection = std::move(connection)]() mutable {
      serveConnection(*connection);
      connection.reset();  // the socket is gone before the server may be destroyed
      std::lock_guard lock(connectionsMutex_);
      connections_.erase(fd);
      connectionsDone_.notify_all();
    }).detach();
  }
}

void Server::serveConnection(tcp::socket& socket) {
  const std::string remote = addressOf(socket);
  beast::flat_buffer buffer;
  boost::system::error_code ec;
  for (;;) {
    bhttp::request_parser<bhttp::string_body> parser;
    // Each request gets a fresh parser, since a parser reads one message. The buffer lives across
    // requests so bytes of a pipelined next request are kept. Headers are capped at 1 MiB.
    parser.header_limit(1 << 20);
    parser.body_limit(kBodyLimit);

    bhttp::read_header(socket, buffer, parser, ec);
    // When is_done is already true after the header, there is no body to wait for.
    if (!ec && !parser.is_done()) {
      // A client that waits for "100 Continue" before sending its body gets it.
      auto expect = parser.get()[bhttp::field::expect];
      if (beast::iequals(expect, "100-continue")) {
        bhttp::response<bhttp::empty_body> cont{bhttp::status::continue_, parser.get().version()};
        bhttp::write(socket, cont, ec);
      }
      if (!ec) bhttp::read(socket, buffer, parser, ec);
    }
    if (ec == bhttp::error::body_limit) return writeErrorAndClose(socket, 413);
    if (ec == bhttp::error::header_limit) return writeErrorAndClose(socket, 431);
    if (ec) {
      if (isParseError(ec)) writeErrorAndClose(socket, 400);
      return;  // end of stream, reset, or a malformed request answered above
    }

    auto& message = parser.get();
    Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    request.version = message.version();
    // A target that is neither origin-, absolute-, asterisk- nor authority-form gets a 400 and
    // ends the connection.
    if (!parseTarget(request.target, request.path, request.query) || request.method.empty()) {
      return writeErrorAndClose(socket, 400);
    }
    for (const auto& field : message) request.headers.insert(field.name_string(), field.value());
    request.body = std::move(message.body());
    request.remote_address = remote;
    // Taken from the parsed message: HTTP/1.1 keeps the connection unless it says close, and
    // HTTP/1.0 keeps it only if it asks.
    const bool keepAlive = message.keep_alive();

    ResponseWriter writer;
    try {
      handler_(writer, request);
    } catch (const AbortHandler& abort) {
      std::string report = "http: aborted serving " + remote + ": " + abort.reason + "\n";
      std::fwrite(report.data(), 1, report.size(), stderr);
      socket.shutdown(tcp::socket::shutdown_both, ec);
      return;
    } catch (const std::exception& e) {
      std::string report = "http: panic serving " + remote + ": " + e.what() + "\n";
      std::fwrite(report.data(), 1, report.size(), stderr);
      socket.shutdown(tcp::socket::shutdown_both, ec);
      return;
    }

    bhttp::response<bhttp::string_body> response;
    // The handler's headers become the response's fields as they are, before Date and the computed
    // fields are added.
    static_cast<bhttp::fields&>(response) = std::move(writer.header());
    response.result(writer.status());
    response.version(request.version);
    response.set(bhttp::field::date, currentDate());
    const unsigned status = writer.status();
    std::string& body = writer.mutableBody();
    // Example: a 304 whose handler wrote a body loses the body and any Content-Length.
    if (bodyAllowed(status)) {
      if (!body.empty() && response.find(bhttp::field::content_type) == response.end()) {
        response.set(bhttp::field::content_type, detectContentType(body));
      }
      // An empty body still gets "Content-Length: 0", so a kept-alive client knows where the
      // response ends.
      response.content_length(body.size());
    } else {
      body.clear();
      response.erase(bhttp::field::content_length);
    }
    response.keep_alive(keepAlive);
    if (request.method == "HEAD") {
      // HEAD: the headers a GET would get, no body.
      response.body().clear();
      bhttp::response_serializer<bhttp::string_body> serializer{response};
      bhttp::write_header(socket, serializer, ec);
    } else {
      response.body() = std::move(body);
      bhttp::write(socket, response, ec);
    }
    // After a write error or a non-keep-alive request, only the send side is shut, so the client
    // sees the end of the response.
    if (ec || !keepAlive) {
      socket.shutdown(tcp::socket::shutdown_send, ec);
      return;
    }
  }
}

}  // namespace http
