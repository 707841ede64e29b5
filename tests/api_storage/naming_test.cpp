// The naming rule, against every table and column of the records and the rule's own examples.
#include "api/record_fields.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(NamingRule, Examples) {
  const std::pair<const char*, const char*> cases[] = {
      {"IDSpecialty", "id_specialty"},
      {"ID_professionalmodule", "id_professionalmodule"},
      {"IDStype", "id_stype"},
      {"IsEvenWeek", "is_even_week"},
      {"Studyplan", "studyplan"},
      {"Group", "group"},
      {"ID", "id"},
      // Initialisms are tried in their fixed order at each position: HTTP before HTTPS.
      {"HTTPSServer", "http_s_server"},
      {"UserUUID", "user_uuid"},
      {"JSONAPI", "json_api"},
      {"UTF8Name", "utf8_name"},
      {"ABc", "a_bc"},         // last capital of a run before a lower-case letter
      {"Page2Count", "page2_count"},  // a capital after a digit starts a word
      {"already_Snake", "already_snake"},  // no second underscore next to one
      {"X_Y", "x_y"},
      {"lower", "lower"},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(api::toSnakeName(name), expected) << name;
  }
}

template <class T>
std::string describe() {
  const api::RecordLayout& layout = api::layoutOf<T>();
  std::string out = layout.table + ":";
  for (const auto& f : layout.fields) out += " " + std::string(f.name) + "=" + f.column;
  return out;
}

// Every table and column of the seventeen kinds; private fields have no column.
TEST(NamingRule, EveryTableAndColumn) {
  using namespace api;
  const std::vector<std::string> expected = {
      "building: ID=id Address=address",
      "semester: ID=id Weeksquantity=weeksquantity",
      "studyplan: ID=id IDSpecialty=id_specialty",
      "subjecttype: ID=id Name=name",
      "attestation: ID=id Name=name Shortname=shortname",
      "cycle: ID=id Name=name Shortname=shortname",
      "lesson: ID=id Timestart=timestart Timeend=timeend",
      "professionalmodule: ID=id Name=name Shortname=shortname IDCycle=id_cycle",
      "specialty: ID=id Code=code Name=name IDDuration=id_duration",
      "classroom: ID=id Placequantity=placequantity Iscomputer=iscomputer "
      "IDBuilding=id_building Name=name",
      "schedule: ID=id IsShort=is_short IDGroup=id_group IsEvenWeek=is_even_week "
      "Weekday=weekday",
      "subject: ID=id Name=name Shortname=shortname "
      "ID_professionalmodule=id_professionalmodule IDStype=id_stype",
      "teacher: ID=id Name=name IDClassroom=id_classroom Surname=surname Patronymic=patronymic",
      "group: ID=id IDSpecialty=id_specialty Year=year IDTeacher=id_teacher "
      "Groupnumber=groupnumber Studentsquantity=studentsquantity",
      "scheduleofgroup: ID=id IDSubject=id_subject IDGroup=id_group IDSchedule=id_schedule "
      "IDLessonnumber=id_lessonnumber IDClassroom=id_classroom",
      "subjectofplan: ID=id IDPlan=id_plan IDSubject=id_subject "
      "Hoursquantitytotal=hoursquantitytotal",
      "subjectofgroup: ID=id IDSubject=id_subject IDGroup=id_group IDTeacher=id_teacher "
      "IDSemester=id_semester IDAttestation=id_attestation Hoursquantity=hoursquantity",
  };
  std::vector<std::string> actual;
#define DESCRIBE_KIND(Kind) actual.push_back(describe<Kind>());
  TIMETABLE_FOR_EACH_RECORD_KIND(DESCRIBE_KIND)
#undef DESCRIBE_KIND
  EXPECT_EQ(actual, expected);
}

}  // namespace
