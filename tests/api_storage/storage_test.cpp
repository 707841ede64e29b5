// The six storage operations against a real MariaDB: statement texts, results, transactions,
// NULL and extra columns, failures.
#include "api/record_fields.h"
#include "api/record_json.h"
#include "api/storage.h"
#include "settings/db.h"
#include "support/test_database.h"
#include "support/test_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every statement text sent while it lives.
class StatementLog {
 public:
  // The lock is needed because ConcurrentUseOfThePool sends statements from eight threads at once,
  // and every one of them reaches this same observer.
  StatementLog() {
    api::setStatementObserver([this](const std::string& sql) {
      std::lock_guard lock(mutex_);
      statements_.push_back(sql);
    });
  }
  // Removing the observer keeps later statements from calling into a destroyed log. Because the
  // fixture holds one log per test, each test starts with an empty list.
  ~StatementLog() { api::setStatementObserver(nullptr); }
  // Returns everything logged so far and empties the list in the same locked step. Each
  // EXPECT_THAT on take() therefore sees only the statements sent since the previous take().
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(statements_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> statements_;
};

// The database is created once per suite. SetUp then empties the six tables before every test,
// which also restarts their AUTO_INCREMENT counters, so assertions such as "the first insert gets
// id 1" hold in any test order.
class Storage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testdb::freshDatabase("api_storage"); }
  void SetUp() override {
    testdb::exec(
        "TRUNCATE `teacher`; TRUNCATE `classroom`; TRUNCATE `semester`; TRUNCATE `group`;"
        "TRUNCATE `subject`; TRUNCATE `building`");
  }
  StatementLog log;
};

// Only Name and IDClassroom are set. ID stays 0, so Insert leaves the id to the database, and
// classroom 0 is the default.
api::Teacher teacher(std::string name, uint64_t classroom = 0) {
  api::Teacher t;
  t.Name = std::move(name);
  t.IDClassroom = classroom;
  return t;
}

// With ID 0 the id column is left out of the INSERT. The database assigns 1 in the empty table,
// and Insert writes that id back into t.ID. The remaining columns follow a fixed order: name,
// id_classroom, surname, patronymic.
TEST_F(Storage, InsertWritesEveryColumnInATransactionAndTakesTheNewId) {
  api::Teacher t = teacher("Иванова");
  ASSERT_TRUE(api::Insert(t));
  EXPECT_EQ(t.ID, 1u);
  EXPECT_THAT(log.take(),
              ElementsAre("START TRANSACTION",
                          "INSERT INTO `teacher` (`name`,`id_classroom`,`surname`,`patronymic`) "
                          "VALUES (?,?,?,?)",
                          "COMMIT"));
  api::Teacher second = teacher("Смирнов", 3);
  ASSERT_TRUE(api::Insert(second));
  EXPECT_EQ(second.ID, 2u);

  api::Teacher read;
  ASSERT_TRUE(api::FirstByKey(read, 2));
  // Comparing the JSON forms compares every field at once. The row read back must therefore match
  // the inserted record, including classroom 3.
  EXPECT_EQ(api::recordToJson(read), api::recordToJson(second));
}

TEST_F(Storage, InsertWithAnIdStoresItThereAndFailsOnADuplicate) {
  api::Teacher t = teacher("A");
  // A non-zero ID puts `id` first in the column list, giving five placeholders instead of four,
  // and Insert keeps 9 as the id.
  t.ID = 9;
  ASSERT_TRUE(api::Insert(t));
  EXPECT_EQ(t.ID, 9u);
  EXPECT_THAT(log.take(), ElementsAre("START TRANSACTION",
                                      "INSERT INTO `teacher` (`id`,`name`,`id_classroom`,"
                                      "`surname`,`patronymic`) VALUES (?,?,?,?,?)",
                                      "COMMIT"));

  // Output is captured from here, so only the line printed for the duplicate insert is checked
  // below.
  testsupport::ConsoleCapture console;
  api::Teacher again = teacher("B");
  again.ID = 9;
  api::DbStatus status = api::Insert(again);
  EXPECT_FALSE(status);
  EXPECT_THAT(status.error, HasSubstr("Duplicate entry '9'"));
  // A failing INSERT ends in ROLLBACK instead of COMMIT, and the server's error text comes back in
  // status.error.
  EXPECT_THAT(log.take(), ElementsAre("START TRANSACTION", ::testing::StartsWith("INSERT INTO"),
                                      "ROLLBACK"));
  // One line on standard output for the failure.
  EXPECT_THAT(console.text(), ::testing::MatchesRegex("\\[[0-9][0-9]:[0-9][0-9]\\] Error:"
                                                      "Duplicate entry '9'[^\n]*\n"));
  // Exactly one row, the first "A", remains: the rolled-back insert left nothing behind.
  std::vector<api::Teacher> all;
  ASSERT_TRUE(api::ListAll(all));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Name, "A");
}

