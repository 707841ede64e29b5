// The generator input export: /api/getteachers and /api/getgroups/ over a real database.
#include "api/handlers.h"
#include "support/test_database.h"
#include "support/test_server.h"

#include <boost/json.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using ::testing::HasSubstr;

// What one handler call leaves behind: the status, the body, and whether a Content-Type header was
// set at all. The tests expect the export handlers to set none.
struct Reply {
  unsigned status;
  std::string body;
  bool hasContentType;
};

// Runs the handler directly on a fresh writer, with no server in between. The path is copied into
// both `path` and `target`, and the defaults are a GET of the groups export.
Reply call(void (*handler)(api::W&, const api::R&), const std::string& method = "GET",
           const std::string& path = "/api/getgroups/") {
  http::Request r;
  r.method = method;
  r.path = path;
  r.target = path;
  http::ResponseWriter w;
  handler(w, r);
  return {w.status(), w.body(),
          w.header().find(boost::beast::http::field::content_type) != w.header().end()};
}

class Export : public ::testing::Test {
 protected:
  // Loads the schema once for the suite. `SetUp` then empties the six tables before each test, so
  // every test builds only the rows it inserts, and rows inserted without an id are numbered from
  // 1.
  static void SetUpTestSuite() { testdb::freshDatabase("api_export"); }
  void SetUp() override {
    testdb::exec(
        "TRUNCATE `teacher`; TRUNCATE `classroom`; TRUNCATE `group`; TRUNCATE `subject`;"
        "TRUNCATE `semester`; TRUNCATE `subjectofgroup`");
  }
};

// The expected names show the layout: the `name` column, a space, then the first two bytes of the
// surname and of the patronymic, each followed by a dot. A Cyrillic letter takes two bytes in
// UTF-8, so 'Ольга' gives 'О' while 'Abcd' gives 'Ab', and '' gives nothing, which is how 'Short'
// ends as 'A..'. A room id of 0, or of a room that is not there (99), gives null cabinets.
TEST_F(Export, TeachersWithDisplayNameAndTheirOneClassroom) {
  testdb::exec(
      "INSERT INTO `classroom` (`id`,`placequantity`,`iscomputer`,`id_building`,`name`) VALUES "
      "(1,30,0,1,'101'),(2,15,1,1,'310 <lab>');"
      "INSERT INTO `teacher` (`name`,`id_classroom`,`surname`,`patronymic`) VALUES "
      "('Иванова',1,'Ольга','Петровна'),"
      "('Kowl',2,'Abcd','Efgh'),"
      "('Без кабинета',0,'Анна','Ивановна'),"
      "('Чужой',99,'Игорь','Павлович'),"
      "('Short',0,'A','')");
  // The method plays no part: GET, POST and DELETE get the same answer.
  for (const char* method : {"GET", "POST", "DELETE"}) {
    Reply r = call(api::GetDataTeachers, method, "/api/getteachers");
    EXPECT_EQ(r.status, 200u);
    EXPECT_FALSE(r.hasContentType);
    EXPECT_EQ(r.body,
              "[{\"name\":\"Иванова О.П.\",\"cabinets\":[{\"name\":\"101\",\"is_computer\":false}]},"
              "{\"name\":\"Kowl Ab.Ef.\",\"cabinets\":[{\"name\":\"310 \\u003clab\\u003e\","
              "\"is_computer\":true}]},"
              "{\"name\":\"Без кабинета А.И.\",\"cabinets\":null},"
              "{\"name\":\"Чужой И.П.\",\"cabinets\":null},"
              "{\"name\":\"Short A..\",\"cabinets\":null}]\n")
        << method;
  }
}

// An empty teacher list is written as null, not [].
TEST_F(Export, NoTeachersAnswersNull) {
  EXPECT_EQ(call(api::GetDataTeachers).body, "null\n");
}

