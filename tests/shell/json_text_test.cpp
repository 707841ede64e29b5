#include "json/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, Escapes) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"<b>&", R"("\u003cb\u003e\u0026")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {"Группа ИС-21", "\"Группа ИС-21\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"a\xFF" "b", R"("a\ufffdb")"},
      {"\xD0", R"("\ufffd")"},                  // truncated sequence
      {"\xC0\xAF", R"("\ufffd\ufffd")"},        // overlong
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // surrogate
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"", R"("")"},
      {"\b\f", R"("\b\f")"},
      {"x\x7fy", "\"x\x7fy\""},                  // DEL is not a control byte here
      {"<a>", R"("\u003ca\u003e")"},            // escapes at both ends of a run
      {"ab\xE2\x80\xA7" "cd\xE2\x80\xA8", "\"ab\xE2\x80\xA7" "cd\\u2028\""},  // U+2027 stays
      {"Я\xFFя\"", "\"Я\\ufffdя\\\"\""},
  };
  // The raw input is streamed with a failure, so the failing case can be identified.
  for (const auto& c : cases) EXPECT_EQ(json::quote(c.in), c.out) << c.in;
}

}  // namespace
