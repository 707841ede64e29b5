// Classrooms (list, read, create, update, by kind, by name) and buildings.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Expected JSON of the three rows stored in SetUp, in column order. Rooms 1 and 3 share the name
// 101 but are in different buildings.
const std::string kRoom1 = R"({"ID":1,"Placequantity":30,"Iscomputer":true,"IDBuilding":2,"Name":"101"})";
const std::string kRoom2 = R"({"ID":2,"Placequantity":60,"Iscomputer":false,"IDBuilding":1,"Name":"Актовый зал"})";
const std::string kRoom3 = R"({"ID":3,"Placequantity":15,"Iscomputer":true,"IDBuilding":1,"Name":"101"})";
// The answer for an id that matches no row: every field zero or empty, not an error.
const std::string kNoRoom = R"({"ID":0,"Placequantity":0,"Iscomputer":false,"IDBuilding":0,"Name":""})";

class ClassroomTest : public EndpointTest {
 protected:
  void SetUp() override {
    EndpointTest::SetUp();
    // Each test starts from exactly these rows, so ids 1 to 3 are known and the create test can
    // expect id 4.
    emptyTables({"classroom", "building"});
    store<api::Classroom>({{1, 30, true, 2, "101"}, {2, 60, false, 1, "Актовый зал"}, {3, 15, true, 1, "101"}});
    store<api::Building>({{1, "ул. Ленина, 1"}, {2, "пр. Мира, 5"}});
    // Output from storing the rows is cleared, so console and log counts start at zero in each
    // test.
    clearOutput();
  }
};

TEST_F(ClassroomTest, ClassroomDispatchTable) {
  // Each case gives method, path, body and the expected answer. A bare DELETE on the collection
  // path answers nothing, while a DELETE with an id is refused.
  expectCases(api::ClassroomRoute, {
      {"GET", "/api/classroom/", "", line("[" + kRoom1 + "," + kRoom2 + "," + kRoom3 + "]")},
      {"DELETE", "/api/classroom/", "", ""},
      {"GET", "/api/classroom/2", "", line(kRoom2)},
      // No range test: any integer is looked up.
      {"GET", "/api/classroom/-5", "", line(kNoRoom)},
      {"GET", "/api/classroom/0", "", line(kNoRoom)},
      {"GET", "/api/classroom/99", "", line(kNoRoom)},
      {"GET", "/api/classroom/x", "", error("strconv error")},
      // "/api/classroom/computer/" is not the exact route of the computer rooms.
      {"GET", "/api/classroom/computer/", "", error("strconv error")},
      {"DELETE", "/api/classroom/5", "", error("This method is not supported")},
      {"POST", "/api/classroom/", "{", error("error add new classroom")},
      {"PATCH", "/api/classroom/", R"({"Iscomputer":1})", error("error update Classroom")},
  });
}

TEST_F(ClassroomTest, CreateLogsTwiceAndPrintsTheNewClassroom) {
  auto reply = call(api::ClassroomRoute, "POST", "/api/classroom/",
                    R"({"Placequantity":30,"Iscomputer":true,"IDBuilding":2,"Name":"204"})");
  EXPECT_EQ(reply.body, result("added new classroom"));
  // A single create produces two API log entries.
  EXPECT_EQ(apiLogEntries(), 2u);
  auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 3u) << console();
  // The new row is printed as space-separated fields in column order, with the id 4 it was given.
  EXPECT_EQ(lines[2], "{4 30 true 2 204}");
  EXPECT_EQ(stored<api::Classroom>(4).Name, "204");
}

TEST_F(ClassroomTest, CreateDecodeErrorGoesToTheErrorLog) {
  call(api::ClassroomRoute, "POST", "/api/classroom/", "{");
  EXPECT_NE(errorLog(), "");
  EXPECT_EQ(apiLogEntries(), 2u);
}