// Entries come out grouped by group id (group 1 before group 3, whatever the table order), and
// group 2, which has no entries, adds nothing. In the expected body, half of `hoursquantity` goes
// to Theory for subject type 0 (which is also the only type with IsComputer true), to both
// Practice halves for type 1, and to neither for type 2. WeekLessons is that half divided by the
// semester's weeks: 35 hours over 17 weeks gives 17 and 1, while 72 over 18 gives 36 and 2. A
// semester with 0 weeks, or one that is missing, gives 0. A missing subject reads as type 0 with
// an empty name, and a missing teacher reads as " ..".
TEST_F(Export, GroupSubjectsInTheGeneratorForm) {
  testdb::exec(
      "INSERT INTO `semester` (`id`,`weeksquantity`) VALUES (1,18),(2,17),(3,0);"
      "INSERT INTO `teacher` (`id`,`name`,`surname`,`patronymic`) VALUES "
      "(1,'Козлов','Виктор','Михайлович'),(2,'Kowl','Abcd','Efgh');"
      "INSERT INTO `subject` (`id`,`name`,`shortname`,`id_stype`) VALUES "
      "(1,'Основы алгоритмизации','ОАиП',0),(2,'Математика','Матем.',1),(3,'Практика','Пр',2);"
      "INSERT INTO `group` (`id`,`groupnumber`) VALUES (1,'ИС-21'),(2,'Пустая'),(3,'ТО-31');"
      "INSERT INTO `subjectofgroup` (`id_subject`,`id_group`,`id_teacher`,`id_semester`,"
      "`hoursquantity`) VALUES "
      "(2,3,2,1,72),"   // group 3 first in the table, exported after group 1
      "(1,1,1,2,35),"
      "(3,1,1,1,72),"
      "(9,1,9,3,40),"   // no such subject or teacher, a semester without weeks
      "(2,1,1,7,40)");  // no such semester
  testsupport::ConsoleCapture console;
  // A POST to a longer path under the prefix is answered the same as a GET.
  Reply r = call(api::GetDataGroups, "POST", "/api/getgroups/anything");
  EXPECT_EQ(r.status, 200u);
  EXPECT_FALSE(r.hasContentType);
  EXPECT_EQ(r.body,
            "[{\"Name\":\"ОАиП\",\"Teacher\":\"Козлов В.М.\",\"Teacher2\":\"Козлов В.М.\","
            "\"IsComputer\":true,\"SaveWeek\":0,\"Theory\":17,\"Practice\":{\"A\":0,\"B\":0},"
            "\"WeekLessons\":{\"A\":1,\"B\":1}},"
            "{\"Name\":\"Пр\",\"Teacher\":\"Козлов В.М.\",\"Teacher2\":\"Козлов В.М.\","
            "\"IsComputer\":false,\"SaveWeek\":0,\"Theory\":0,\"Practice\":{\"A\":0,\"B\":0},"
            "\"WeekLessons\":{\"A\":2,\"B\":2}},"
            "{\"Name\":\"\",\"Teacher\":\" ..\",\"Teacher2\":\" ..\","
            "\"IsComputer\":true,\"SaveWeek\":0,\"Theory\":20,\"Practice\":{\"A\":0,\"B\":0},"
            "\"WeekLessons\":{\"A\":0,\"B\":0}},"
            "{\"Name\":\"Матем.\",\"Teacher\":\"Козлов В.М.\",\"Teacher2\":\"Козлов В.М.\","
            "\"IsComputer\":false,\"SaveWeek\":0,\"Theory\":0,\"Practice\":{\"A\":20,\"B\":20},"
            "\"WeekLessons\":{\"A\":0,\"B\":0}},"
            "{\"Name\":\"Матем.\",\"Teacher\":\"Kowl Ab.Ef.\",\"Teacher2\":\"Kowl Ab.Ef.\","
            "\"IsComputer\":false,\"SaveWeek\":0,\"Theory\":0,\"Practice\":{\"A\":36,\"B\":36},"
            "\"WeekLessons\":{\"A\":2,\"B\":2}}]\n");
  // One console line per subject entry: the semester's id and weeks.
  EXPECT_EQ(console.text(), "{2 17}\n{1 18}\n{3 0}\n{0 0}\n{1 18}\n");
}

// Groups alone are not enough: without any subject entries the answer is null.
TEST_F(Export, NoSubjectEntriesAnswersNull) {
  testdb::exec("INSERT INTO `group` (`groupnumber`) VALUES ('ИС-21'),('ИС-22')");
  EXPECT_EQ(call(api::GetDataGroups).body, "null\n");
}

