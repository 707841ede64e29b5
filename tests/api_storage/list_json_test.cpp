// Lists written as their rows are read (one reused record) against the record path (a vector
// of records, then listToJson): the same bytes, and the same failures.
#include "api/record_json.h"
#include "api/storage.h"
#include "support/test_database.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListJson : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testdb::freshDatabase("api_list_json"); }
};

// Both paths over the same rows, unfiltered and through a condition; returns the JSON.
template <class T>
std::string sameBytesBothWays(const char* label) {
  std::vector<T> records;
  std::string json;
  api::DbStatus recordStatus = api::ListAll(records);
  api::DbStatus jsonStatus = api::ListAllJson<T>(json);
  EXPECT_TRUE(recordStatus) << label << ": " << recordStatus.error;
  EXPECT_TRUE(jsonStatus) << label << ": " << jsonStatus.error;
  EXPECT_EQ(json, api::listToJson(records)) << label;

  std::string where;
  EXPECT_TRUE(api::ListWhereJson<T>(where, "1 = ?", {uint64_t{1}})) << label;
  EXPECT_EQ(where, json) << label;
  return json;
}

TEST_F(ListJson, SameBytesAsTheRecordPath) {
  const std::string longText(200, 'w');  // beyond the first fetch buffer
  struct Case {
    const char* label;
    std::string setup;
    std::string (*list)(const char*);
    std::string expected;  // "" when only the two paths are compared
  };
  const Case cases[] = {
      {"empty table", "TRUNCATE `teacher`", sameBytesBothWays<api::Teacher>, "[]\n"},
      {"texts needing escapes, zero values, a long value between short ones",
       "TRUNCATE `teacher`;"
       "INSERT INTO `teacher` (`id`,`name`,`id_classroom`,`surname`,`patronymic`) VALUES "
       "(1,'Иванова <b>&\"\\\\\n\t',0,'',''),"
       "(2,'" + longText + "',18446744073709551615,'a\xE2\x80\xA8z','x'),"
       "(3,'',7,'Петров','')",
       sameBytesBothWays<api::Teacher>, ""},
      // A NULL must read as zero even when the row before had a value there, and a
      // column the kind does not know changes nothing.
      {"NULLs after values, unknown and reordered columns",
       "DROP TABLE `building`;"
       "CREATE TABLE `building` (`extra` INT, `address` TEXT NULL, `id` BIGINT UNSIGNED NULL);"
       "INSERT INTO `building` VALUES (1, 'Садовая', 5), (2, NULL, NULL), (NULL, '', 6)",
       sameBytesBothWays<api::Building>,
       "[{\"ID\":5,\"Address\":\"Садовая\"},{\"ID\":0,\"Address\":\"\"},"
       "{\"ID\":6,\"Address\":\"\"}]\n"},
      {"flags, a NULL flag after true",
       "TRUNCATE `classroom`; ALTER TABLE `classroom` MODIFY `iscomputer` TINYINT(1) NULL;"
       "INSERT INTO `classroom` (`id`,`placequantity`,`iscomputer`,`id_building`,`name`) VALUES "
       "(1,30,1,2,'101'),(2,0,NULL,0,''),(3,12,0,1,'Спортзал')",
       sameBytesBothWays<api::Classroom>,
       "[{\"ID\":1,\"Placequantity\":30,\"Iscomputer\":true,\"IDBuilding\":2,\"Name\":\"101\"},"
       "{\"ID\":2,\"Placequantity\":0,\"Iscomputer\":false,\"IDBuilding\":0,\"Name\":\"\"},"
       "{\"ID\":3,\"Placequantity\":12,\"Iscomputer\":false,\"IDBuilding\":1,\"Name\":\"Спортзал\"}]\n"},
      {"private fields left out",
       "TRUNCATE `subjectofplan`;"
       "INSERT INTO `subjectofplan` (`id`,`id_plan`,`id_subject`,`hoursquantitytotal`) VALUES "
       "(1,2,3,4),(2,0,0,0)",
       sameBytesBothWays<api::Subjectofplan>, ""},
  };
  for (const Case& c : cases) {
    testdb::exec(c.setup);
    const std::string json = c.list(c.label);
    if (!c.expected.empty()) {
      EXPECT_EQ(json, c.expected) << c.label;
    }
  }
}

// A value that does not fit its field fails the JSON list as it fails the record list.
TEST_F(ListJson, AConversionFailureFailsBothPaths) {
  testdb::exec(
      "TRUNCATE `semester`; ALTER TABLE `semester` MODIFY `weeksquantity` BIGINT;"
      "INSERT INTO `semester` (`weeksquantity`) VALUES (17), (-5)");
  testsupport::ConsoleCapture console;
  std::vector<api::Semester> records;
  std::string json;
  api::DbStatus recordStatus = api::ListAll(records);
  api::DbStatus jsonStatus = api::ListAllJson<api::Semester>(json);
  EXPECT_FALSE(recordStatus);
  EXPECT_FALSE(jsonStatus);
  EXPECT_EQ(jsonStatus.error, recordStatus.error);
  EXPECT_NE(jsonStatus.error.find("-5"), std::string::npos) << jsonStatus.error;
}

}  // namespace
