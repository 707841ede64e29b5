#include "json/json_text.h"

#include "json/utf8.h"

namespace json {
namespace {

const char kHex[] = "0123456789abcdef";

void appendEscape(std::string& out, unsigned code) {
  out += "\\u";
  out += kHex[(code >> 12) & 0xF];
  out += kHex[(code >> 8) & 0xF];
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
}

// ASCII bytes written as they are: printable, not a quote, backslash or HTML-special byte.
constexpr bool isPlainAscii(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

void appendAsciiEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    default: appendEscape(out, c);  // other control bytes and <, >, &
  }
}

bool isLineSeparator(std::string_view s, size_t i, size_t len) {
  return len == 3 && static_cast<unsigned char>(s[i]) == 0xE2 &&
         static_cast<unsigned char>(s[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9);
}

}  // namespace

void appendString(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  // Bytes that stay as they are are copied in runs, not one by one.
  size_t run = 0;
  size_t i = 0;
  auto flush = [&] { out.append(s.data() + run, i - run); };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (!isPlainAscii(c)) {
        flush();
        appendAsciiEscape(out, c);
        run = i + 1;
      }
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF && i + 1 < s.size() &&
        (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      i += 2;  // a two-byte letter (Cyrillic, say): always valid, never escaped
      continue;
    }
    size_t len = utf8SequenceLength(s, i);
    if (len == 0) {
      flush();
      out += "\\ufffd";  // U+FFFD for each byte that does not start a valid sequence
      run = ++i;
    } else if (isLineSeparator(s, i, len)) {
      flush();
      appendEscape(out, static_cast<unsigned char>(s[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
      run = i += len;
    } else {
      i += len;
    }
  }
  flush();
  out += '"';
}

std::string quote(std::string_view s) {
  std::string out;
  appendString(out, s);
  return out;
}

}  // namespace json
