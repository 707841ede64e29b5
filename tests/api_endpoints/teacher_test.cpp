// The resource endpoint shape, on the teacher endpoint: its whole dispatch table, what
// create and update store, and the console and log lines of each path.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Teacher 2 is stored as "Ben <&>", and replies carry its name with <, & and > escaped.
const std::string kTeacher1 = R"({"ID":1,"Name":"Анна","IDClassroom":2,"Surname":"Петрова","Patronymic":"Ивановна"})";
const std::string kTeacher2 = R"({"ID":2,"Name":"Ben \u003c\u0026\u003e","IDClassroom":0,"Surname":"Smith","Patronymic":"J"})";
const std::string kTeacher3 = R"({"ID":3,"Name":"Carl","IDClassroom":5,"Surname":"Moss","Patronymic":"K"})";
const std::string kNoTeacher = R"({"ID":0,"Name":"","IDClassroom":0,"Surname":"","Patronymic":""})";

class TeacherTest : public EndpointTest {
 protected:
  // Empties the table and stores teachers 1 to 3, so the bound on ids is 4, then clears the
  // seeding output.
  void SetUp() override {
    EndpointTest::SetUp();
    emptyTables({"teacher"});
    store<api::Teacher>({{1, "Анна", 2, "Петрова", "Ивановна"},
                         {2, "Ben <&>", 0, "Smith", "J"},
                         {3, "Carl", 5, "Moss", "K"}});
    clearOutput();
  }
};

// Method names are case-sensitive, so "get" is refused. Ids up to count + 1 pass, so 4 reads empty
// while 5 fails. PUT on 7 fails the bound before its method is refused. DELETE and HEAD on the
// list path answer an empty body. 9223372036854775808 overflows int64.
TEST_F(TeacherTest, DispatchTable) {
  expectCases(api::TeacherRoute, {
      {"GET", "/api/teacher/", "", line("[" + kTeacher1 + "," + kTeacher2 + "," + kTeacher3 + "]")},
      {"GET", "/api/teacher/1", "", line(kTeacher1)},
      {"GET", "/api/teacher/+2", "", line(kTeacher2)},
      {"GET", "/api/teacher/0", "", line(kNoTeacher)},
      // count + 1 still passes the bound and reads no row; count + 2 does not pass.
      {"GET", "/api/teacher/4", "", line(kNoTeacher)},
      {"GET", "/api/teacher/5", "", error("strconv error")},
      {"GET", "/api/teacher/-1", "", error("strconv error")},
      {"GET", "/api/teacher/12abc", "", error("strconv error")},
      {"GET", "/api/teacher/5/", "", error("strconv error")},
      {"GET", "/api/teacher/ 1", "", error("strconv error")},
      {"GET", "/api/teacher/9223372036854775808", "", error("strconv error")},
      {"DELETE", "/api/teacher/2", "", error("This method is not supported")},
      {"get", "/api/teacher/2", "", error("This method is not supported")},
      {"PUT", "/api/teacher/7", "", error("strconv error")},
      {"DELETE", "/api/teacher/", "", ""},
      {"HEAD", "/api/teacher/", "", ""},
      {"POST", "/api/teacher/", "", error("error add new teacher")},
      {"POST", "/api/teacher/", R"({"ID":"x"})", error("error add new teacher")},
      {"POST", "/api/teacher/", "[1]", error("error add new teacher")},
      {"PATCH", "/api/teacher/", "{", error("error update teacher")},
      {"UPDATE", "/api/teacher/", R"({"Name":5})", error("error update teacher")},
      // An id that names no teacher, or no id at all, changes nothing and is answered alike.
      {"PATCH", "/api/teacher/", R"({"ID":77,"Name":"Nobody"})", result("updated teacher")},
      {"PATCH", "/api/teacher/", R"({"Name":"Nobody"})", result("updated teacher")},
  });
  // Reading the list once more shows all the failed creates and untargeted updates above left the
  // three rows as they were.
  EXPECT_EQ(line("[" + kTeacher1 + "," + kTeacher2 + "," + kTeacher3 + "]"),
            call(api::TeacherRoute, "GET", "/api/teacher/").body)
      << "the failed creates and the updates without a target changed the table";
}

