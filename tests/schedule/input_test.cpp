// The input files: decoding rules, double-lesson subjects and failures that empty a file.
#include "fixtures.h"

#include "schedule/input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace scheduletest {
namespace {

// Each test gets its own temporary directory and removes it afterwards. The directory name joins
// the process id and the current test's name, so parallel test processes and consecutive tests
// never share files.
class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("schedule_input_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Every call writes the same file.json and truncates it, so each call replaces the text of the
  // one before. Binary mode keeps the bytes exactly as given. The temporary ofstream is closed at
  // the end of the statement, so the file is complete before its path is returned.
  std::string write(const std::string& text) {
    std::string path = (dir_ / "file.json").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }

  std::filesystem::path dir_;
};

// Two entries with the same subject name merge into one subject. The first entry's teacher stays
// Teacher, and only the second entry's teacher is taken, as Teacher2; its 9s are ignored. Member
// names also match in any case ("NAME", "Theory"), and unknown members are skipped.
TEST_F(InputFiles, GroupsWithDoubleLessonAndSplit) {
  GroupMap groups = ReadGroups(write(R"([
    {"name": "ИС-21", "quantity": 17, "subjects": [
      {"name": "Английский", "teacher": "T1", "is_computer": false,
       "lessons": {"theory": 4, "practice": 6, "week": 2}},
      {"name": "Английский", "teacher": "T2", "is_computer": true,
       "lessons": {"theory": 9, "practice": 9, "week": 9}},
      {"NAME": "Базы данных", "Teacher": "T3", "IS_COMPUTER": true,
       "lessons": {"Theory": 1, "practice": 2, "week": 3}, "unknown": [1, 2]}]},
    {"name": "ИС-22", "quantity": 16, "subjects": null},
    {"name": "ИС-23", "quantity": 12}
  ])"));
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 3u);
  const Group& g = groups->at("ИС-21");
  EXPECT_EQ(g.Quantity, 17u);
  const Subject& en = g.Subjects.at("Английский");
  EXPECT_EQ(en.Teacher, "T1");
  EXPECT_EQ(en.Teacher2, "T2");
  EXPECT_FALSE(en.IsComputer);
  EXPECT_EQ(en.Theory, 4u);
  EXPECT_EQ(en.SaveWeek, 2u);
  // The single practice number 6 fills both subgroup halves A and B, and week 2 does the same for
  // WeekLessons.
  EXPECT_EQ(en.Practice.A, 6u);
  EXPECT_EQ(en.Practice.B, 6u);
  EXPECT_EQ(en.WeekLessons.B, 2u);
  const Subject& db = g.Subjects.at("Базы данных");
  EXPECT_EQ(db.Teacher, "T3");
  EXPECT_TRUE(db.IsComputer);
  EXPECT_EQ(db.Theory, 1u);
  EXPECT_EQ(db.WeekLessons.A, 3u);
  // A null "subjects" and a missing one (ИС-23) both leave the subject map empty rather than
  // failing the file.
  EXPECT_TRUE(groups->at("ИС-22").Subjects.empty());

  // A generator with no groups or teachers, given the map just read, to check the queries that
  // depend on the file.
  Generator gen = makeGenerator(MONDAY, {}, {});
  gen.Groups = groups;
  // Quantity 17 gives subgroups and 16 does not. isDoubleLesson is true only for the subject that
  // got a second teacher, and an unknown group gives false instead of throwing.
  EXPECT_TRUE(gen.withSubgroups("ИС-21"));
  EXPECT_FALSE(gen.withSubgroups("ИС-22"));
  EXPECT_TRUE(gen.isDoubleLesson("ИС-21", "Английский"));
  EXPECT_FALSE(gen.isDoubleLesson("ИС-21", "Базы данных"));
  EXPECT_FALSE(gen.isDoubleLesson("Нет", "Английский"));
}

// The exact "name" wins even though "Name" comes first in the record. With no exact member,
// "QUANTITY" still fills Quantity.
TEST_F(InputFiles, ExactMemberNameWinsOverCaseInsensitive) {
  GroupMap groups = ReadGroups(write(R"([{"Name": "Wrong", "name": "Right", "quantity": 1},
                                          {"name": "X", "QUANTITY": 3}])"));
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->count("Right"), 1u);
  EXPECT_EQ(groups->at("X").Quantity, 3u);
}

