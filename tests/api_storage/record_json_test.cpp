// The JSON form of records and the decoding of request bodies.
#include "api/record_json.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using api::decodeRecord;

TEST(RecordJson, EveryMemberInDeclaredOrderWithTheServiceEscapes) {
  api::Teacher t;
  t.ID = 4;
  t.Name = "Иванова <b>&\xE2\x80\xA8";
  t.IDClassroom = 18446744073709551615ull;
  t.Surname = "bad\xFFutf8";
  EXPECT_EQ(api::recordToJson(t),
            "{\"ID\":4,\"Name\":\"Иванова \\u003cb\\u003e\\u0026\\u2028\","
            "\"IDClassroom\":18446744073709551615,\"Surname\":\"bad\\ufffdutf8\","
            "\"Patronymic\":\"\"}\n");

  // Apart from the flag that was set, a default record shows zeros, false and empty strings.
  api::Classroom c;
  c.Iscomputer = true;
  EXPECT_EQ(api::recordToJson(c),
            "{\"ID\":0,\"Placequantity\":0,\"Iscomputer\":true,\"IDBuilding\":0,\"Name\":\"\"}\n");
}

// The lower-case members `idepentwork` and `consulthours` never appear, even when set.
TEST(RecordJson, PrivateFieldsNeverShown) {
  api::Subjectofplan p;
  p.ID = 1;
  p.idepentwork = 5;
  p.consulthours = 6;
  EXPECT_EQ(api::recordToJson(p),
            "{\"ID\":1,\"IDPlan\":0,\"IDSubject\":0,\"Hoursquantitytotal\":0}\n");
}

// An empty vector gives [], unlike the export handlers, which answer null for an empty list.
TEST(RecordJson, Lists) {
  EXPECT_EQ(api::listToJson(std::vector<api::Building>{}), "[]\n");
  std::vector<api::Building> two(2);
  two[0].ID = 1;
  two[1].Address = "a\"b";
  EXPECT_EQ(api::listToJson(two),
            "[{\"ID\":1,\"Address\":\"\"},{\"ID\":0,\"Address\":\"a\\\"b\"}]\n");
}

// Bodies that decode: the teacher they give.
TEST(RecordDecode, Accepted) {
  // One body and the three Teacher fields it should leave behind.
  struct Case {
    const char* body;
    uint64_t id;
    const char* name;
    uint64_t classroom;
  };
  // Keys match field names without regard to case. Later duplicates win, null leaves a field as it
  // was, members that match no field are skipped at any depth, and anything after the first
  // complete value is ignored. The Kelvin sign alone folds to k, which names no Teacher field, so
  // it is skipped.
  const Case cases[] = {
      {R"({"ID":3,"Name":"A","IDClassroom":7})", 3, "A", 7},
      {R"({"id":3,"NAME":"A","idclassroom":7})", 3, "A", 7},  // without regard to case
      {R"({"iD":1,"ID":2})", 2, "", 0},          // two spellings of one field: the later wins
      {R"({"Name":"A","Name":"B"})", 0, "B", 0},  // later duplicates win
      {R"({"Name":"A","name":"B"})", 0, "B", 0},
      {R"({"Name":"A","Name":null})", 0, "A", 0},  // null keeps what is there
      {R"({"ID":null,"Name":null})", 0, "", 0},
      {"null", 0, "", 0},
      {R"({"Name":"A"} trailing {garbage)", 0, "A", 0},  // trailing data ignored
      {R"({"Name":"A"}{"Name":"B"})", 0, "A", 0},
      {R"(  {"Unknown":{"deep":[1,{"x":[true,null,"s"]}]},"Name":"A","More":[1.5e3,-2]} )", 0,
       "A", 0},
      {R"({"ID":18446744073709551615})", 18446744073709551615ull, "", 0},
      {R"({"ID":0})", 0, "", 0},
      {R"({"Name":"\u0418\u0432 \"q\" \\ \n"})", 0, "Ив \"q\" \\ \n", 0},
      {"{\"\xE2\x84\xAA\":1,\"name\":\"x\"}", 0, "x", 0},  // the Kelvin sign is no field here
      {R"({"Name":"Kowl","IDCLASSROOM":12})", 0, "Kowl", 12},
      {"{}", 0, "", 0},
  };
  // Each case starts from a default Teacher, so fields the body does not name stay 0 or "".
  for (const Case& c : cases) {
    api::Teacher t;
    std::string error;
    ASSERT_TRUE(decodeRecord(c.body, t, &error)) << c.body << ": " << error;
    EXPECT_EQ(t.ID, c.id) << c.body;
    EXPECT_EQ(t.Name, c.name) << c.body;
    EXPECT_EQ(t.IDClassroom, c.classroom) << c.body;
  }
}

// Key matching uses Unicode case folding, not just ASCII, so a folded key can match a field name
// spelt with plain letters.
TEST(RecordDecode, UnicodeCaseFoldingOfKeys) {
  api::Subject s;
  // U+017F (long s) folds to s, U+212A (Kelvin sign) to k.
  ASSERT_TRUE(decodeRecord("{\"\xC5\xBFhortname\":\"OS\"}", s));
  EXPECT_EQ(s.Shortname, "OS");
  api::Semester sem;
  ASSERT_TRUE(decodeRecord("{\"wee\xE2\x84\xAAsquantity\":17}", sem));
  EXPECT_EQ(sem.Weeksquantity, 17u);
}

