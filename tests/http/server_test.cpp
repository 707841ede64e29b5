/*
 * Exercises the HTTP server end to end through TestServer, which runs one handler and accepts
 * either formed requests (get, request) or raw bytes (raw). One echoHandler answers differently by
 * path, covering sniffed and explicit content types, an empty body, repeated status writes, an
 * aborting handler and an echo of the request fields. The tests pin down Content-Length and Date
 * headers, HEAD without a body, pipelined keep-alive, 400 for malformed input, 413 for an
 * oversized declared length, and 100 Continue. They also check that the server keeps serving after
 * each failure. StderrCapture redirects descriptor 2 so that the abort report can be read back.
 */
#include "test_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

using testsupport::TestServer;

// A handler whose answer depends on the path, so one server covers the cases.
void echoHandler(http::ResponseWriter& w, const http::Request& r) {
  // /json writes without a type so the server has to sniff one, /typed sets its own type, and
  // /empty writes nothing at all.
  if (r.path == "/html") w.write("<!DOCTYPE html><html><body>hi</body></html>");
  else if (r.path == "/json") w.write("{\"ID\":1}\n");
  else if (r.path == "/empty") return;
  else if (r.path == "/typed") {
    w.header().set("Content-Type", "application/json");
    w.write("{}");
  } else if (r.path == "/status") {
    w.writeHeader(201);
    w.writeHeader(500);  // only the first status counts
  } else if (r.path == "/abort") {
    // The server drops the connection without a response and writes the reason, together with the
    // client address, to standard error, as the abort test checks.
    throw http::AbortHandler{"can't load hmtl files"};
  } else if (r.path == "/echo") {
    // rfind at position 0 is a prefix test. Loopback clients print as "local", so the output does
    // not depend on the client's port.
    w.write(r.method + " " + r.path + "?" + r.query + " " + r.body + " from " +
            (r.remote_address.rfind("127.0.0.1:", 0) == 0 ? "local" : r.remote_address));
  }
}

TEST(Server, StatusAndSniffedContentType) {
  TestServer server(echoHandler);
  auto html = server.get("/html");
  EXPECT_EQ(html.status, 200u);
  EXPECT_EQ(html.header("Content-Type"), "text/html; charset=utf-8");
  // Content-Length matches the written body, and the server adds the Date header itself.
  EXPECT_EQ(html.header("Content-Length"), std::to_string(html.body.size()));
  EXPECT_FALSE(html.header("Date").empty());
  // JSON text has no signature of its own, so it falls back to plain text.
  EXPECT_EQ(server.get("/json").header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(server.get("/typed").header("Content-Type"), "application/json");
  auto empty = server.get("/empty");
  EXPECT_EQ(empty.status, 200u);
  // With no body there is nothing to sniff, so no Content-Type is sent and Content-Length is "0".
  EXPECT_FALSE(empty.has("Content-Type"));
  EXPECT_EQ(empty.header("Content-Length"), "0");
  EXPECT_EQ(server.get("/status").status, 201u);
}

TEST(Server, RequestFieldsReachTheHandler) {
  TestServer server(echoHandler);
  auto r = server.request("PATCH", "/echo?a=%20b", {}, "body");
  EXPECT_EQ(r.body, "PATCH /echo?a=%20b body from local");
  // The path is percent-decoded, the query is not.
  EXPECT_EQ(server.get("/%65cho?q=1").body, "GET /echo?q=1  from local");
}

TEST(Server, HeadSendsTheHeadersOfGetWithoutBody) {
  TestServer server(echoHandler);
  auto head = server.request("HEAD", "/html");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.body, "");
  // HEAD must report the Content-Length that a GET of the same path produces, which here is taken
  // from a separate GET.
  EXPECT_EQ(head.header("Content-Length"), std::to_string(server.get("/html").body.size()));
  EXPECT_EQ(head.header("Content-Type"), "text/html; charset=utf-8");
}

TEST(Server, KeepAliveServesRequestsOneAfterAnother) {
  TestServer server(echoHandler);
  // Both requests arrive in one write. The first stays on the connection by the HTTP/1.1 default
  // and the second asks to close, so the connection ends after the second reply.
  std::string replies = server.raw(
      "GET /json HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_NE(replies.find("{\"ID\":1}"), std::string::npos);
  EXPECT_NE(replies.find("<!DOCTYPE html>"), std::string::npos);
  // HTTP/1.0 without keep-alive closes after one answer.
  std::string old = server.raw("GET /json HTTP/1.0\r\n\r\n");
  // The status line repeats the request's HTTP/1.0 version.
  EXPECT_EQ(old.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
}

TEST(Server, MalformedAndOversizedRequests) {
  TestServer server(echoHandler);
  // In order: no valid request line, a header line without a colon, an invalid percent escape in
  // the path, and a non-numeric Content-Length.
  const char* malformed[] = {
      "GARBAGE\r\n\r\n",
      "GET /x HTTP/1.1\r\nHost x\r\n\r\n",
      "GET /%zz HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /x HTTP/1.1\r\nContent-Length: abc\r\n\r\n",
  };
  for (const char* bytes : malformed) {
    std::string reply = server.raw(bytes);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << bytes << " -> " << reply;
  }
  // The server rejects the request on the declared length alone and never waits for the 999999999
  // bytes that will not arrive.
  std::string big = server.raw("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999\r\n\r\nabc");
  EXPECT_EQ(big.rfind("HTTP/1.1 413 ", 0), 0u) << big;
  // The server goes on.
  EXPECT_EQ(server.get("/json").status, 200u);
}

TEST(Server, ExpectContinueGetsTheBodyRead) {
  TestServer server(echoHandler);
  std::string reply = server.raw(
      "POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody");
  // The interim 100 Continue comes first, then the final answer echoing the body. The query is
  // empty, so "?" is followed directly by a space.
  EXPECT_EQ(reply.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
  EXPECT_NE(reply.find("POST /echo? body"), std::string::npos);
}

// Standard error redirected into a temporary file while it lives.
class StderrCapture {
 public:
  // Stdio is flushed first so that earlier output does not land in the capture. The file is
  // unlinked at once, so it vanishes when fd_ closes. The original descriptor 2 is kept in saved_
  // for the destructor.
  StderrCapture() {
    std::fflush(stderr);
    char name[] = "/tmp/stderr-XXXXXX";
    fd_ = ::mkstemp(name);
    ::unlink(name);
    saved_ = ::dup(2);
    ::dup2(fd_, 2);
  }
  // Stderr is restored before the descriptors are closed.
  ~StderrCapture() {
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(fd_);
  }
  std::string text() const {
    char buf[4096];
    // pread reads from offset 0 without moving the file position. At most 4096 bytes come back,
    // and a failed read gives an empty string.
    ssize_t n = ::pread(fd_, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }

 private:
  int fd_;
  int saved_;
};

TEST(Server, AbortClosesTheConnectionWithoutAnswerAndReports) {
  TestServer server(echoHandler);
  std::string report;
  {
    StderrCapture capture;
    // An empty reply means the connection closed without any status line.
    EXPECT_EQ(server.raw("GET /abort HTTP/1.1\r\nHost: x\r\n\r\n"), "");
    // The report is read before the capture's destructor restores stderr.
    report = capture.text();
  }
  // The report must carry the client's loopback address and the abort reason.
  EXPECT_NE(report.find("127.0.0.1:"), std::string::npos) << report;
  EXPECT_NE(report.find("can't load hmtl files"), std::string::npos) << report;
  EXPECT_EQ(server.get("/json").status, 200u);
}

}  // namespace
