// Student groups: "/api/group/" and the groups of a specialty, both on the database.
#include "endpoint_fixture.h"

#include "api/record.h"

namespace endpoints {
namespace {

// Expected JSON of the three rows stored in SetUp, in the service's field order; the Cyrillic
// group numbers appear unescaped.
const std::string kGroup1 = R"({"ID":1,"IDSpecialty":2,"Year":2023,"IDTeacher":1,"Groupnumber":"ИС-21","Studentsquantity":25})";
const std::string kGroup2 = R"({"ID":2,"IDSpecialty":3,"Year":2022,"IDTeacher":2,"Groupnumber":"СА-31","Studentsquantity":14})";
const std::string kGroup7 = R"({"ID":7,"IDSpecialty":2,"Year":2024,"IDTeacher":0,"Groupnumber":"ИС-11","Studentsquantity":20})";
// The all-zero record the service answers with when an id names no row.
const std::string kNoGroup = R"({"ID":0,"IDSpecialty":0,"Year":0,"IDTeacher":0,"Groupnumber":"","Studentsquantity":0})";

class GroupTest : public EndpointTest {
 protected:
  // Empties the table so ids restart, stores ids 1, 2 and 7 (leaving 3 to 6 unused), then clears
  // the output so the seeding is not counted by any test.
  void SetUp() override {
    EndpointTest::SetUp();
    emptyTables({"group"});
    store<api::Group>({{1, 2, 2023, 1, "ИС-21", 25}, {2, 3, 2022, 2, "СА-31", 14}, {7, 2, 2024, 0, "ИС-11", 20}});
    clearOutput();
  }
};

// Ids have no bound here: 5000 answers the empty record instead of a strconv error. Any method
// other than GET on a list or id path is refused as not GET. A Year given as a string fails
// decoding.
TEST_F(GroupTest, GroupDispatchTable) {
  expectCases(api::GroupRoute, {
      {"GET", "/api/group/", "", line("[" + kGroup1 + "," + kGroup2 + "," + kGroup7 + "]")},
      {"GET", "/api/group/+7", "", line(kGroup7)},
      {"GET", "/api/group/0", "", line(kNoGroup)},
      // No upper bound.
      {"GET", "/api/group/5000", "", line(kNoGroup)},
      {"GET", "/api/group/-1", "", error("strconv error")},
      {"GET", "/api/group/x", "", error("strconv error")},
      {"DELETE", "/api/group/", "", error("It is not GET method")},
      {"DELETE", "/api/group/5", "", error("It is not GET method")},
      {"POST", "/api/group/", R"({"Year":"2020"})", error("error add new Group")},
      {"PATCH", "/api/group/", "", error("error update Group")},
  });
}

// The new group gets id 8, one past the highest stored id (7), not one past the row count (3).
TEST_F(GroupTest, CreateStoresTheGroup) {
  auto reply = call(api::GroupRoute, "POST", "/api/group/",
                    R"({"IDSpecialty":3,"Year":2025,"IDTeacher":4,"Groupnumber":"СА-11","Studentsquantity":18})");
  EXPECT_EQ(reply.body, result("added new Group"));
  EXPECT_EQ(call(api::GroupRoute, "GET", "/api/group/8").body,
            line(R"({"ID":8,"IDSpecialty":3,"Year":2025,"IDTeacher":4,"Groupnumber":"СА-11","Studentsquantity":18})"));
}

// Fields given as zero or empty, like Groupnumber "", leave their columns as they are, and UPDATE
// acts like PATCH whatever the path. Unlike the teacher endpoint, an id with no row (3) or no id
// at all is refused. Row 2 ends with Year 2021 from the second case and Studentsquantity 17 from
// the first.
TEST_F(GroupTest, UpdateChangesAnExistingGroupAndRefusesTheRest) {
  expectCases(api::GroupRoute, {
      {"PATCH", "/api/group/", R"({"ID":2,"Studentsquantity":17,"Groupnumber":""})", result("Successfully updated Group")},
      {"UPDATE", "/api/group/1", R"({"ID":2,"Year":2021})", result("Successfully updated Group")},
      {"PATCH", "/api/group/", R"({"ID":3,"Year":2021})", error("error update Group")},
      {"PATCH", "/api/group/", R"({"Year":2021})", error("error update Group")},
      {"PATCH", "/api/group/", "{", error("error update Group")},
      {"GET", "/api/group/2", "", line(R"({"ID":2,"IDSpecialty":3,"Year":2021,"IDTeacher":2,"Groupnumber":"СА-31","Studentsquantity":17})")},
      {"GET", "/api/group/3", "", line(kNoGroup)},
  });
}

// Each of the four calls prints only its request line: unlike the teacher endpoint, no decoder or
// parse error reaches the console, and the error log stays empty.
TEST_F(GroupTest, BadBodiesAndIdsPrintNothing) {
  call(api::GroupRoute, "POST", "/api/group/", "{");
  call(api::GroupRoute, "PATCH", "/api/group/", "{");
  call(api::GroupRoute, "GET", "/api/group/x");
  call(api::GetGroupBySpecialty, "GET", "/api/group/specialty/x");
  EXPECT_EQ(consoleLines().size(), 4u) << "only the four request lines\n" << console();
  EXPECT_EQ(errorLog(), "");
}

// Groups of a specialty come in id order (1, then 7), and a specialty with no groups gives "[]".
// POST on this route answers an empty body, still with status 200 and JSON Content-Type.
TEST_F(GroupTest, GroupsOfASpecialty) {
  expectCases(api::GetGroupBySpecialty, {
      {"GET", "/api/group/specialty/2", "", line("[" + kGroup1 + "," + kGroup7 + "]")},
      {"GET", "/api/group/specialty/+3", "", line("[" + kGroup2 + "]")},
      {"GET", "/api/group/specialty/9", "", line("[]")},
      {"GET", "/api/group/specialty/", "", error("strconv error")},
      {"GET", "/api/group/specialty/abc", "", error("strconv error")},
      {"GET", "/api/group/specialty/-2", "", error("strconv error")},
      {"POST", "/api/group/specialty/3", "", ""},
  });
  // The listing reads the stored groups as they are now.
  call(api::GroupRoute, "PATCH", "/api/group/", R"({"ID":2,"IDSpecialty":2})");
  EXPECT_EQ(call(api::GetGroupBySpecialty, "GET", "/api/group/specialty/3").body, line("[]"));
}

}  // namespace
}  // namespace endpoints
