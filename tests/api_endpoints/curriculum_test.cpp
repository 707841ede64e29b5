// Subjects, professional modules and cycles, and the subjects of one module.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Subjects 1 and 3 belong to module 2 and subject 2 to module 3, which SubjectsOfAModule relies
// on.
const std::string kSubject1 = R"({"ID":1,"Name":"Математика","Shortname":"Мат","ID_professionalmodule":2,"IDStype":0})";
const std::string kSubject2 = R"({"ID":2,"Name":"Базы данных","Shortname":"БД","ID_professionalmodule":3,"IDStype":1})";
const std::string kSubject3 = R"({"ID":3,"Name":"Физика","Shortname":"Физ","ID_professionalmodule":2,"IDStype":1})";
// Only module 1 is stored, so the create in ModuleDispatchTable gets id 2.
const std::string kModule1 = R"({"ID":1,"Name":"Разработка модулей","Shortname":"ПМ.01","IDCycle":1})";
// Cycle 2 is read and updated in CycleDispatchTable. Cycle 1 appears only in its final list.
const std::string kCycle2 = R"({"ID":2,"Name":"Общий гуманитарный","Shortname":"ОГСЭ"})";

class CurriculumTest : public EndpointTest {
 protected:
  void SetUp() override {
    EndpointTest::SetUp();
    emptyTables({"subject", "professionalmodule", "cycle"});
    store<api::Subject>({{1, "Математика", "Мат", 2, 0}, {2, "Базы данных", "БД", 3, 1}, {3, "Физика", "Физ", 2, 1}});
    store<api::Professionalmodule>({{1, "Разработка модулей", "ПМ.01", 1}});
    store<api::Cycle>({{1, "Профессиональный", "П"}, {2, "Общий гуманитарный", "ОГСЭ"}});
    clearOutput();
  }
};

TEST_F(CurriculumTest, SubjectDispatchTable) {
  // Unlike classrooms, an id with no row answers an error here. The cases run in order: the create
  // makes subject 4, which is read back later. The PATCH of subject 1 keeps the old Shortname and
  // module because empty and zero fields are not written. A body without an ID still answers
  // success, and IDStype -1 fails the create.
  expectCases(api::SubjectRoute, {
      {"GET", "/api/subject/", "", line("[" + kSubject1 + "," + kSubject2 + "," + kSubject3 + "]")},
      {"GET", "/api/subject/2", "", line(kSubject2)},
      {"GET", "/api/subject/0", "", error("error getting subject")},
      {"GET", "/api/subject/-3", "", error("error getting subject")},
      {"GET", "/api/subject/4", "", error("error getting subject")},
      {"GET", "/api/subject/abc", "", error("strconv error")},
      {"DELETE", "/api/subject/5", "", error("It is not GET method")},
      {"DELETE", "/api/subject/", "", ""},
      {"POST", "/api/subject/", R"({"Name":"Химия","Shortname":"Хим","ID_professionalmodule":3,"IDStype":1})",
       result("added new Subject")},
      {"POST", "/api/subject/", R"({"IDStype":-1})", error("error add new Subject")},
      {"GET", "/api/subject/4", "", line(R"({"ID":4,"Name":"Химия","Shortname":"Хим","ID_professionalmodule":3,"IDStype":1})")},
      {"PATCH", "/api/subject/", R"({"ID":1,"Name":"Алгебра","Shortname":"","ID_professionalmodule":0})", result("updated subject")},
      {"UPDATE", "/api/subject/", R"({"Name":"Без id"})", result("updated subject")},
      {"PATCH", "/api/subject/", "{", error("error update subject")},
      {"GET", "/api/subject/1", "", line(R"({"ID":1,"Name":"Алгебра","Shortname":"Мат","ID_professionalmodule":2,"IDStype":0})")},
  });
}

// Where a failure is reported depends on the operation: a bad id and a bad update body reach the
// error log, while a bad create body only reaches the console.
TEST_F(CurriculumTest, SubjectErrorsGoWhereTheySay) {
  call(api::SubjectRoute, "GET", "/api/subject/abc");
  EXPECT_NE(errorLog(), "") << "a bad id is logged";
  clearOutput();
  call(api::SubjectRoute, "POST", "/api/subject/", "{");
  EXPECT_EQ(errorLog(), "") << "a bad create body is only printed";
  EXPECT_EQ(consoleLines().size(), 2u) << console();
  clearOutput();
  call(api::SubjectRoute, "PATCH", "/api/subject/", "{");
  EXPECT_NE(errorLog(), "") << "a bad update body is logged";
}

