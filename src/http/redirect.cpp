/*
 * Builds the service's redirect answer and the texts it needs. statusText gives the reason phrase
 * used as link text, and htmlEscape escapes the Location for the href attribute.
 * percentEncodeNonAscii makes the target fit a header value.
 */
#include "http/redirect.h"

namespace http {

std::string_view statusText(unsigned status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Request Entity Too Large";
    case 416: return "Requested Range Not Satisfiable";
    case 500: return "Internal Server Error";
    // For an unlisted status, the link text is empty.
    default: return "";
  }
}

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '"': out += "&#34;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

std::string percentEncodeNonAscii(std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // Only bytes from 0x80 up are encoded, so an existing "%" or space stays as is; UTF-8 "é" (C3
    // A9) becomes "%C3%A9".
    if (c >= 0x80) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void redirect(ResponseWriter& w, const Request& r, std::string_view target, unsigned status) {
  std::string location = percentEncodeNonAscii(target);
  w.header().set("Location", location);
  // This is checked before anything is set, so a handler that chose its own Content-Type gets
  // neither the HTML type nor the link body.
  bool hadType = w.header().find("Content-Type") != w.header().end();
  if (!hadType && (r.method == "GET" || r.method == "HEAD")) {
    w.header().set("Content-Type", "text/html; charset=utf-8");
  }
  w.writeHeader(status);
  // HEAD gets the type but no body; other methods get neither.
  if (!hadType && r.method == "GET") {
    w.write("<a href=\"" + htmlEscape(location) + "\">" + std::string(statusText(status)) + "</a>.\n\n");
  }
}

void notFound(ResponseWriter& w, const Request& r) { redirect(w, r, "/404Err", 404); }

}  // namespace http