// The tables are empty, so only the texts matter. ListAll has no clause. ListWhere wraps the
// condition in parentheses and adds no ORDER BY. FirstWhere adds ORDER BY the qualified id and
// LIMIT 1. FirstByKey writes the key as a literal instead of a placeholder.
TEST_F(Storage, SelectStatementTexts) {
  std::vector<api::Teacher> teachers;
  api::Teacher one;
  std::vector<api::Semester> semesters;
  api::Group group;
  ASSERT_TRUE(api::ListAll(teachers));
  ASSERT_TRUE(api::ListWhere(semesters, "weeksquantity = ?", {uint64_t{17}}));
  ASSERT_TRUE(api::FirstWhere(one, "id = ?", {uint64_t{3}}));
  ASSERT_TRUE(api::FirstByKey(one, 7));
  ASSERT_TRUE(api::FirstByKey(group, 1));  // `group` is a reserved word: the quotes matter
  EXPECT_THAT(log.take(),
              ElementsAre("SELECT * FROM `teacher`",
                          "SELECT * FROM `semester` WHERE (weeksquantity = ?)",
                          "SELECT * FROM `teacher` WHERE (id = ?) ORDER BY `teacher`.`id` ASC LIMIT 1",
                          "SELECT * FROM `teacher` WHERE (`teacher`.`id` = 7) ORDER BY "
                          "`teacher`.`id` ASC LIMIT 1",
                          "SELECT * FROM `group` WHERE (`group`.`id` = 1) ORDER BY `group`.`id` "
                          "ASC LIMIT 1"));
}

TEST_F(Storage, ListsInDatabaseOrderAndFiltersWithBoundValues) {
  // The four rows get ids 1 to 4 in this order, so rooms[1] below is the row with id 2.
  testdb::exec(
      "INSERT INTO `classroom` (`placequantity`,`iscomputer`,`id_building`,`name`) VALUES "
      "(30,0,1,'101'),(15,1,2,'310'),(15,1,2,'311'),(60,0,1,'Спортзал')");
  std::vector<api::Classroom> rooms;
  ASSERT_TRUE(api::ListAll(rooms));
  ASSERT_EQ(rooms.size(), 4u);
  EXPECT_EQ(api::recordToJson(rooms[1]),
            "{\"ID\":2,\"Placequantity\":15,\"Iscomputer\":true,\"IDBuilding\":2,\"Name\":\"310\"}\n");

  // The same vector is reused: ListWhere replaces its four rows with the two matching ones, so the
  // list does not grow. The bool binds as a value equal to iscomputer 1.
  ASSERT_TRUE(api::ListWhere(rooms, "iscomputer = ?", {true}));
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].Name, "310");
  EXPECT_EQ(rooms[1].Name, "311");

  ASSERT_TRUE(api::ListWhere(rooms, "name = ?", {std::string("Спортзал")}));
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].Placequantity, 60u);

  // A value that looks like SQL stays a value.
  ASSERT_TRUE(api::ListWhere(rooms, "name = ?", {std::string("101' OR '1'='1")}));
  EXPECT_TRUE(rooms.empty());

  // The two values bind in placeholder order. A signed -1 lies below every place count, so only
  // id_building 1 filters, leaving the rows with 30 and 60 places.
  ASSERT_TRUE(api::ListWhere(rooms, "placequantity > ? AND id_building = ?",
                             {int64_t{-1}, uint64_t{1}}));
  EXPECT_EQ(rooms.size(), 2u);
}

// A query that finds no row is not a failure: the status is true, and nothing is printed. The
// record is reset to all zero values instead of keeping "left over" and classroom 5, and a vector
// target is cleared.
TEST_F(Storage, NoRowLeavesTheRecordAllZeroAndPrintsNothing) {
  testsupport::ConsoleCapture console;
  api::Teacher t = teacher("left over", 5);
  ASSERT_TRUE(api::FirstWhere(t, "id = ?", {uint64_t{42}}));
  EXPECT_EQ(api::recordToJson(t),
            "{\"ID\":0,\"Name\":\"\",\"IDClassroom\":0,\"Surname\":\"\",\"Patronymic\":\"\"}\n");
  t = teacher("left over");
  ASSERT_TRUE(api::FirstByKey(t, 42));
  EXPECT_EQ(t.Name, "");
  std::vector<api::Teacher> none{teacher("x")};
  ASSERT_TRUE(api::ListAll(none));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(api::listToJson(none), "[]\n");
  EXPECT_EQ(console.text(), "");
}