TEST_F(CurriculumTest, SubjectsOfAModule) {
  // A negative module id fails as a parse error, unlike subject ids. An unknown module gives an
  // empty list, and a POST answers nothing.
  expectCases(api::GetSubjectByModule, {
      {"GET", "/api/subject/module/2", "", line("[" + kSubject1 + "," + kSubject3 + "]")},
      {"GET", "/api/subject/module/3", "", line("[" + kSubject2 + "]")},
      {"GET", "/api/subject/module/8", "", line("[]")},
      {"GET", "/api/subject/module/", "", error("strconv error")},
      {"GET", "/api/subject/module/x", "", error("strconv error")},
      {"GET", "/api/subject/module/-2", "", error("strconv error")},
      {"POST", "/api/subject/module/4", "", ""},
  });
  // There are as many API log entries as calls, so the refused POST and the parse failures are
  // logged too.
  EXPECT_EQ(apiLogEntries(), 7u);
}

TEST_F(CurriculumTest, ModuleDispatchTable) {
  // '1x' is refused as a whole, not read as 1. DELETE answers nothing with or without an id. In
  // the PATCH, the path's 9 is ignored, the body's ID 2 picks the row, and only IDCycle changes. A
  // quoted IDCycle fails to decode.
  expectCases(api::ModuleApi, {
      {"GET", "/api/module/", "", line("[" + kModule1 + "]")},
      {"GET", "/api/module/1", "", line(kModule1)},
      {"GET", "/api/module/2", "", error("error getting teacher")},
      {"GET", "/api/module/1x", "", error("strconv error")},
      {"DELETE", "/api/module/5", "", ""},
      {"DELETE", "/api/module/", "", ""},
      {"POST", "/api/module/", R"({"Name":"Сопровождение","Shortname":"ПМ.02","IDCycle":1})", result("added new cycle")},
      {"POST", "/api/module/", "nope", error("error add new cycle")},
      {"GET", "/api/module/2", "", line(R"({"ID":2,"Name":"Сопровождение","Shortname":"ПМ.02","IDCycle":1})")},
      {"PATCH", "/api/module/9", R"({"ID":2,"IDCycle":2})", result("updated module")},
      {"PATCH", "/api/module/", R"({"IDCycle":"2"})", error("error update module")},
      {"GET", "/api/module/2", "", line(R"({"ID":2,"Name":"Сопровождение","Shortname":"ПМ.02","IDCycle":2})")},
  });
}

TEST_F(CurriculumTest, CycleDispatchTable) {
  // The cases depend on order: the Shortname update of cycle 2 shows in the final list, and the
  // created cycle gets id 3. An empty POST body fails to decode, and PUT answers nothing.
  expectCases(api::CycleApi, {
      {"GET", "/api/cycle/2", "", line(kCycle2)},
      {"GET", "/api/cycle/7", "", error("error getting teacher")},
      // The suffix plays no part in an update.
      {"PATCH", "/api/cycle/9", R"({"ID":2,"Shortname":"ОГ"})", result("updated cycle")},
      {"UPDATE", "/api/cycle/", "[", error("error update cycle")},
      {"GET", "/api/cycle/2", "", line(R"({"ID":2,"Name":"Общий гуманитарный","Shortname":"ОГ"})")},
      {"POST", "/api/cycle/", R"({"Name":"Математический","Shortname":"ЕН"})", result("added new cycle")},
      {"POST", "/api/cycle/", "", error("error add new cycle")},
      {"GET", "/api/cycle/", "",
       line(R"([{"ID":1,"Name":"Профессиональный","Shortname":"П"},{"ID":2,"Name":"Общий гуманитарный","Shortname":"ОГ"},)"
            R"({"ID":3,"Name":"Математический","Shortname":"ЕН"}])")},
      {"PUT", "/api/cycle/1", "", ""},
  });
}

}  // namespace
}  // namespace endpoints
