/*
 * Checks detectContentType against one sample per recognised kind, and checks that it inspects
 * only a leading window of the data. The cases show that leading whitespace is skipped before HTML
 * signatures and tag names match in any letter case. JSON-looking text counts as plain text, a
 * byte-order mark selects the charset, and a control byte makes the data binary.
 */
#include "http/sniff.h"

#include <gtest/gtest.h>

namespace {

TEST(Sniff, ContentTypes) {
  const struct {
    std::string data;
    const char* type;
  } cases[] = {
      {"<!DOCTYPE html><html>", "text/html; charset=utf-8"},
      {"  \n<html>", "text/html; charset=utf-8"},
      {"<HtMl>x", "text/html; charset=utf-8"},
      {"<p>hello", "text/html; charset=utf-8"},
      {"<!-- c -->", "text/html; charset=utf-8"},
      {"<pre>x", "text/plain; charset=utf-8"},  // <p must be followed by space or '>'
      {"[{\"Day\":1}]\n", "text/plain; charset=utf-8"},
      {"{\"ID\":0}\n", "text/plain; charset=utf-8"},
      {"<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
      {"%PDF-1.4", "application/pdf"},
      {"\x89PNG\r\n\x1a\n....", "image/png"},
      {"GIF89a...", "image/gif"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {std::string("\x00\x00\x01\x00\x01\x00", 6), "image/x-icon"},
      {"PK\x03\x04rest", "application/zip"},
      {"\xEF\xBB\xBFtext", "text/plain; charset=utf-8"},
      {"\xFE\xFFx", "text/plain; charset=utf-16be"},
      {std::string("ab\x01", 3), "application/octet-stream"},
      {"Привет", "text/plain; charset=utf-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::detectContentType(c.data), c.type) << c.data;
}

// The control byte at index 550 lies outside the first 512 bytes, so the text stays plain. Inside
// the window it would give octet-stream, as "ab\x01" does above.
TEST(Sniff, LooksOnlyAtTheFirst512Bytes) {
  std::string text(600, 'a');
  text[550] = '\x01';
  EXPECT_EQ(http::detectContentType(text), "text/plain; charset=utf-8");
}

}  // namespace
