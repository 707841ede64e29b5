// Timetable entries of groups, "/api/groupschedule/", and the weekday listing of timetable days.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Expected JSON of the three timetable entries stored in SetUp, in the service's field order.
const std::string kEntry1 = R"({"ID":1,"IDSubject":4,"IDGroup":1,"IDSchedule":1,"IDLessonnumber":1,"IDClassroom":12})";
const std::string kEntry2 = R"({"ID":2,"IDSubject":5,"IDGroup":1,"IDSchedule":1,"IDLessonnumber":2,"IDClassroom":14})";
const std::string kEntry3 = R"({"ID":3,"IDSubject":4,"IDGroup":2,"IDSchedule":2,"IDLessonnumber":1,"IDClassroom":12})";
const std::string kNoEntry = R"({"ID":0,"IDSubject":0,"IDGroup":0,"IDSchedule":0,"IDLessonnumber":0,"IDClassroom":0})";
// The two stored timetable days whose weekday is friday, ids 2 and 3, in id order.
const std::string kFridays = line(
    R"([{"ID":2,"IsShort":true,"IDGroup":1,"IsEvenWeek":false,"Weekday":"friday"},)"
    R"({"ID":3,"IsShort":false,"IDGroup":2,"IsEvenWeek":true,"Weekday":"friday"}])");

class ScheduleOfGroupTest : public EndpointTest {
 protected:
  // Empties both tables, stores three entries and three timetable days (one on monday, two on
  // friday), then clears the output left by the seeding.
  void SetUp() override {
    EndpointTest::SetUp();
    emptyTables({"scheduleofgroup", "schedule"});
    store<api::Scheduleofgroup>({{1, 4, 1, 1, 1, 12}, {2, 5, 1, 1, 2, 14}, {3, 4, 2, 2, 1, 12}});
    store<api::Schedule>({{1, false, 1, false, "monday"},
                          {2, true, 1, false, "friday"},
                          {3, false, 2, true, "friday"}});
    clearOutput();
  }
};

// Only GET lists; DELETE on the list path answers an empty body. A path holding "day/" goes to the
// weekday listing whatever the method: weekdays are lowercase, "sunday" is unknown, and "tuesday"
// is known but has no rows. After the first "day/" is taken out, "xday/monday" leaves "xmonday"
// and "monday/" leaves "mon", while "monday/day" leaves "monday". With three entries, 4 reads
// empty and 5 fails, and PUT on 99 fails the bound before its method is refused. A PATCH without
// an ID is answered as updated.
TEST_F(ScheduleOfGroupTest, DispatchTable) {
  expectCases(api::ScheduleOfGroupRoute, {
      {"GET", "/api/groupschedule/", "", line("[" + kEntry1 + "," + kEntry2 + "," + kEntry3 + "]")},
      {"DELETE", "/api/groupschedule/", "", ""},
      {"GET", "/api/groupschedule/day/friday", "", kFridays},
      {"DELETE", "/api/groupschedule/day/friday", "", kFridays},
      {"GET", "/api/groupschedule/day/tuesday", "", line("[]")},
      {"GET", "/api/groupschedule/day/sunday", "", error("undefined day error")},
      {"GET", "/api/groupschedule/day/Monday", "", error("undefined day error")},
      // The first "day/" is taken out wherever it stands.
      {"GET", "/api/groupschedule/xday/monday", "", error("undefined day error")},
      {"GET", "/api/groupschedule/monday/", "", error("undefined day error")},
      {"GET", "/api/groupschedule/monday/day", "", line(R"([{"ID":1,"IsShort":false,"IDGroup":1,"IsEvenWeek":false,"Weekday":"monday"}])")},
      {"GET", "/api/groupschedule/monday", "", error("strconv error")},
      {"GET", "/api/groupschedule/0", "", line(kNoEntry)},
      {"GET", "/api/groupschedule/+2", "", line(kEntry2)},
      {"GET", "/api/groupschedule/4", "", line(kNoEntry)},
      {"GET", "/api/groupschedule/5", "", error("strconv error")},
      {"GET", "/api/groupschedule/2/", "", error("strconv error")},
      {"GET", "/api/groupschedule/-1", "", error("strconv error")},
      {"PUT", "/api/groupschedule/2", "", error("This method is not supported")},
      {"PUT", "/api/groupschedule/99", "", error("strconv error")},
      {"POST", "/api/groupschedule/", "{", error("error add new ScheduleOfGroup")},
      {"PATCH", "/api/groupschedule/", R"({"ID":"1"})", error("error update ScheduleOfGroup")},
      {"PATCH", "/api/groupschedule/", R"({"IDClassroom":30})", result("updated ScheduleOfGroup")},
  });
}

// POST creates even on a weekday path, and the new entry takes id 4, one past the three stored.
TEST_F(ScheduleOfGroupTest, CreateDecidesByMethodBeforeTheSuffix) {
  auto reply = call(api::ScheduleOfGroupRoute, "POST", "/api/groupschedule/day/monday",
                    R"({"IDSubject":9,"IDGroup":3,"IDSchedule":1,"IDLessonnumber":4,"IDClassroom":20})");
  EXPECT_EQ(reply.body, result("added new ScheduleOfGroup"));
  EXPECT_EQ(call(api::ScheduleOfGroupRoute, "GET", "/api/groupschedule/4").body,
            line(R"({"ID":4,"IDSubject":9,"IDGroup":3,"IDSchedule":1,"IDLessonnumber":4,"IDClassroom":20})"));
}

// UPDATE on a day path still updates: IDLessonnumber becomes 3, while IDClassroom 0 leaves the
// stored 14.
TEST_F(ScheduleOfGroupTest, UpdateNeverWritesZeroes) {
  auto reply = call(api::ScheduleOfGroupRoute, "UPDATE", "/api/groupschedule/day/x",
                    R"({"ID":2,"IDLessonnumber":3,"IDClassroom":0})");
  EXPECT_EQ(reply.body, result("updated ScheduleOfGroup"));
  EXPECT_EQ(call(api::ScheduleOfGroupRoute, "GET", "/api/groupschedule/2").body,
            line(R"({"ID":2,"IDSubject":5,"IDGroup":1,"IDSchedule":1,"IDLessonnumber":3,"IDClassroom":14})"));
}

// The list is logged twice even for DELETE. A bad id prints the request line and then "<nil>",
// while an unknown weekday prints only the request line. A bad create body prints an error line
// and leaves the error log empty, while a bad update body writes to the error log.
TEST_F(ScheduleOfGroupTest, ConsoleAndLogLines) {
  call(api::ScheduleOfGroupRoute, "DELETE", "/api/groupschedule/");
  EXPECT_EQ(apiLogEntries(), 2u) << "the list logs again, whatever the method";

  clearOutput();
  call(api::ScheduleOfGroupRoute, "GET", "/api/groupschedule/-1");
  auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 2u) << console();
  EXPECT_EQ(lines[1], "<nil>");

  clearOutput();
  call(api::ScheduleOfGroupRoute, "GET", "/api/groupschedule/day/sunday");
  EXPECT_EQ(consoleLines().size(), 1u) << "an unknown weekday prints nothing\n" << console();

  clearOutput();
  call(api::ScheduleOfGroupRoute, "POST", "/api/groupschedule/", "{");
  EXPECT_EQ(consoleLines().size(), 2u) << console();
  EXPECT_EQ(errorLog(), "");

  clearOutput();
  call(api::ScheduleOfGroupRoute, "PATCH", "/api/groupschedule/", "{");
  EXPECT_NE(errorLog(), "");
}

}  // namespace
}  // namespace endpoints
