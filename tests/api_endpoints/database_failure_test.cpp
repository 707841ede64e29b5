// Statements that fail are reported: creates and updates answer their failure text, lists,
// reads and counts answer "database error"; the status stays 200.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Every table read or written by the routes below. Each is renamed in SetUp and given its name
// back in TearDown.
const std::vector<std::string> kTables = {"teacher", "specialty", "semester", "classroom", "building",
                                          "group", "subject", "cycle", "scheduleofgroup", "schedule"};

// The tables are renamed away for the test, so every statement on them fails.
class FailedStatementTest : public EndpointTest {
 protected:
  void SetUp() override {
    EndpointTest::SetUp();
    // Rows are stored before the rename, so each read would find data if its statement could run.
    emptyTables(kTables);
    store<api::Teacher>({{1, "Anna", 0, "P", "I"}});
    store<api::Group>({{1, 2, 2023, 1, "G-1", 20}});
    store<api::Classroom>({{1, 20, true, 1, "101"}});
    // Renaming keeps the rows and structure, so TearDown can put each table back under its name
    // for the suites that follow.
    for (const auto& t : kTables) sql("RENAME TABLE `" + t + "` TO `gone_" + t + "`");
    // TearDown renames the tables back only when SetUp got this far.
    renamed_ = true;
    clearOutput();
  }
  void TearDown() override {
    if (renamed_) {
      // The tables are restored before the base TearDown runs.
      for (const auto& t : kTables) sql("RENAME TABLE `gone_" + t + "` TO `" + t + "`");
    }
    EndpointTest::TearDown();
  }
  bool renamed_ = false;
};

TEST_F(FailedStatementTest, AnswersReportTheFailure) {
  const std::string dbError = error("database error");
  // Reads, lists and deletes answer the generic database error, while creates and updates keep
  // their own failure texts.
  expectCases(api::TeacherRoute, {
      {"GET", "/api/teacher/", "", dbError},
      {"GET", "/api/teacher/1", "", dbError},
      {"DELETE", "/api/teacher/1", "", dbError},
      {"POST", "/api/teacher/", R"({"Name":"B"})", error("error add new teacher")},
      {"PATCH", "/api/teacher/", R"({"ID":1,"Name":"B"})", error("error update teacher")},
      // Nothing reaches the database for these, so they answer as always.
      {"GET", "/api/teacher/-1", "", error("strconv error")},
      {"POST", "/api/teacher/", "{", error("error add new teacher")},
  });
  // The same split holds for every other route, including the filtered lists by day, weeks, kind,
  // name, specialty and module.
  expectCases(api::SpecialtyRoute, {{"GET", "/api/specialty/1", "", dbError},
                                    {"GET", "/api/specialty/", "", dbError}});
  expectCases(api::SemesterRoute, {{"GET", "/api/semester/weeks/18", "", dbError}});
  expectCases(api::ScheduleOfGroupRoute, {
      {"GET", "/api/groupschedule/day/monday", "", dbError},
      {"GET", "/api/groupschedule/1", "", dbError},
      {"POST", "/api/groupschedule/", R"({"IDGroup":1})", error("error add new ScheduleOfGroup")},
      {"PATCH", "/api/groupschedule/", R"({"ID":1,"IDGroup":1})", error("error update ScheduleOfGroup")},
  });
  expectCases(api::ClassroomRoute, {
      {"GET", "/api/classroom/", "", dbError},
      {"GET", "/api/classroom/1", "", dbError},
      {"POST", "/api/classroom/", R"({"Name":"102"})", error("error add new classroom")},
      {"PATCH", "/api/classroom/", R"({"ID":1,"Name":"102"})", error("error update Classroom")},
  });
  expectCases(api::GetClassroomByComputer, {{"GET", "/api/classroom/computer", "", dbError}});
  expectCases(api::ClassroomByNumber, {{"GET", "/api/classroom/name/101", "", dbError}});
  expectCases(api::GetBuilding, {{"GET", "/api/building/", "", dbError},
                                 {"GET", "/api/building/1", "", dbError}});
  expectCases(api::GroupRoute, {
      {"GET", "/api/group/", "", dbError},
      {"GET", "/api/group/1", "", dbError},
      {"POST", "/api/group/", R"({"Year":2020})", error("error add new Group")},
      {"PATCH", "/api/group/", R"({"ID":1,"Year":2020})", error("error update Group")},
  });
  expectCases(api::GetGroupBySpecialty, {{"GET", "/api/group/specialty/2", "", dbError}});
  expectCases(api::SubjectRoute, {
      {"GET", "/api/subject/1", "", dbError},
      {"GET", "/api/subject/", "", dbError},
      {"POST", "/api/subject/", R"({"Name":"X"})", error("error add new Subject")},
      {"PATCH", "/api/subject/", R"({"ID":1,"Name":"X"})", error("error update subject")},
  });
  expectCases(api::GetSubjectByModule, {{"GET", "/api/subject/module/1", "", dbError}});
  expectCases(api::CycleApi, {
      {"GET", "/api/cycle/1", "", dbError},
      {"POST", "/api/cycle/", R"({"Name":"X"})", error("error add new cycle")},
      {"PATCH", "/api/cycle/", R"({"ID":1,"Name":"X"})", error("error update cycle")},
  });
}

// A failed insert must not print the classroom it tried to add.
TEST_F(FailedStatementTest, AFailedClassroomCreatePrintsNoClassroom) {
  call(api::ClassroomRoute, "POST", "/api/classroom/", R"({"Name":"102"})");
  // A printed classroom ends in its Name and a closing brace, so "102}" would show one.
  for (const auto& l : consoleLines()) EXPECT_EQ(l.find("102}"), std::string::npos) << l;
}

}  // namespace
}  // namespace endpoints
