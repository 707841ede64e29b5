// The generate endpoint, called directly and through the in-process server.
#include "fixtures.h"

#include "api/handlers.h"
#include "support/test_server.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace scheduletest {
namespace {

namespace bj = boost::json;

// Calls the handler directly, without a server, with a request for the generate path using the
// given method. Returns the writer holding the status, headers and body.
http::ResponseWriter call(const std::string& method) {
  http::Request r;
  r.method = method;
  r.target = r.path = "/api/schedule/generate";
  r.remote_address = "127.0.0.1:5000";
  http::ResponseWriter w;
  api::Generate(w, r);
  return w;
}

// The group name with <, & and > checks escaping in the output, and the Cyrillic names check that
// UTF-8 passes through.
const char* kGroups = R"([
  {"name": "Б<&>", "quantity": 20, "subjects": [
    {"name": "Математика", "teacher": "Иванова О.П.", "is_computer": false,
     "lessons": {"theory": 4, "practice": 4, "week": 2}}]},
  {"name": "А-1", "quantity": 12, "subjects": [
    {"name": "История", "teacher": "Новиков Д.И.", "is_computer": false,
     "lessons": {"theory": 2, "practice": 0, "week": 1}}]}])";
const char* kTeachers = R"([
  {"name": "Иванова О.П.", "cabinets": [{"name": "101", "is_computer": false}]},
  {"name": "Новиков Д.И.", "cabinets": [{"name": "203", "is_computer": false}]}])";

TEST(Endpoint, GetAnswersTheWeek) {
  testsupport::TempWorkDir dir;
  dir.write("input/groups.json", kGroups);
  dir.write("input/teachers.json", kTeachers);
  http::ResponseWriter w = call("GET");
  EXPECT_EQ(w.status(), 200u);
  EXPECT_EQ(w.header().find("Content-Type"), w.header().end());
  const std::string& body = w.body();
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.back(), '\n');
  EXPECT_EQ(body.find('\n'), body.size() - 1);  // compact: no breaks, no spaces after separators
  EXPECT_EQ(body.find(": "), std::string::npos);
  EXPECT_EQ(body.find(", "), std::string::npos);
  EXPECT_NE(body.find("\"Group\":\"Б\\u003c\\u0026\\u003e\""), std::string::npos);
  EXPECT_NE(body.find("Математика"), std::string::npos);  // Cyrillic as UTF-8

  // Seven days from Monday: index d carries Day d + 1, except the last, Sunday, which is 0. Each
  // day lists both groups, А-1 first, each with 11 rows of three fields, Subject first, and two
  // teachers per row.
  bj::value week = bj::parse(body);
  ASSERT_EQ(week.as_array().size(), 7u);
  int lessons = 0;
  for (std::size_t d = 0; d < 7; ++d) {
    const bj::array& day = week.as_array()[d].as_array();
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].at("Group").as_string(), "А-1");  // byte order: "А" (D0 90) before "Б" (D0 91)
    for (const bj::value& s : day) {
      EXPECT_EQ(s.at("Day").as_int64(), d == 6 ? 0 : static_cast<std::int64_t>(d + 1));
      const bj::array& rows = s.at("Table").as_array();
      ASSERT_EQ(rows.size(), 11u);
      for (const bj::value& row : rows) {
        const bj::object& o = row.as_object();
        ASSERT_EQ(o.size(), 3u);
        EXPECT_EQ(o.begin()->key(), "Subject");
        EXPECT_EQ(o.at("Teacher").as_array().size(), 2u);
        if (!o.at("Subject").as_array()[0].as_string().empty()) {
          ++lessons;
          EXPECT_NE(d, 6u) << "Sunday has only empty rows";
        }
      }
    }
  }
  EXPECT_GT(lessons, 0);
}

// Only the exact string GET generates. Any other method, including lowercase get and GETX, gets
// status 200 and an empty body.
TEST(Endpoint, OtherMethodsAnswerNothing) {
  testsupport::TempWorkDir dir;
  dir.write("input/groups.json", kGroups);
  dir.write("input/teachers.json", kTeachers);
  for (const char* method : {"POST", "PUT", "HEAD", "DELETE", "get", "GETX"}) {
    http::ResponseWriter w = call(method);
    EXPECT_EQ(w.status(), 200u) << method;
    EXPECT_EQ(w.body(), "") << method;
  }
}

TEST(Endpoint, MissingOrInvalidInput) {
  testsupport::TempWorkDir dir;
  // With no input files at all, each of the seven days is null.
  EXPECT_EQ(call("GET").body(), "[null,null,null,null,null,null,null]\n");

  // Groups without teachers: every group on every day with empty rows.
  dir.write("input/groups.json", kGroups);
  // Teachers that are not a JSON array leave no teachers, so the groups still appear on every day,
  // but with empty rows.
  dir.write("input/teachers.json", R"({"not": "an array"})");
  bj::value week = bj::parse(call("GET").body());
  for (const bj::value& day : week.as_array()) {
    ASSERT_EQ(day.as_array().size(), 2u);
    for (const bj::value& s : day.as_array())
      for (const bj::value& row : s.at("Table").as_array())
        EXPECT_EQ(row.at("Subject").as_array()[0].as_string(), "");
  }
}

// Through the server, the missing Content-Type is filled in as text/plain; charset=utf-8, and POST
// still answers 200 with nothing.
TEST(Endpoint, ThroughTheServerTheBodyIsSniffedAsText) {
  testsupport::TempWorkDir dir;
  dir.write("input/groups.json", kGroups);
  dir.write("input/teachers.json", kTeachers);
  testsupport::TestServer server(api::Generate);
  testsupport::Response a = server.get("/api/schedule/generate");
  EXPECT_EQ(a.status, 200u);
  EXPECT_EQ(a.header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(bj::parse(a.body).as_array().size(), 7u);
  testsupport::Response post = server.request("POST", "/api/schedule/generate");
  EXPECT_EQ(post.status, 200u);
  EXPECT_EQ(post.body, "");
}

}  // namespace
}  // namespace scheduletest