// Renaming the tables makes both handlers' statements fail. The answer is still status 200, with
// an Error object, and the server's message goes to the console.
TEST_F(Export, FailedStatementAnswersDatabaseError) {
  testdb::exec(
      "INSERT INTO `group` (`groupnumber`) VALUES ('ИС-21');"
      "INSERT INTO `subjectofgroup` (`id_subject`,`id_group`,`hoursquantity`) VALUES (1,1,10);"
      "RENAME TABLE `classroom` TO `classroom_away`, `semester` TO `semester_away`");
  testsupport::ConsoleCapture console;
  Reply teachers = call(api::GetDataTeachers);
  Reply groups = call(api::GetDataGroups);
  // The tables are renamed back before any expectation is checked. The next test's `SetUp`
  // truncates `classroom` and `semester` and would fail if they were still missing.
  testdb::exec("RENAME TABLE `classroom_away` TO `classroom`, `semester_away` TO `semester`");
  EXPECT_EQ(teachers.status, 200u);
  EXPECT_EQ(teachers.body, "{\"Error\":\"database error\"}\n");
  EXPECT_EQ(groups.body, "{\"Error\":\"database error\"}\n");
  EXPECT_THAT(console.text(), HasSubstr("classroom' doesn't exist"));
  EXPECT_THAT(console.text(), HasSubstr("semester' doesn't exist"));
}

// The demo college of db/demo.sql exports the generator's own demo input.
class DemoExport : public ::testing::Test {
 protected:
  // The demo data is loaded once and never truncated, so both tests read the same college.
  static void SetUpTestSuite() {
    testdb::freshDatabase("api_export_demo");
    testdb::execFile("db/demo.sql");
  }
};

TEST_F(DemoExport, TeachersMatchTheGeneratorInput) {
  Reply r = call(api::GetDataTeachers);
  boost::json::array teachers = boost::json::parse(r.body).as_array();
  ASSERT_EQ(teachers.size(), 25u);
  EXPECT_EQ(boost::json::serialize(teachers[0]),
            R"({"name":"Иванова О.П.","cabinets":[{"name":"101","is_computer":false}]})");

  const std::string file = std::string(TIMETABLE_SOURCE_DIR) + "/site/input/teachers.json";
  // Without the input file the comparison is skipped and the test passes on the checks above.
  if (!std::filesystem::exists(file)) return;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  boost::json::array input = boost::json::parse(text.str()).as_array();
  ASSERT_EQ(input.size(), teachers.size());
  for (size_t i = 0; i < input.size(); ++i) {
    // The database keeps one room per teacher: the first of the file's list.
    EXPECT_EQ(teachers[i].at("name"), input[i].at("name"));
    EXPECT_EQ(teachers[i].at("cabinets").as_array().at(0), input[i].at("cabinets").as_array().at(0));
  }
}

// " .." is what an entry with no known teacher yields, so every one of the 100 demo entries has a
// teacher, a name and at least one lesson a week.
TEST_F(DemoExport, EverySubjectOfEveryGroupWithLessonsPerWeek) {
  testsupport::ConsoleCapture console;
  Reply r = call(api::GetDataGroups);
  boost::json::array subjects = boost::json::parse(r.body).as_array();
  EXPECT_EQ(subjects.size(), 100u);
  for (const auto& s : subjects) {
    EXPECT_GE(s.at("WeekLessons").at("A").as_int64(), 1) << boost::json::serialize(s);
    EXPECT_FALSE(s.at("Name").as_string().empty());
    EXPECT_NE(s.at("Teacher").as_string(), " ..");
  }
  EXPECT_EQ(boost::json::serialize(subjects[0]),
            R"({"Name":"Иностранный язык","Teacher":"Васильева И.Г.","Teacher2":"Васильева И.Г.",)"
            R"("IsComputer":false,"SaveWeek":0,"Theory":0,"Practice":{"A":34,"B":34},)"
            R"("WeekLessons":{"A":2,"B":2}})");
}

}  // namespace