// target is read first. UpdateFromRecord copies the non-zero fields of changes into it and writes
// exactly those columns, id included, with the row addressed by its id.
TEST_F(Storage, UpdateWritesOnlyNonZeroChangesInColumnOrder) {
  api::Teacher stored = teacher("Old", 3);
  stored.Surname = "S";
  stored.Patronymic = "P";
  ASSERT_TRUE(api::Insert(stored));
  log.take();

  api::Teacher target;
  ASSERT_TRUE(api::FirstByKey(target, stored.ID));
  api::Teacher changes;
  changes.ID = stored.ID;
  changes.Name = "X";
  changes.Surname = "Y";  // IDClassroom 0 and Patronymic "" are no changes
  ASSERT_TRUE(api::UpdateFromRecord(target, changes));
  // The SELECT in the log is the FirstByKey above. The update itself reads nothing before its
  // transaction.
  EXPECT_THAT(log.take(),
              ElementsAre("SELECT * FROM `teacher` WHERE (`teacher`.`id` = 1) ORDER BY "
                          "`teacher`.`id` ASC LIMIT 1",
                          "START TRANSACTION",
                          "UPDATE `teacher` SET `id` = ?, `name` = ?, `surname` = ? WHERE "
                          "`teacher`.`id` = ?",
                          "COMMIT"));
  EXPECT_EQ(target.Name, "X");
  // IDClassroom keeps 3 because the 0 in changes is skipped, not copied.
  EXPECT_EQ(target.IDClassroom, 3u);

  api::Teacher read;
  ASSERT_TRUE(api::FirstByKey(read, stored.ID));
  EXPECT_EQ(api::recordToJson(read), api::recordToJson(target));
  // The stored "P" survives because an empty string in changes is not written.
  EXPECT_EQ(read.Patronymic, "P");
}

// The SET list follows byte order of the column names, not the order the fields were set. For
// example, "id_professionalmodule" comes before "id_stype" because 'p' < 's'. changes.ID is 0
// here, so `id` is not in the SET list and the key comes from the target.
TEST_F(Storage, UpdateColumnsSortByteWise) {
  api::Subject stored;
  stored.Name = "n";
  ASSERT_TRUE(api::Insert(stored));
  log.take();
  api::Subject changes;
  changes.IDStype = 2;
  changes.Shortname = "s";
  changes.ID_professionalmodule = 4;
  changes.Name = "m";
  ASSERT_TRUE(api::UpdateFromRecord(stored, changes));
  EXPECT_THAT(log.take(), ElementsAre("START TRANSACTION",
                                      "UPDATE `subject` SET `id_professionalmodule` = ?, "
                                      "`id_stype` = ?, `name` = ?, `shortname` = ? WHERE "
                                      "`subject`.`id` = ?",
                                      "COMMIT"));
  api::Subject read;
  ASSERT_TRUE(api::FirstByKey(read, stored.ID));
  EXPECT_EQ(api::recordToJson(read), api::recordToJson(stored));
}

TEST_F(Storage, UpdateWithoutChangesOrWithoutIdSendsNothing) {
  api::Classroom room;
  room.Name = "101";
  room.Iscomputer = true;
  ASSERT_TRUE(api::Insert(room));
  log.take();

  // false and "" cannot be written through an update.
  api::Classroom target = room;
  // Every field of zeros is zero, false or empty, so no column qualifies. Not even START
  // TRANSACTION is sent, and target.Iscomputer stays true.
  api::Classroom zeros;
  ASSERT_TRUE(api::UpdateFromRecord(target, zeros));
  EXPECT_TRUE(log.take().empty());
  EXPECT_TRUE(target.Iscomputer);

  // No id anywhere: the target takes the changes, the database does not.
  api::Classroom unknown;
  api::Classroom changes;
  changes.Name = "999";
  ASSERT_TRUE(api::UpdateFromRecord(unknown, changes));
  EXPECT_TRUE(log.take().empty());
  EXPECT_EQ(unknown.Name, "999");
  api::Classroom read;
  ASSERT_TRUE(api::FirstByKey(read, room.ID));
  EXPECT_EQ(read.Name, "101");
}