// The later record replaces the whole group: its subjects are not merged with the earlier ones, so
// only "B" and quantity 10 remain.
TEST_F(InputFiles, LaterGroupOfTheSameNameReplacesTheEarlier) {
  GroupMap groups = ReadGroups(write(R"([
    {"name": "G", "quantity": 20, "subjects": [{"name": "A", "teacher": "T"}]},
    {"name": "G", "quantity": 10, "subjects": [{"name": "B", "teacher": "T"}]}])"));
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 1u);
  EXPECT_EQ(groups->at("G").Quantity, 10u);
  ASSERT_EQ(groups->at("G").Subjects.size(), 1u);
  EXPECT_EQ(groups->at("G").Subjects.count("B"), 1u);
}

// Each text must make ReadGroups give no map at all, rather than a partial one. A number is
// accepted only as a non-negative integer without a fraction or exponent, so -0 and 1.0 fail too.
// 18446744073709551616 is one past the largest 64-bit unsigned value. "deep negative" shows the
// check reaches nested lesson members.
TEST_F(InputFiles, FilesThatGiveNoMap) {
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"negative", R"([{"name": "G", "quantity": -1}])"},
      {"negative zero", R"([{"name": "G", "quantity": -0}])"},
      {"fraction with zero part", R"([{"name": "G", "quantity": 1.0}])"},
      {"fraction", R"([{"name": "G", "quantity": 2.5}])"},
      {"exponent", R"([{"name": "G", "quantity": 1e2}])"},
      {"text number", R"([{"name": "G", "quantity": "20"}])"},
      {"deep negative", R"([{"name": "G", "subjects": [{"name": "S", "lessons": {"week": -2}}]}])"},
      {"too large", R"([{"name": "G", "quantity": 18446744073709551616}])"},
      {"name not text", R"([{"name": 5}])"},
      {"flag not bool", R"([{"name": "G", "subjects": [{"name": "S", "is_computer": 1}]}])"},
      {"object on top", R"({"name": "G"})"},
      {"not json", R"([{"name": )"},
      {"empty file", ""},
  };
  for (const auto& [name, text] : bad) {
    // The case name goes into the failure message, so a failing entry can be identified.
    EXPECT_FALSE(ReadGroups(write(text))) << name;
  }
  EXPECT_FALSE(ReadGroups((dir_ / "missing.json").string()));

  // A -0 in a member the record does not have, or inside a text, is no error.
  GroupMap zero = ReadGroups(write(R"([{"name": "G \"-0\" -0", "quantity": 0, "extra": [-0, -0.5]}])"));
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->count("G \"-0\" -0"), 1u);

  // Null on top and an empty array are an empty map, not a failure.
  for (const char* text : {"null", "[]", " [ ] \n"}) {
    GroupMap groups = ReadGroups(write(text));
    ASSERT_TRUE(groups) << text;
    EXPECT_TRUE(groups->empty()) << text;
  }
  // Null members leave their fields empty.
  GroupMap groups = ReadGroups(write(R"([{"name": "G", "quantity": null, "subjects": [
      {"name": "S", "teacher": null, "is_computer": null, "lessons": null}]}])"));
  ASSERT_TRUE(groups);
  const Subject& s = groups->at("G").Subjects.at("S");
  EXPECT_EQ(groups->at("G").Quantity, 0u);
  EXPECT_EQ(s.Teacher, "");
  EXPECT_EQ(s.SaveWeek, 0u);
}

// A \u escape of half a surrogate pair is valid JSON: it reads as U+FFFD instead of
// emptying the whole file. Pairs, other escapes and an escaped backslash stay as they are.
TEST_F(InputFiles, UnpairedSurrogateEscapesReadAsReplacementCharacter) {
  GroupMap groups = ReadGroups(write(R"([
    {"name": "a\ud800b", "quantity": 1, "note": "\udc00", "subjects": [
      {"name": "\ud83d\ude00", "teacher": "\ud800\u0041\\ud800\udbff"}]}])"));
  ASSERT_TRUE(groups);
  // The literal is split after \xBD so that "b" is not read as a further hex digit of the escape.
  ASSERT_EQ(groups->count("a\xEF\xBF\xBD" "b"), 1u);
  const Subject& s = groups->at("a\xEF\xBF\xBD" "b").Subjects.begin()->second;
  // A valid surrogate pair becomes the four-byte UTF-8 form of its code point.
  EXPECT_EQ(s.Name, "\xF0\x9F\x98\x80");
  EXPECT_EQ(s.Teacher, "\xEF\xBF\xBD" "A\\ud800\xEF\xBF\xBD");

  // ReadTeachers applies the same replacement rule to its names.
  TeacherMap teachers = ReadTeachers(write(R"([{"name": "T\udfff", "cabinets": []}])"));
  ASSERT_TRUE(teachers);
  EXPECT_EQ(teachers->count("T\xEF\xBF\xBD"), 1u);
}

