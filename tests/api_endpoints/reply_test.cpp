// The id parser behind every "strconv error", and the envelopes' text form.
#include "api/reply.h"

#include <gtest/gtest.h>

namespace endpoints {
namespace {

// Accepts an optional single sign, then ASCII digits with any number of leading zeros, across the
// full int64 range including both limits. One past either limit, spaces, hex, exponents, decimals
// and non-ASCII digits all fail, and the reason must mention "parsing".
TEST(ParseInteger, AcceptsOnlyASignedDecimalWithinRange) {
  struct Case {
    std::string text;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"+7", true, 7},
      {"-0", true, 0},
      {"007", true, 7},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1/", false, 0},
      {"0x10", false, 0},
      {"1e3", false, 0},
      {"1.0", false, 0},
      {"١", false, 0},  // an Arabic-Indic digit is no ASCII digit
  };
  for (const auto& c : cases) {
    // n starts at -42 so that a successful parse must really write the value: "0" has to leave 0,
    // not the starting value.
    int64_t n = -42;
    std::string why;
    EXPECT_EQ(api::parseInteger(c.text, n, &why), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(n, c.value) << c.text;
    } else {
      EXPECT_NE(why.find("parsing"), std::string::npos) << why;
    }
  }
}

TEST(Envelopes, AreCompactJsonWithALineFeed) {
  http::ResponseWriter w;
  api::writeError(w, "a <b> & \"c\"");
  EXPECT_EQ(w.body(), "{\"Error\":\"a \\u003cb\\u003e \\u0026 \\\"c\\\"\"}\n");
  http::ResponseWriter r;
  api::writeResult(r, "added new teacher");
  EXPECT_EQ(r.body(), "{\"Result\":\"added new teacher\"}\n");
  EXPECT_EQ(r.status(), 200u);
}

// The match is removed wherever it first occurs, not only as a prefix: "xday/monday" becomes
// "xmonday". When there is no match, the input comes back unchanged.
TEST(RemoveFirst, TakesOutOnlyTheFirstOccurrence) {
  EXPECT_EQ(api::removeFirst("/api/teacher/12", "/api/teacher/"), "12");
  EXPECT_EQ(api::removeFirst("monday/day", "day/"), "monday");
  EXPECT_EQ(api::removeFirst("xday/monday", "day/"), "xmonday");
  EXPECT_EQ(api::removeFirst("/api/semester/xweeks/1", "/api/semester/weeks/"), "/api/semester/xweeks/1");
}

}  // namespace
}  // namespace endpoints