TEST_F(Storage, NullColumnsReadAsZeroAndUnknownColumnsAreIgnored) {
  // The replacement table has an unknown leading column, a NULL address, a NULL id and an unknown
  // trailing column. Rows are matched by column name: the first row reads as ID 5 with an empty
  // address, and the second as ID 0 with its address.
  testdb::exec(
      "DROP TABLE `building`; CREATE TABLE `building` (`extra_first` INT, `address` TEXT NULL, `id` BIGINT UNSIGNED "
      "NULL, `zzz` VARCHAR(10)) ENGINE=InnoDB;"
      "INSERT INTO `building` VALUES (1, NULL, 5, 'x'), (2, 'Садовая', NULL, NULL)");
  std::vector<api::Building> all;
  api::DbStatus status = api::ListAll(all);
  // The usual schema is restored before any assertion, so a failing ASSERT cannot leave the
  // altered table to later tests.
  testdb::exec(
      "DROP TABLE `building`; CREATE TABLE `building` (`id` BIGINT UNSIGNED NOT NULL "
      "AUTO_INCREMENT PRIMARY KEY, `address` VARCHAR(255) NOT NULL DEFAULT '')");
  ASSERT_TRUE(status) << status.error;
  EXPECT_EQ(api::listToJson(all), "[{\"ID\":5,\"Address\":\"\"},{\"ID\":0,\"Address\":\"Садовая\"}]\n");
}