// The path suffix of a create is ignored, and the new teacher takes id 4, one past the three
// stored.
TEST_F(TeacherTest, CreateStoresEveryColumnAndTakesTheNextId) {
  auto reply = call(api::TeacherRoute, "POST", "/api/teacher/ignored",
                    R"({"Name":"A","Surname":"B","Patronymic":"C","IDClassroom":2})");
  EXPECT_EQ(reply.body, result("added new teacher"));
  EXPECT_EQ(call(api::TeacherRoute, "GET", "/api/teacher/4").body,
            line(R"({"ID":4,"Name":"A","IDClassroom":2,"Surname":"B","Patronymic":"C"})"));

  // A body with an id is stored under it; keys match without regard to case.
  EXPECT_EQ(call(api::TeacherRoute, "POST", "/api/teacher/", R"({"id":40,"name":"Dana"})").body,
            result("added new teacher"));
  EXPECT_EQ(stored<api::Teacher>(40).Name, "Dana");
}

// Storing under an id already taken fails, and row 2 keeps its name.
TEST_F(TeacherTest, CreateWithAnExistingIdIsReportedAndChangesNothing) {
  auto reply = call(api::TeacherRoute, "POST", "/api/teacher/", R"({"ID":2,"Name":"Other"})");
  EXPECT_EQ(reply.body, error("error add new teacher"));
  EXPECT_EQ(stored<api::Teacher>(2).Name, "Ben <&>");
}

// Both methods run on the same row. The second finds the first's change already stored, so the
// expected reply is the same. Row 1 stays as it was.
TEST_F(TeacherTest, UpdateWritesOnlyTheNonZeroFieldsOfTheBody) {
  for (const char* method : {"PATCH", "UPDATE"}) {
    SCOPED_TRACE(method);
    auto reply = call(api::TeacherRoute, method, "/api/teacher/anything",
                      R"({"ID":3,"Surname":"D","Name":"","IDClassroom":0})");
    EXPECT_EQ(reply.body, result("updated teacher"));
    EXPECT_EQ(call(api::TeacherRoute, "GET", "/api/teacher/3").body,
              line(R"({"ID":3,"Name":"Carl","IDClassroom":5,"Surname":"D","Patronymic":"K"})"));
  }
  EXPECT_EQ(stored<api::Teacher>(1).Surname, "Петрова");
}

// A list request writes two API log entries whatever the method, and an id request writes one. The
// logged address is the one the test request carries.
TEST_F(TeacherTest, ListIsLoggedTwiceAndOtherRequestsOnce) {
  call(api::TeacherRoute, "GET", "/api/teacher/");
  EXPECT_EQ(apiLogEntries(), 2u);
  clearOutput();
  call(api::TeacherRoute, "DELETE", "/api/teacher/");
  EXPECT_EQ(apiLogEntries(), 2u) << "a list request is logged twice whatever its method";
  clearOutput();
  call(api::TeacherRoute, "GET", "/api/teacher/1");
  EXPECT_EQ(apiLogEntries(), 1u);
  EXPECT_NE(apiLog().find("GET request from 10.0.0.7:51234 to /api/teacher/1\n"), std::string::npos)
      << apiLog();
}

// A bad id prints the offending text on a second line with no time prefix. Id 5 parses but fails
// the bound, and its second line reads "<nil>".
TEST_F(TeacherTest, BadIdsPrintWhyOnABareConsoleLine) {
  call(api::TeacherRoute, "GET", "/api/teacher/12abc");
  auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 2u) << console();  // the request line, then the parse error
  EXPECT_NE(lines[1].find("12abc"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].front(), '[') << "no time on the parse error line";

  clearOutput();
  call(api::TeacherRoute, "GET", "/api/teacher/5");
  lines = consoleLines();
  ASSERT_EQ(lines.size(), 2u) << console();
  EXPECT_EQ(lines[1], "<nil>") << "the id parsed: the line shows that there was no error";
}

// A create prints the decoder's error on the console with no time and leaves the error log empty.
// An update writes the error to the error log with a bracketed time and "Error:", and the console
// still shows two lines.
TEST_F(TeacherTest, BadBodiesAreReportedWhereTheirOperationSays) {
  call(api::TeacherRoute, "POST", "/api/teacher/", "not json");
  auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 2u) << console();
  EXPECT_NE(lines[1].front(), '[') << "a create prints the decoder's error alone";
  EXPECT_EQ(errorLog(), "") << "a create does not use the error log";

  clearOutput();
  call(api::TeacherRoute, "PATCH", "/api/teacher/", "not json");
  EXPECT_EQ(errorLog().rfind("[", 0), 0u) << "an update logs the decoder's error";
  EXPECT_NE(errorLog().find("] Error:"), std::string::npos) << errorLog();
  EXPECT_EQ(consoleLines().size(), 2u) << console();  // the request line and the error line
}

}  // namespace
}  // namespace endpoints