TEST_F(ClassroomTest, UpdateWritesTheNonZeroFieldsOfTheBody) {
  for (const char* method : {"PATCH", "UPDATE"}) {
    SCOPED_TRACE(method);
    // The 7 in the path is ignored and the body's ID picks the row. Zero fields (Iscomputer false,
    // empty Name, missing IDBuilding) leave the stored values, so only Placequantity changes. Both
    // methods give the same result.
    auto reply = call(api::ClassroomRoute, method, "/api/classroom/7",
                      R"({"ID":1,"Placequantity":32,"Iscomputer":false,"Name":""})");
    EXPECT_EQ(reply.body, result("Successfully updated Classroom"));
    EXPECT_EQ(call(api::ClassroomRoute, "GET", "/api/classroom/1").body,
              line(R"({"ID":1,"Placequantity":32,"Iscomputer":true,"IDBuilding":2,"Name":"101"})"));
  }
  // An id with no row still answers success, and no row 50 is created (a stored ID of 0 means none
  // was found).
  EXPECT_EQ(call(api::ClassroomRoute, "PATCH", "/api/classroom/", R"({"ID":50,"Name":"x"})").body,
            result("Successfully updated Classroom"));
  EXPECT_EQ(stored<api::Classroom>(50).ID, 0u);
}

TEST_F(ClassroomTest, UpdateDecodeErrorIsPrintedOnlyOnTheConsole) {
  call(api::ClassroomRoute, "PATCH", "/api/classroom/", "{");
  EXPECT_EQ(errorLog(), "");
  auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 3u) << console();  // two request lines, then the error alone
  // The error line has no leading bracket, unlike the request lines before it.
  EXPECT_NE(lines[2].front(), '[');
}

TEST_F(ClassroomTest, BadIdGoesToTheErrorLog) {
  call(api::ClassroomRoute, "GET", "/api/classroom/x");
  // The error log entry starts with a bracketed prefix and carries "] Error:".
  EXPECT_EQ(errorLog().rfind("[", 0), 0u) << errorLog();
  EXPECT_NE(errorLog().find("] Error:"), std::string::npos);
}

TEST_F(ClassroomTest, ByKindAndByName) {
  // computer selects rooms with Iscomputer true, and lecture selects those with false. A POST
  // answers nothing.
  expectCases(api::GetClassroomByComputer, {
      {"GET", "/api/classroom/computer", "", line("[" + kRoom1 + "," + kRoom3 + "]")},
      {"GET", "/api/classroom/lecture", "", line("[" + kRoom2 + "]")},
      {"POST", "/api/classroom/lecture", "", ""},
  });
  expectCases(api::ClassroomByNumber, {
      // Several rooms share the name: the lowest id is answered.
      {"GET", "/api/classroom/name/101", "", line(kRoom1)},
      {"GET", "/api/classroom/name/Актовый зал", "", line(kRoom2)},
      {"GET", "/api/classroom/name/' OR '1'='1", "", line(kNoRoom)},
      {"GET", "/api/classroom/name/", "", line(kNoRoom)},
      {"DELETE", "/api/classroom/name/101", "", ""},
  });
  // With the table empty, the kind list answers [] rather than an error.
  emptyTables({"classroom"});
  expectCases(api::GetClassroomByComputer, {{"GET", "/api/classroom/computer", "", line("[]")}});
}

TEST_F(ClassroomTest, Buildings) {
  const std::string first = R"({"ID":1,"Address":"ул. Ленина, 1"})";
  const std::string second = R"({"ID":2,"Address":"пр. Мира, 5"})";
  // No method is checked here: POST and DELETE answer as GET does, and a non-numeric id reads as
  // no building.
  expectCases(api::GetBuilding, {
      {"GET", "/api/building/", "", line("[" + first + "," + second + "]")},
      {"POST", "/api/building/", "", line("[" + first + "," + second + "]")},
      {"GET", "/api/building/2", "", line(second)},
      {"DELETE", "/api/building/1", "", line(first)},
      {"GET", "/api/building/abc", "", line(R"({"ID":0,"Address":""})")},
      // The id is bound as text: the database reads the leading number and nothing else.
      {"GET", "/api/building/2 OR 1=1", "", line(second)},
  });
}

}  // namespace
}  // namespace endpoints
