// UTF-8 checks shared by everything that writes texts out: the JSON text form, the records'
// stored texts and the workbook's cells. A byte that does not start a valid sequence
// becomes U+FFFD everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace json {

// The length of the valid UTF-8 sequence at s[i] (1 for an ASCII byte), or 0 when the byte
// does not start one: overlong forms, surrogates and code points beyond U+10FFFF are invalid.
// Inline: the JSON writer calls it for every byte above ASCII.
inline std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const auto cont = [&](std::size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
    if (c == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogates
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xF0 && byte(i + 1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && byte(i + 1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// s with each byte that does not start a valid sequence replaced by U+FFFD.
std::string validUtf8(std::string_view s);

}  // namespace json
