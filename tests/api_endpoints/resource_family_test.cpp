// The other members of the resource endpoint family: each one's dispatch table, where it
// differs from the teacher endpoint and where its texts differ.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Empties all seven tables before every test so ids start at 1. Rows are stored inside each test,
// after SetUp's clearOutput, so tests that count output lines store nothing.
class ResourceFamilyTest : public EndpointTest {
 protected:
  void SetUp() override {
    EndpointTest::SetUp();
    emptyTables({"attestation", "lesson", "semester", "specialty", "studyplan", "subjectofplan",
                 "subjecttype"});
  }
};

// With two rows, id 3 (count + 1) answers the empty record and 4 fails, the same bound as the
// teacher endpoint. POST on the list path gets an empty body, and POST on an id is refused. An
// empty PATCH body fails to decode, while "{}x" decodes.
TEST_F(ResourceFamilyTest, Attestation) {
  store<api::Attestation>({{1, "Экзамен", "Экз"}, {2, "Зачёт", "Зач"}});
  const std::string first = R"({"ID":1,"Name":"Экзамен","Shortname":"Экз"})";
  const std::string second = R"({"ID":2,"Name":"Зачёт","Shortname":"Зач"})";
  expectCases(api::AttestationRoute, {
      {"GET", "/api/attestation/", "", line("[" + first + "," + second + "]")},
      {"GET", "/api/attestation/1", "", line(first)},
      {"GET", "/api/attestation/3", "", line(R"({"ID":0,"Name":"","Shortname":""})")},
      {"GET", "/api/attestation/4", "", error("strconv error")},
      // No create here: POST is just another method.
      {"POST", "/api/attestation/", R"({"Name":"X"})", ""},
      {"POST", "/api/attestation/1", "", error("This method is not supported")},
      {"PATCH", "/api/attestation/", "", error("error update Attestation")},
      // What follows the body's JSON value is ignored; {} has no id and changes nothing.
      {"PATCH", "/api/attestation/", "{}x", result("updated Attestation")},
      {"UPDATE", "/api/attestation/", R"({"ID":2,"Shortname":"З"})", result("updated Attestation")},
      {"GET", "/api/attestation/2", "", line(R"({"ID":2,"Name":"Зачёт","Shortname":"З"})")},
  });
}

// The bell schedule route stores Lesson rows. A number for Timestart fails decoding, and the
// created lesson gets id 2. A body of "null x" decodes and is answered as updated, while a
// negative ID is refused. PUT on an id is refused.
TEST_F(ResourceFamilyTest, BellSchedule) {
  store<api::Lesson>({{1, "08:30", "10:00"}});
  expectCases(api::BellScheduleRoute, {
      {"GET", "/api/bellschedule/", "", line(R"([{"ID":1,"Timestart":"08:30","Timeend":"10:00"}])")},
      {"POST", "/api/bellschedule/", R"({"Timestart":"10:10","Timeend":"11:40"})", result("added new Lesson")},
      {"POST", "/api/bellschedule/", R"({"Timestart":1})", error("error add new Lesson")},
      {"GET", "/api/bellschedule/2", "", line(R"({"ID":2,"Timestart":"10:10","Timeend":"11:40"})")},
      {"PATCH", "/api/bellschedule/", R"({"ID":1,"Timeend":"09:55"})", result("updated Lesson")},
      {"PATCH", "/api/bellschedule/", "null x", result("updated Lesson")},
      {"PATCH", "/api/bellschedule/", R"({"ID":-1})", error("error update Lesson")},
      {"GET", "/api/bellschedule/1", "", line(R"({"ID":1,"Timestart":"08:30","Timeend":"09:55"})")},
      {"PUT", "/api/bellschedule/1", "", error("This method is not supported")},
  });
}

