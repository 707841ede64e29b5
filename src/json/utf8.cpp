/*
 * Copies a string, replacing each byte that does not start a valid UTF-8 sequence with U+FFFD.
 */
#include "json/utf8.h"

namespace json {

std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = utf8SequenceLength(s, i);
    if (n == 0) {
      // Only the bad byte is consumed, so "\xE2\x80x" gives two U+FFFD and then "x".
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace json