// Multi-byte text, an empty string and characters that JSON or HTML would escape must all come
// back byte for byte. Ids follow insertion order, so all[i] pairs with names[i].
TEST_F(Storage, LongAndNonAsciiTextsRoundTrip) {
  std::string longName;
  for (int i = 0; i < 255; ++i) longName += "я";  // 510 bytes: beyond the first fetch buffer
  std::vector<std::string> names = {longName, "short",
                                    "Основы алгоритмизации и программирования — " + std::string(180, 'z'),
                                    "", "emoji-free <&> \"quoted\" \\ end"};
  for (const auto& name : names) {
    api::Subject s;
    s.Name = name;
    s.Shortname = name.substr(0, 10);
    ASSERT_TRUE(api::Insert(s)) << name.substr(0, 20);
  }
  std::vector<api::Subject> all;
  ASSERT_TRUE(api::ListAll(all));
  ASSERT_EQ(all.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(all[i].Name, names[i]) << i;
}

// One connection reads every result into the same buffers: a value far beyond what they keep,
// then short ones, other tables with other columns, and the long one again.
TEST_F(Storage, ResultsOnOneConnectionReadEveryValueWhole) {
  settings::DB.closeIdle();  // from here on, the test uses one connection
  // MEDIUMTEXT is needed to store the 100 KiB value below, which a VARCHAR(255) column cannot
  // hold.
  testdb::exec("ALTER TABLE `subject` MODIFY `name` MEDIUMTEXT NOT NULL");
  const std::string huge(100 * 1024, 'h');
  api::Subject longOne, shortOne;
  longOne.Name = huge;
  shortOne.Name = "Физика";
  ASSERT_TRUE(api::Insert(longOne));
  ASSERT_TRUE(api::Insert(shortOne));
  api::Teacher t = teacher("Иванова", 4);
  ASSERT_TRUE(api::Insert(t));

  // The second round repeats the same statements on the same connection after the long value has
  // been read once. A buffer that kept the size or content of an earlier result would change a
  // later value.
  for (int round = 0; round < 2; ++round) {
    std::vector<api::Subject> subjects;
    ASSERT_TRUE(api::ListAll(subjects));
    ASSERT_EQ(subjects.size(), 2u);
    EXPECT_EQ(subjects[0].Name, huge);
    EXPECT_EQ(subjects[1].Name, "Физика");
    api::Subject second;
    ASSERT_TRUE(api::FirstByKey(second, shortOne.ID));
    EXPECT_EQ(second.Name, "Физика");
    std::vector<api::Teacher> teachers;
    ASSERT_TRUE(api::ListAll(teachers));
    ASSERT_EQ(teachers.size(), 1u);
    EXPECT_EQ(api::recordToJson(teachers[0]), api::recordToJson(t));
  }
  // Emptying the table before narrowing the column back keeps the 100 KiB row from blocking the
  // ALTER.
  testdb::exec("TRUNCATE `subject`; ALTER TABLE `subject` MODIFY `name` VARCHAR(255) NOT NULL DEFAULT ''");
}

TEST_F(Storage, FailuresArePrintedAndReturned) {
  testsupport::ConsoleCapture console;
  std::vector<api::Teacher> list{teacher("stale")};
  // The server rejects the unknown column. The stale element is cleared all the same, and the
  // error text is returned.
  api::DbStatus status = api::ListWhere(list, "no_such_column = ?", {uint64_t{1}});
  EXPECT_FALSE(status);
  EXPECT_THAT(status.error, HasSubstr("Unknown column 'no_such_column'"));
  EXPECT_TRUE(list.empty());

  api::Teacher one = teacher("stale");
  // Two placeholders get one value, so the call fails and the record is still reset to zero
  // values.
  status = api::FirstWhere(one, "id = ? AND name = ?", {uint64_t{1}});  // a value missing
  EXPECT_FALSE(status);
  EXPECT_EQ(one.Name, "");

  // A value that does not fit its field: the row is still read, the failure reported.
  testdb::exec(
      "ALTER TABLE `semester` MODIFY `weeksquantity` BIGINT;"
      "INSERT INTO `semester` (`weeksquantity`) VALUES (-5), (17)");
  std::vector<api::Semester> semesters;
  status = api::ListAll(semesters);
  testdb::exec("TRUNCATE `semester`; ALTER TABLE `semester` MODIFY `weeksquantity` BIGINT UNSIGNED NOT NULL DEFAULT 0");
  EXPECT_FALSE(status);
  EXPECT_THAT(status.error, HasSubstr("-5"));
  ASSERT_EQ(semesters.size(), 2u);
  EXPECT_EQ(semesters[0].ID, 1u);
  EXPECT_EQ(semesters[0].Weeksquantity, 0u);
  EXPECT_EQ(semesters[1].Weeksquantity, 17u);

  const std::string text = console.text();
  // Three failing calls give three lines. The third line names the statement text in brackets.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_THAT(text, HasSubstr("Unknown column 'no_such_column'"));
  EXPECT_THAT(text, HasSubstr("[SELECT * FROM `semester`]"));
}

// A statement sent again on the same connection is only executed; a text carrying a key is
// prepared each time; a kept statement follows a table that changed under it; a connection
// that is replaced takes its statements with it.
TEST_F(Storage, StatementsStayPreparedOnTheirConnection) {
  settings::DB.closeIdle();  // from here on, the test uses one connection
  api::Building b;
  b.Address = "Садовая";
  ASSERT_TRUE(api::Insert(b));
  log.take();

  // The counter is not reset between tests, so only its growth from start is measured.
  const uint64_t start = api::statementsPrepared();
  auto prepared = [&] { return api::statementsPrepared() - start; };
  std::vector<api::Building> all;
  ASSERT_TRUE(api::ListAll(all));
  ASSERT_TRUE(api::ListAll(all));
  // The second identical ListAll only executes the statement already prepared on this connection.
  EXPECT_EQ(prepared(), 1u);
  EXPECT_THAT(log.take(), ElementsAre("SELECT * FROM `building`", "SELECT * FROM `building`"));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Address, "Садовая");
  size_t count = 0;
  // CountAll sends the same SELECT text, so it too reuses the prepared statement and the counter
  // stays at 1.
  ASSERT_TRUE(api::CountAll<api::Building>(count));  // the same statement, counted
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(prepared(), 1u);
  EXPECT_THAT(log.take(), ElementsAre("SELECT * FROM `building`"));

  api::Building read;
  ASSERT_TRUE(api::FirstByKey(read, b.ID));
  ASSERT_TRUE(api::FirstByKey(read, b.ID));
  // Each FirstByKey text carries the key as a literal, so it is prepared on every call: two calls
  // raise the total from 1 to 3.
  EXPECT_EQ(prepared(), 3u);
  EXPECT_EQ(read.Address, "Садовая");

  // The columns change in number, then only in order: the rows are read by the new columns.
  for (const char* change : {"ADD COLUMN `floor` INT NOT NULL DEFAULT 2 FIRST",
                             "DROP COLUMN `floor`, MODIFY `address` VARCHAR(255) NOT NULL "
                             "DEFAULT '' FIRST"}) {
    testdb::exec(std::string("ALTER TABLE `building` ") + change);
    all.clear();
    testsupport::ConsoleCapture console;
    api::DbStatus status = api::ListAll(all);
    ASSERT_TRUE(status) << change << ": " << status.error;
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].ID, b.ID);
    EXPECT_EQ(all[0].Address, "Садовая");
    EXPECT_EQ(console.text(), "");
    ASSERT_TRUE(api::ListAll(all)) << change;
  }
  // Puts `address` back after `id`, the order the schema has outside this test.
  testdb::exec("ALTER TABLE `building` MODIFY `address` VARCHAR(255) NOT NULL DEFAULT '' AFTER `id`");

  const uint64_t beforeReconnect = prepared();
  // Closing the idle connection drops its statements. The next ListAll prepares once more, and the
  // one after it reuses that statement.
  settings::DB.closeIdle();
  ASSERT_TRUE(api::ListAll(all));
  EXPECT_EQ(prepared(), beforeReconnect + 1);
  ASSERT_TRUE(api::ListAll(all));
  EXPECT_EQ(prepared(), beforeReconnect + 1);
}