// The "weeks/" query lists semesters with that week count whatever the method, and "+18" counts as
// 18. "xweeks/18" does not match "/api/semester/weeks/", so the whole path is parsed as an id and
// fails. UPDATE on 9 fails because 9 is past count + 1 (4) before the method is looked at, while 4
// still answers the empty record.
TEST_F(ResourceFamilyTest, SemesterAndItsWeekCountQuery) {
  store<api::Semester>({{1, 18}, {2, 17}, {3, 18}});
  const std::string weeks18 = line(R"([{"ID":1,"Weeksquantity":18},{"ID":3,"Weeksquantity":18}])");
  expectCases(api::SemesterRoute, {
      {"GET", "/api/semester/2", "", line(R"({"ID":2,"Weeksquantity":17})")},
      {"GET", "/api/semester/weeks/18", "", weeks18},
      {"GET", "/api/semester/weeks/+18", "", weeks18},
      // The query answers whatever the method, and a suffix that merely contains "weeks/".
      {"DELETE", "/api/semester/weeks/18", "", weeks18},
      {"GET", "/api/semester/weeks/20", "", line("[]")},
      {"GET", "/api/semester/weeks/", "", error("strconv error")},
      {"GET", "/api/semester/weeks/x", "", error("strconv error")},
      {"GET", "/api/semester/weeks/-18", "", error("strconv error")},
      {"GET", "/api/semester/xweeks/18", "", error("strconv error")},
      // No create and no update: those methods are just other methods.
      {"POST", "/api/semester/", R"({"Weeksquantity":5})", ""},
      {"PATCH", "/api/semester/1", R"({"ID":1,"Weeksquantity":5})", error("This method is not supported")},
      {"UPDATE", "/api/semester/9", "", error("strconv error")},
      {"GET", "/api/semester/1", "", line(R"({"ID":1,"Weeksquantity":18})")},
      {"GET", "/api/semester/4", "", line(R"({"ID":0,"Weeksquantity":0})")},
  });
}

// A bad week count prints only the request line and writes a single API log entry.
TEST_F(ResourceFamilyTest, WeekCountQueryPrintsNothing) {
  call(api::SemesterRoute, "GET", "/api/semester/weeks/x");
  EXPECT_EQ(consoleLines().size(), 1u) << console();
  EXPECT_EQ(apiLogEntries(), 1u);
}

// The specialty route has no id bound: 100000 answers the empty record. The created specialty
// takes id 3 with IDDuration 0. A fractional IDDuration and a JSON array body are both refused.
TEST_F(ResourceFamilyTest, Specialty) {
  store<api::Specialty>({{1, "09.02.07", "Программирование", 4}, {2, "09.02.06", "Сети", 3}});
  const std::string first = R"({"ID":1,"Code":"09.02.07","Name":"Программирование","IDDuration":4})";
  const std::string second = R"({"ID":2,"Code":"09.02.06","Name":"Сети","IDDuration":3})";
  expectCases(api::SpecialtyRoute, {
      {"GET", "/api/specialty/", "", line("[" + first + "," + second + "]")},
      // Only GET lists; another method parses the empty suffix as an id and fails.
      {"DELETE", "/api/specialty/", "", error("strconv error")},
      {"PUT", "/api/specialty/2", "", error("It is not GET method")},
      {"GET", "/api/specialty/-1", "", error("strconv error")},
      // No upper bound.
      {"GET", "/api/specialty/100000", "", line(R"({"ID":0,"Code":"","Name":"","IDDuration":0})")},
      {"PATCH", "/api/specialty/", R"({"ID":2,"Name":"X"})", result("updated specialty")},
      {"GET", "/api/specialty/2", "", line(R"({"ID":2,"Code":"09.02.06","Name":"X","IDDuration":3})")},
      {"PATCH", "/api/specialty/", "[]", error("error update specialty")},
      {"POST", "/api/specialty/", R"({"Code":"38.02.01","Name":"Экономика"})", result("added new Specialty")},
      {"POST", "/api/specialty/", R"({"IDDuration":1.5})", error("error add new Specialty")},
      {"GET", "/api/specialty/3", "", line(R"({"ID":3,"Code":"38.02.01","Name":"Экономика","IDDuration":0})")},
  });
}

// Unlike the teacher list, which is logged twice, the specialty list is logged once. DELETE on the
// list path prints the request line and then the parse error of the empty suffix.
TEST_F(ResourceFamilyTest, SpecialtyListIsLoggedOnce) {
  call(api::SpecialtyRoute, "GET", "/api/specialty/");
  EXPECT_EQ(apiLogEntries(), 1u);
  clearOutput();
  call(api::SpecialtyRoute, "DELETE", "/api/specialty/");
  EXPECT_EQ(consoleLines().size(), 2u) << "the request and the parse error\n" << console();
}

