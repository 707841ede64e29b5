// Content sniffing after the WHATWG MIME sniffing rules, on at most the first 512 bytes.
#include "http/sniff.h"

#include <array>

namespace http {
namespace {

bool isWhitespace(unsigned char c) { return c == '\t' || c == '\n' || c == '\x0c' || c == '\r' || c == ' '; }
bool isTagTerminator(unsigned char c) { return c == ' ' || c == '>'; }

std::string_view skipWhitespace(std::string_view data) {
  size_t i = 0;
  while (i < data.size() && isWhitespace(static_cast<unsigned char>(data[i]))) ++i;
  return data.substr(i);
}

// An HTML tag signature: case-insensitive, after leading white space, then a space or '>'.
bool matchesHtml(std::string_view data, std::string_view tag) {
  data = skipWhitespace(data);
  // The tag needs one more byte after it for the terminator.
  if (data.size() < tag.size() + 1) return false;
  for (size_t i = 0; i < tag.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    unsigned char t = static_cast<unsigned char>(tag[i]);
    // Clearing bit 0x20 upper-cases a lowercase ASCII letter, so "<html>" matches "<HTML";
    // non-letter tag bytes such as "!" and "-" must match exactly.
    if (t >= 'A' && t <= 'Z') c &= 0xDF;  // upper-case the letter positions only
    if (c != t) return false;
  }
  return isTagTerminator(static_cast<unsigned char>(data[tag.size()]));
}

bool startsWith(std::string_view data, std::string_view prefix) { return data.substr(0, prefix.size()) == prefix; }

// "RIFF" + 4 bytes of size + a four-byte form type.
bool riff(std::string_view data, std::string_view form) {
  // form may be longer than the four bytes at offset 8: "WEBPVP" compares offsets 8 to 13, and a
  // short input simply fails.
  return data.size() >= 12 && startsWith(data, "RIFF") && data.substr(8, form.size()) == form;
}

bool isMp4(std::string_view data) {
  if (data.size() < 12) return false;
  // The first box's size, read big-endian from bytes 0 to 3.
  uint32_t boxSize = (static_cast<unsigned char>(data[0]) << 24) | (static_cast<unsigned char>(data[1]) << 16) |
                     (static_cast<unsigned char>(data[2]) << 8) | static_cast<unsigned char>(data[3]);
  // The box must be a multiple of 4 and lie fully inside the data.
  if (boxSize % 4 != 0 || data.size() < boxSize) return false;
  if (data.substr(4, 4) != "ftyp") return false;
  // The major brand is at offset 8 and the compatible brands follow from 16 in steps of 4; a
  // 24-byte box checks offsets 8, 16 and 20 for a brand starting "mp4".
  for (size_t st = 8; st < boxSize; st += 4) {
    if (st == 12) continue;  // the minor version
    if (data.substr(st, 3) == "mp4") return true;
  }
  return false;
}

bool hasBinaryByte(std::string_view data) {
  for (unsigned char c : data) {
    // Control bytes count as binary except TAB, LF, FF, CR and 0x1B; bytes from 0x20 up, including
    // those from 0x80 up, count as text.
    if (c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F)) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 17> kHtmlTags = {
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
    "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};

struct Exact {
  std::string_view prefix;
  const char* type;
};

// Entries are compared byte for byte as prefixes, in order, and the first match wins.
constexpr std::array<Exact, 24> kExactSignatures = {{
    {"%PDF-", "application/pdf"},
    {"%!PS-Adobe-", "application/postscript"},
    {std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
    {std::string_view("\x00\x00\x02\x00", 4), "image/x-icon"},
    {"BM", "image/bmp"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"\x89PNG\x0D\x0A\x1A\x0A", "image/png"},
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"ID3", "audio/mpeg"},
    {std::string_view("OggS\x00", 5), "application/ogg"},
    {std::string_view("MThd\x00\x00\x00\x06", 8), "audio/midi"},
    {"\x1A\x45\xDF\xA3", "video/webm"},
    {"wOFF", "font/woff"},
    {"wOF2", "font/woff2"},
    {"OTTO", "font/otf"},
    {std::string_view("\x00\x01\x00\x00", 4), "font/ttf"},
    {"ttcf", "font/collection"},
    {"\x1F\x8B\x08", "application/x-gzip"},
    {"PK\x03\x04", "application/zip"},
    {std::string_view("Rar!\x1A\x07\x00", 7), "application/x-rar-compressed"},
    {std::string_view("Rar!\x1A\x07\x01\x00", 8), "application/x-rar-compressed"},
    {std::string_view("\x00\x61\x73\x6D", 4), "application/wasm"},
    {"\xEF\xBB\xBF", "text/plain; charset=utf-8"},
}};

}  // namespace

std::string detectContentType(std::string_view data) {
  // Only the first 512 bytes are examined, so a longer body gives the same answer as its prefix.
  if (data.size() > 512) data = data.substr(0, 512);

  // HTML tags are tried before XML and the byte signatures, so a document opening with "<!--" is
  // HTML.
  for (std::string_view tag : kHtmlTags) {
    if (matchesHtml(data, tag)) return "text/html; charset=utf-8";
  }
  if (startsWith(skipWhitespace(data), "<?xml")) return "text/xml; charset=utf-8";
  if (startsWith(data, "\xFE\xFF")) return "text/plain; charset=utf-16be";
  if (startsWith(data, "\xFF\xFE")) return "text/plain; charset=utf-16le";
  for (const Exact& sig : kExactSignatures) {
    if (startsWith(data, sig.prefix)) return sig.type;
  }
  if (riff(data, "WEBPVP")) return "image/webp";
  // The "FORM" container has its form type at offset 8.
  if (data.size() >= 12 && startsWith(data, "FORM") && data.substr(8, 4) == "AIFF") return "audio/aiff";
  if (riff(data, "AVI ")) return "video/avi";
  if (riff(data, "WAVE")) return "audio/wave";
  if (isMp4(data)) return "video/mp4";
  // Data with no binary byte falls back to UTF-8 text, as does empty data.
  if (!hasBinaryByte(data)) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace http
