/*
 * Tests api::decodeTokens and api::CheckToken. decodeTokens matches keys in any case, and a later
 * duplicate key replaces an earlier one. Null entries and missing fields give empty strings, and a
 * top-level null gives no entries. A non-string value, a non-array top level or trailing text
 * fails with an error message. CheckToken reads tokens.json from the working directory, removes
 * the first "Bearer " wherever it stands, and grants access when the remainder equals a listed
 * token. An unreadable or faulty file denies access and prints one error line.
 */
#include "api/management.h"
#include "api/token.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::ConsoleCapture;
using testsupport::TempWorkDir;

TEST(TokenFile, Decoding) {
  const struct {
    const char* text;
    bool ok;
    std::vector<std::pair<std::string, std::string>> entries;
  } cases[] = {
      {R"([{"Name":"a","Token":"t1"},{"Name":"b","Token":"t2"}])", true, {{"a", "t1"}, {"b", "t2"}}},
      {R"([{"name":"a","token":"t1"}])", true, {{"a", "t1"}}},
      {R"([{"NAME":"a","TOKEN":"t1","other":[1,{"x":2}]}])", true, {{"a", "t1"}}},
      {R"([{"Token":"first","token":"second"}])", true, {{"", "second"}}},
      {R"([{"token":"first","Token":"second"}])", true, {{"", "second"}}},
      {R"([{"Name":null,"Token":"t"},null,{}])", true, {{"", "t"}, {"", ""}, {"", ""}}},
      {"null", true, {}},
      {"[]", true, {}},
      {R"([{"Name":"a","Token":"t1"},{"Name":"b","Token":7}])", false, {}},
      {R"([{"Name":true,"Token":"x"}])", false, {}},
      {R"([{"Token":["x"]}])", false, {}},
      {R"({"Name":"a","Token":"t"})", false, {}},
      {R"(["t"])", false, {}},
      {"", false, {}},
      {"[", false, {}},
      {"[] x", false, {}},
  };
  for (const auto& c : cases) {
    std::vector<api::token> tokens;
    std::string error;
    // The error text is checked only for failing inputs; successful ones must yield exactly the
    // listed Name and Token pairs, in order.
    EXPECT_EQ(api::decodeTokens(c.text, tokens, &error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(tokens.size(), c.entries.size()) << c.text;
    for (size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].Name, c.entries[i].first) << c.text;
      EXPECT_EQ(tokens[i].Token, c.entries[i].second) << c.text;
    }
  }
}

// Builds a GET request to /api/logs; a null value leaves the Authorization header absent.
http::Request withAuthorization(const char* value) {
  http::Request r;
  r.method = "GET";
  r.path = "/api/logs";
  if (value) r.headers.set("Authorization", value);
  return r;
}

TEST(CheckToken, PresentedTokens) {
  TempWorkDir dir;
  // The second entry is "bearer s3cret", so a lowercase header, which is not stripped, still
  // matches.
  dir.write("tokens.json", R"([{"Name":"ops","Token":"s3cret"},{"Name":"x","Token":"bearer s3cret"}])");
  ConsoleCapture console;
  const struct {
    const char* header;
    bool granted;
  } cases[] = {
      {"Bearer s3cret", true},
      {"s3cret", true},                // presented whole
      {"xBearer s3cret", false},       // "x" + "s3cret" once the first "Bearer " is removed
      {"s3Bearer cret", true},         // the first "Bearer " is removed wherever it stands
      {"bearer s3cret", true},         // small letters: presented whole, which the second entry lists
      {"Bearer s3cre", false},
      {"Bearer  s3cret", false},        // one space belongs to the token
      {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(api::CheckToken(withAuthorization(c.header)), c.granted) << (c.header ? c.header : "none");
  EXPECT_EQ(console.text(), "");
}

TEST(CheckToken, UnreadableOrFaultyFileDeniesAndPrintsOneLine) {
  TempWorkDir dir;
  // The clock is set directly here rather than through a scope object, so it is reset by hand at
  // the end.
  api::setClock([] { std::tm t{}; t.tm_hour = 14; t.tm_min = 5; return t; });
  {
    ConsoleCapture console;
    EXPECT_FALSE(api::CheckToken(withAuthorization("Bearer x")));
    EXPECT_EQ(console.text(), "[14:05] Error:open tokens.json: no such file or directory\n");
  }
  // The second entry's Token is a number, so the whole file fails to decode and even the valid "x"
  // entry is refused.
  dir.write("tokens.json", R"([{"Name":"a","Token":"x"},{"Name":"b","Token":5}])");
  {
    ConsoleCapture console;
    EXPECT_FALSE(api::CheckToken(withAuthorization("Bearer x")));
    std::string text = console.text();
    EXPECT_EQ(text.rfind("[14:05] Error:", 0), 0u) << text;
    // A decode failure must produce exactly one console line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  }
  api::setClock(nullptr);
}

}  // namespace
