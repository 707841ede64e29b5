// What a handler writes its answer into. The server turns it into one HTTP response after
// the handler returns: status 200 unless set, and a sniffed Content-Type when the handler
// wrote a body without setting one.
#pragma once

#include <boost/beast/http/fields.hpp>

#include <string>
#include <string_view>

namespace http {

class ResponseWriter {
 public:
  boost::beast::http::fields& header() { return headers_; }
  const boost::beast::http::fields& header() const { return headers_; }

  // Sets the status; only the first call counts, as does writing a body first (200).
  void writeHeader(unsigned status);
  void write(std::string_view data);

  unsigned status() const { return status_ == 0 ? 200 : status_; }
  bool wroteHeader() const { return status_ != 0; }
  const std::string& body() const { return body_; }
  std::string& mutableBody() { return body_; }

 private:
  boost::beast::http::fields headers_;
  std::string body_;
  unsigned status_ = 0;
};

// Thrown by a handler to abandon its request: the server closes the connection without an
// answer and reports the client's address and the reason on standard error.
struct AbortHandler {
  std::string reason;
};

}  // namespace http