TEST_F(Storage, ConcurrentUseOfThePool) {
  // Eight threads each insert and read back 15 teachers through the shared pool. Problems are
  // counted in an atomic and checked only after every thread has joined.
  constexpr int kThreads = 8, kEach = 15;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // The name is unique per thread and index. Reading back by x.ID therefore checks that each
        // insert received its own id.
        api::Teacher x = teacher("T" + std::to_string(t) + "-" + std::to_string(i), t);
        // An id of 0 after a successful Insert would mean the new id was not taken back.
        if (!api::Insert(x) || x.ID == 0) ++failures;
        api::Teacher back;
        if (!api::FirstByKey(back, x.ID) || back.Name != x.Name) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<api::Teacher> all;
  ASSERT_TRUE(api::ListAll(all));
  // 8 threads times 15 inserts gives 120 rows.
  EXPECT_EQ(all.size(), size_t{kThreads * kEach});
}

// Every kind round-trips through its table with every field set: the schema and the
// mapping agree.
class EveryKind : public ::testing::Test {
 protected:
  // A separate database, without the per-test truncation, holds the tables for the kinds.
  static void SetUpTestSuite() { testdb::freshDatabase("api_storage_kinds"); }
};

// Every field reached through fieldRefs is set: integers count up from 7, strings take the next
// counter value, and bools are true. ID is among the fields, so Insert stores an explicit id. The
// record is then read back by key, every other field is changed, the row is read again, and the
// table must hold exactly one row.
template <class T>
void roundTrip() {
  T record;
  uint64_t n = 7;
  for (const auto& ref : api::fieldRefs(record)) {
    // Each pointer type is tested separately. A field of any other type stays at zero, and the
    // JSON comparison still covers it.
    if (auto u = std::get_if<uint64_t*>(&ref)) **u = n++;
    if (auto s = std::get_if<std::string*>(&ref)) **s = "текст " + std::to_string(n++);
    if (auto b = std::get_if<bool*>(&ref)) **b = true;
  }
  ASSERT_TRUE(api::Insert(record)) << api::KindName<T>::value;
  T read;
  ASSERT_TRUE(api::FirstByKey(read, record.ID));
  EXPECT_EQ(api::recordToJson(read), api::recordToJson(record));
  T changes;
  changes.ID = record.ID;
  for (const auto& ref : api::fieldRefs(changes)) {
    // ID is skipped so changes keeps the record's key. Bools are left alone because they are
    // already true in the row, and false would not be written anyway.
    if (auto u = std::get_if<uint64_t*>(&ref); u && *u != &changes.ID) **u = 99;
    if (auto s = std::get_if<std::string*>(&ref)) **s = "новое";
  }
  ASSERT_TRUE(api::UpdateFromRecord(read, changes));
  T again;
  // Reading through FirstWhere with a bound id takes a different statement path than the
  // FirstByKey above.
  ASSERT_TRUE(api::FirstWhere(again, "id = ?", {record.ID}));
  EXPECT_EQ(api::recordToJson(again), api::recordToJson(read)) << api::KindName<T>::value;
  std::vector<T> all;
  ASSERT_TRUE(api::ListAll(all));
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(EveryKind, RoundTripsThroughItsTable) {
// The macro expands to one roundTrip call per record kind.
#define ROUND_TRIP(Kind) roundTrip<api::Kind>();
  TIMETABLE_FOR_EACH_RECORD_KIND(ROUND_TRIP)
#undef ROUND_TRIP
}

}  // namespace