// A bad byte inside a string value is stored as U+FFFD (EF BF BD). The second decode into the same
// record shows that false overwrites an earlier true.
TEST(RecordDecode, FlagsAndInvalidUtf8) {
  api::Classroom c;
  ASSERT_TRUE(decodeRecord("{\"Iscomputer\":true,\"Name\":\"a\xFF\"}", c));
  EXPECT_TRUE(c.Iscomputer);
  EXPECT_EQ(c.Name, "a\xEF\xBF\xBD");
  ASSERT_TRUE(decodeRecord(R"({"iscomputer":false})", c));
  EXPECT_FALSE(c.Iscomputer);
}

// No spelling reaches the private members, while IDPlan in the same body is still filled.
TEST(RecordDecode, PrivateFieldsCannotBeFilled) {
  api::Subjectofplan p;
  ASSERT_TRUE(decodeRecord(R"({"idepentwork":5,"consulthours":6,"Idepentwork":7,"IDPlan":2})", p));
  EXPECT_EQ(p.idepentwork, 0u);
  EXPECT_EQ(p.consulthours, 0u);
  EXPECT_EQ(p.IDPlan, 2u);
}

// Bodies that fail, with the error text where it is fixed.
TEST(RecordDecode, Rejected) {
  // A nullopt error means only that some message is given; its wording is not checked.
  struct Case {
    const char* body;
    std::optional<std::string> error;
  };
  // Empty or blank input gives "EOF", and input cut short gives "unexpected EOF". A uint64 field
  // takes only an integer literal without sign, fraction or exponent, within range. The message
  // quotes the number exactly as written, as with -0, 1.0 and 1e2.
  const Case cases[] = {
      {"", "EOF"},
      {"  \n", "EOF"},
      {"{", "unexpected EOF"},
      {R"({"Name":"A")", "unexpected EOF"},
      {"{'Name':1}", std::nullopt},
      {"{\"Name\":\"A\",}", std::nullopt},
      {"nul", std::nullopt},
      {"x", std::nullopt},
      {"[]", "json: cannot unmarshal array into value of type api.Teacher"},
      {R"("text")", "json: cannot unmarshal string into value of type api.Teacher"},
      {"12", "json: cannot unmarshal number into value of type api.Teacher"},
      {"true", "json: cannot unmarshal bool into value of type api.Teacher"},
      {R"({"ID":"3"})", "json: cannot unmarshal string into field Teacher.ID of type uint64"},
      {R"({"ID":true})", "json: cannot unmarshal bool into field Teacher.ID of type uint64"},
      {R"({"ID":-1})", "json: cannot unmarshal number -1 into field Teacher.ID of type uint64"},
      {R"({"ID":-0})", "json: cannot unmarshal number -0 into field Teacher.ID of type uint64"},
      {R"({"ID":1.0})", "json: cannot unmarshal number 1.0 into field Teacher.ID of type uint64"},
      {R"({"ID":1e2})", "json: cannot unmarshal number 1e2 into field Teacher.ID of type uint64"},
      {R"({"ID":18446744073709551616})",
       "json: cannot unmarshal number 18446744073709551616 into field Teacher.ID of type uint64"},
      {R"({"ID":[1]})", "json: cannot unmarshal array into field Teacher.ID of type uint64"},
      {R"({"ID":{}})", "json: cannot unmarshal object into field Teacher.ID of type uint64"},
      {R"({"Name":5})", "json: cannot unmarshal number into field Teacher.Name of type string"},
      {R"({"Name":false})", "json: cannot unmarshal bool into field Teacher.Name of type string"},
      {R"({"Name":["a"]})", "json: cannot unmarshal array into field Teacher.Name of type string"},
      // The first wrong member is reported; a syntax error anywhere wins over it.
      {R"({"ID":"x","Name":5})", "json: cannot unmarshal string into field Teacher.ID of type uint64"},
      {R"({"ID":"x",)", "unexpected EOF"},
  };
  // Name is preset so that any partial write before the failure would show.
  for (const Case& c : cases) {
    api::Teacher t;
    t.Name = "before";
    std::string error;
    EXPECT_FALSE(decodeRecord(c.body, t, &error)) << c.body;
    EXPECT_FALSE(error.empty()) << c.body;
    if (c.error) {
      EXPECT_EQ(error, *c.error) << c.body;
    }
    EXPECT_EQ(t.Name, "before") << "a failed decoding leaves the record alone: " << c.body;
  }
}

// A flag accepts JSON true or false only: 1, "true" and [] are all refused.
TEST(RecordDecode, FlagFieldsTakeOnlyTrueOrFalse) {
  for (const char* body : {R"({"Iscomputer":1})", R"({"Iscomputer":"true"})",
                           R"({"Iscomputer":[]})"}) {
    api::Classroom c;
    EXPECT_FALSE(decodeRecord(body, c)) << body;
  }
}

}  // namespace