// After the POST there are two rows, so id 2 reads the new plan and 4 (count + 2) fails. An empty
// POST body and a bare number as a PATCH body are both refused.
TEST_F(ResourceFamilyTest, Studyplan) {
  store<api::Studyplan>({{1, 2}});
  expectCases(api::StudyplanRoute, {
      {"GET", "/api/studyplan/", "", line(R"([{"ID":1,"IDSpecialty":2}])")},
      {"POST", "/api/studyplan/", R"({"IDSpecialty":5})", result("added new StudyPlan")},
      {"POST", "/api/studyplan/", "", error("error add new StudyPlan")},
      {"PATCH", "/api/studyplan/", R"({"ID":1,"IDSpecialty":3})", result("updated StudyPlan")},
      {"PATCH", "/api/studyplan/", "1", error("error update StudyPlan")},
      {"GET", "/api/studyplan/1", "", line(R"({"ID":1,"IDSpecialty":3})")},
      {"GET", "/api/studyplan/2", "", line(R"({"ID":2,"IDSpecialty":5})")},
      {"GET", "/api/studyplan/4", "", error("strconv error")},
  });
}

// Six values are stored, but only four fields show in replies. Ids have no bound, so 999999
// answers the empty record. A boolean IDPlan and a string Hoursquantitytotal are refused, while
// unknown keys are ignored.
TEST_F(ResourceFamilyTest, SubjectofplanHidesItsPrivateFieldsAndHasNoBound) {
  store<api::Subjectofplan>({{1, 2, 3, 72, 0, 0}});
  expectCases(api::SubjectofplanRoute, {
      {"GET", "/api/subjectofplan/1", "", line(R"({"ID":1,"IDPlan":2,"IDSubject":3,"Hoursquantitytotal":72})")},
      {"GET", "/api/subjectofplan/999999", "", line(R"({"ID":0,"IDPlan":0,"IDSubject":0,"Hoursquantitytotal":0})")},
      {"GET", "/api/subjectofplan/-2", "", error("strconv error")},
      // Private fields cannot be filled from a body, not even by a value of the wrong kind.
      {"POST", "/api/subjectofplan/", R"({"IDPlan":4,"idepentwork":"x","consulthours":7})", result("added new Subjectofplan")},
      {"POST", "/api/subjectofplan/", R"({"IDPlan":true})", error("error add new Subjectofplan")},
      {"GET", "/api/subjectofplan/", "",
       line(R"([{"ID":1,"IDPlan":2,"IDSubject":3,"Hoursquantitytotal":72},{"ID":2,"IDPlan":4,"IDSubject":0,"Hoursquantitytotal":0}])")},
      {"PATCH", "/api/subjectofplan/", R"({"ID":2,"Hoursquantitytotal":36})", result("updated Subjectofplan")},
      {"PATCH", "/api/subjectofplan/", R"({"ID":2,"Hoursquantitytotal":"36"})", error("error update Subjectofplan")},
      {"GET", "/api/subjectofplan/2", "", line(R"({"ID":2,"IDPlan":4,"IDSubject":0,"Hoursquantitytotal":36})")},
  });
}

// Null values count as absent: the POST with a null Name and ID is created under the next id, 3,
// with an empty name. An ID written as 1e3 is refused. Id 5 (count 3 + 2) fails the bound, and
// OPTIONS on an id is refused.
TEST_F(ResourceFamilyTest, Subjecttype) {
  store<api::Subjecttype>({{1, "Теория"}});
  expectCases(api::SubjecttypeRoute, {
      {"GET", "/api/subjecttype/", "", line(R"([{"ID":1,"Name":"Теория"}])")},
      {"POST", "/api/subjecttype/", R"({"Name":"Практика"})", result("added new Subjecttype")},
      {"POST", "/api/subjecttype/", R"({"Name":null,"ID":null})", result("added new Subjecttype")},
      {"POST", "/api/subjecttype/", R"({"Name":["x"]})", error("error add new Subjecttype")},
      {"UPDATE", "/api/subjecttype/", R"({"ID":1,"Name":"Лекции"})", result("updated subjecttype")},
      {"UPDATE", "/api/subjecttype/", R"({"ID":1e3})", error("error update subjecttype")},
      {"GET", "/api/subjecttype/1", "", line(R"({"ID":1,"Name":"Лекции"})")},
      {"GET", "/api/subjecttype/3", "", line(R"({"ID":3,"Name":""})")},
      {"GET", "/api/subjecttype/5", "", error("strconv error")},
      {"OPTIONS", "/api/subjecttype/1", "", error("This method is not supported")},
  });
}

}  // namespace
}  // namespace endpoints