// Passing one TextPool to both readers makes the teacher map's key the same Text object (equal id)
// as the subject's teacher. A separate read gives a different id, but find still matches by bytes.
TEST_F(InputFiles, OnePoolForBothFilesSharesEachNamesText) {
  TextPool names;
  GroupMap groups = ReadGroups(write(R"([{"name": "ИС-21", "quantity": 12, "subjects": [
    {"name": "Сети", "teacher": "Петров П. П.", "lessons": {"theory": 1, "practice": 1, "week": 1}}]}])"),
                               &names);
  TeacherMap teachers = ReadTeachers(write(R"([{"name": "Петров П. П.", "cabinets": [{"name": "101"}]}])"),
                                     &names);
  ASSERT_TRUE(groups);
  ASSERT_TRUE(teachers);
  const Text& teacher = groups->at("ИС-21").Subjects.at("Сети").Teacher;
  const auto entry = teachers->find(teacher);
  ASSERT_NE(entry, teachers->end());
  EXPECT_EQ(entry->first.id(), teacher.id());  // the key is the subject's own text
  EXPECT_EQ(entry->second.Name.id(), teacher.id());

  // Without a shared pool the texts are apart, and the lookups still find them by bytes.
  TeacherMap apart = ReadTeachers(write(R"([{"name": "Петров П. П.", "cabinets": []}])"));
  ASSERT_TRUE(apart);
  ASSERT_NE(apart->find(teacher), apart->end());
  EXPECT_NE(apart->find(teacher)->first.id(), teacher.id());
}

// A null "cabinets" and a missing one both leave the optional list disengaged, while [] engages an
// empty list. The second "A2" record replaces the first, so six records give five teachers.
TEST_F(InputFiles, Teachers) {
  TeacherMap teachers = ReadTeachers(write(R"([
    {"name": "A", "cabinets": [{"name": "101", "is_computer": false}, {"Name": "310", "IS_COMPUTER": true}]},
    {"name": "B", "cabinets": null},
    {"name": "C"},
    {"name": "D", "cabinets": []},
    {"name": "A2", "cabinets": []},
    {"name": "A2", "cabinets": [{"name": "5"}]}])"));
  ASSERT_TRUE(teachers);
  ASSERT_EQ(teachers->size(), 5u);
  // Cabinets keep their order from the file, and their members also match in any case.
  const auto& a = *teachers->at("A").Cabinets;
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Name, "101");
  EXPECT_FALSE(a[0].IsComputer);
  EXPECT_EQ(a[1].Name, "310");
  EXPECT_TRUE(a[1].IsComputer);
  EXPECT_FALSE(teachers->at("B").Cabinets);
  EXPECT_FALSE(teachers->at("C").Cabinets);
  ASSERT_TRUE(teachers->at("D").Cabinets);
  EXPECT_TRUE(teachers->at("D").Cabinets->empty());
  EXPECT_EQ(teachers->at("A2").Cabinets->size(), 1u);

  // A top-level object and a "cabinets" that is an object instead of an array both fail the whole
  // file.
  EXPECT_FALSE(ReadTeachers(write(R"({"name": "A", "cabinets": []})")));
  EXPECT_FALSE(ReadTeachers(write(R"([{"name": "A", "cabinets": {"name": "101"}}])")));
}

// writeFile returns false on success. The text spans more than two BUFFER chunks, with a 'y' at
// the first chunk boundary, so a lost or repeated chunk would change the bytes read back. A
// missing file reads as an empty string.
TEST_F(InputFiles, ReadAndWriteFiles) {
  // More than one BUFFER chunk.
  std::string big(BUFFER * 2 + 17, 'x');
  big[BUFFER] = 'y';
  std::string path = (dir_ / "big.txt").string();
  ASSERT_FALSE(writeFile(path, big));
  EXPECT_EQ(readFile(path), big);
  EXPECT_EQ(readFile((dir_ / "missing").string()), "");

  // Rewriting empties the file first.
  ASSERT_FALSE(writeFile(path, "short"));
  EXPECT_EQ(readFile(path), "short");

  // With the umask at 0, the mode of the new file is exactly the mode writeFile asks for (0666).
  // The old umask is restored at once so later tests create files as usual.
  mode_t old = ::umask(0);
  std::string fresh = (dir_ / "fresh.txt").string();
  EXPECT_FALSE(writeFile(fresh, ""));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);

  // A missing parent directory makes writeFile report failure (true).
  EXPECT_TRUE(writeFile((dir_ / "no" / "such" / "dir.txt").string(), "x"));
}

}  // namespace
}  // namespace scheduletest
