// Workbook and JSON output, read back from the files they write.
#include "fixtures.h"
#include "xlsx_reader.h"

#include "schedule/json_dump.h"
#include "schedule/workbook.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace scheduletest {
namespace {

// A Schedule with only the group name set and all rows left default.
Schedule table(const std::string& group) {
  Schedule s;
  s.Group = group;
  return s;
}

// Converts a 1-based column number to spreadsheet letters in bijective base 26. For 28:
// (28-1)%26=1 gives "B", then n=27/26=1 gives "A", so the result is "AB". For 26: 25%26 gives "Z",
// then n=0 stops.
std::string column(int n) {  // 1-based column number to letters
  std::string s;
  for (; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

// Three groups fit in one block of 13 rows, so five tables give two blocks: G1–G3 in rows 1–13,
// and G4–G5 in rows 14–26. Each group takes three columns (subject, teacher, room) from B on,
// under a header merged across them. The sheet is named after the day before gen.Day and the
// number passed in, after an empty "Init" sheet.
TEST(Workbook, FiveTablesMakeTwoBlocks) {
  testsupport::TempWorkDir dir;
  auto [file, name] = CreateXLSX("week.xlsx");
  ASSERT_TRUE(file);
  EXPECT_EQ(name, "week.xlsx");

  Generator gen;
  gen.Day = TUESDAY;  // the list was generated on Monday
  std::vector<Schedule> list;
  for (const char* g : {"G1", "G2", "G3", "G4", "G5"}) list.push_back(table(g));
  list[0].Table[0] = Row{{"Математика", "Математика"}, {"T", "T"}, {"101", "101"}};
  list[0].Table[1] = Row{{"X", "Y"}, {"T1", "T2"}, {"1", "2"}};
  list[0].Table[2] = Row{{"", "Y"}, {"", "T2"}, {"", "2"}};
  list[0].Table[3] = Row{{"X", ""}, {"T1", ""}, {"1", ""}};
  list[4].Table[10] = Row{{"Язык", "Язык"}, {"T1", "T2"}, {"205", "206"}};
  list[4].Table[9] = Row{{"Язык", "Язык"}, {"T1", "T2"}, {"205", "205"}};
  ASSERT_FALSE(gen.WriteXLSX(*file, name, list, 1));

  XlsxFile x = readXlsx(dir.path() + "/week.xlsx");
  ASSERT_EQ(x.sheetNames, (std::vector<std::string>{"Init", "Monday-1"}));
  EXPECT_TRUE(x.sheets[0].cells.empty());
  const XlsxSheet& s = x.sheets[1];
  EXPECT_EQ(s.rows, 26);
  for (int r = 1; r <= 26; ++r) EXPECT_EQ(s.heights.at(r), "30") << r;
  for (int block : {0, 13}) {
    EXPECT_EQ(s.cells.at("A" + std::to_string(block + 1)), "Пара");
    // Column A of each block holds "Пара", then the labels 0 to 11 from the block's second row.
    // Table[r] lands on row block+3+r, so A3 reads "1" beside Table[0].
    for (int k = 0; k <= 11; ++k) EXPECT_EQ(s.cells.at("A" + std::to_string(block + 2 + k)), std::to_string(k));
  }
  EXPECT_EQ(s.cells.at("B1"), "Группа G1");
  EXPECT_EQ(s.cells.at("E1"), "Группа G2");
  EXPECT_EQ(s.cells.at("H1"), "Группа G3");
  EXPECT_EQ(s.cells.at("B14"), "Группа G4");
  EXPECT_EQ(s.cells.at("E14"), "Группа G5");
  // The sixth slot of the second block (H) stays empty, header included.
  EXPECT_EQ(s.cells.count("H14"), 0u);
  EXPECT_EQ(s.cells.count("H15"), 0u);
  EXPECT_EQ(s.merges, (std::vector<std::string>{"B1:D1", "E1:G1", "H1:J1", "B14:D14", "E14:G14"}));
  EXPECT_EQ(s.cells.at("B2"), "Предмет");
  EXPECT_EQ(s.cells.at("C2"), "Преподаватель");
  EXPECT_EQ(s.cells.at("D2"), "Кабинет");
  EXPECT_EQ(s.cells.at("J2"), "Кабинет");

  // Cell texts of the halves.
  EXPECT_EQ(s.cells.at("B3"), "Математика");
  EXPECT_EQ(s.cells.at("C3"), "T");
  // When the halves differ, each half's subject gets an (A)/(B) suffix and the two are joined by a
  // newline. An empty A half leaves an empty first line. An empty B half drops the second line.
  // Identical halves are shown once (B3, C3).
  EXPECT_EQ(s.cells.at("B4"), "X (A)\nY (B)");
  EXPECT_EQ(s.cells.at("C4"), "T1\nT2");
  EXPECT_EQ(s.cells.at("D4"), "1\n2");
  EXPECT_EQ(s.cells.at("B5"), "\nY (B)");
  EXPECT_EQ(s.cells.at("C5"), "\nT2");
  EXPECT_EQ(s.cells.at("B6"), "X (A)");
  EXPECT_EQ(s.cells.at("D6"), "1");
  // G5 is the second group of block two (columns E–G), and its Table[10] is row 13+3+10=26.
  EXPECT_EQ(s.cells.at("E26"), "Язык");       // double lesson: the subject once,
  EXPECT_EQ(s.cells.at("F26"), "T1\nT2");     // both teachers,
  EXPECT_EQ(s.cells.at("G26"), "205\n206");   // both rooms when they differ,
  EXPECT_EQ(s.cells.at("G25"), "205");        // one room when they do not

  // Widths: 30 for B to J, then 10 for every room column 4, 7, ..., 34.
  for (int c = 2; c <= 34; ++c) {
    if ((c - 4) % 3 == 0 && c >= 4) {
      EXPECT_EQ(s.widths.at(c), storedWidth(COL_W_CAB)) << column(c);
    } else if (c <= 10) {
      EXPECT_EQ(s.widths.at(c), storedWidth(COL_W)) << column(c);
    } else {
      EXPECT_EQ(s.widths.count(c), 0u) << column(c);
    }
  }
  EXPECT_EQ(s.widths.count(1), 0u);
  EXPECT_EQ(s.widths.count(35), 0u);
}

// An empty list still writes one block with only the labels in column A and widths for B to J. A
// second save to the same sheet name reports an error (true). With gen.Day MONDAY the sheet is
// "Sunday".
TEST(Workbook, EmptyListAndRepeatedSaves) {
  testsupport::TempWorkDir dir;
  auto [file, name] = CreateXLSX("w.xlsx");
  ASSERT_TRUE(file);
  Generator gen;
  gen.Day = SUNDAY;  // the list was generated on Saturday
  ASSERT_FALSE(gen.WriteXLSX(*file, name, {}, 6));
  EXPECT_TRUE(gen.WriteXLSX(*file, name, {}, 6));  // the sheet exists already
  gen.Day = MONDAY;
  ASSERT_FALSE(gen.WriteXLSX(*file, name, {table("G")}, 0));

  XlsxFile x = readXlsx(dir.path() + "/w.xlsx");
  ASSERT_EQ(x.sheetNames, (std::vector<std::string>{"Init", "Saturday-6", "Sunday-0"}));
  const XlsxSheet& empty = x.sheets[1];
  EXPECT_EQ(empty.rows, 13);
  for (const auto& [ref, text] : empty.cells) EXPECT_EQ(ref[0], 'A') << ref;
  // 13 cells, A1 to A13, and 9 widths, for columns 2 to 10.
  EXPECT_EQ(empty.cells.size(), 13u);
  EXPECT_TRUE(empty.merges.empty());
  EXPECT_EQ(empty.widths.size(), 9u);
  for (int c = 2; c <= 10; ++c) EXPECT_EQ(empty.widths.at(c), storedWidth(COL_W));
  EXPECT_EQ(x.sheets[2].cells.at("B1"), "Группа G");
}

// Names from an input file in another encoding are not UTF-8; written as they are they
// would make the workbook's XML malformed, so the file could not be opened.
TEST(Workbook, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  testsupport::TempWorkDir dir;
  auto [file, name] = CreateXLSX("w.xlsx");
  ASSERT_TRUE(file);
  Generator gen;
  gen.Day = TUESDAY;
  // Neither 0xC3 nor 0xE5 is followed by a continuation byte, so each becomes its own U+FFFD. The
  // lone 0xD0 in the teacher's B half becomes one as well.
  std::vector<Schedule> list{table("\xC3\xE5")};
  list[0].Table[0] = Row{{"X\xFF", "X\xFF"}, {"T", "\xD0"}, {"101", "101"}};
  ASSERT_FALSE(gen.WriteXLSX(*file, name, list, 1));

  const std::string shared = unzipEntry(dir.path() + "/w.xlsx", "xl/sharedStrings.xml");
  // The raw XML is searched for the bad bytes, so the replacement is proven in the file itself,
  // not only after reading it back.
  EXPECT_EQ(shared.find_first_of("\xC3\xE5\xFF"), std::string::npos);
  const XlsxFile x = readXlsx(dir.path() + "/w.xlsx");
  const XlsxSheet& s = x.sheets[1];
  EXPECT_EQ(s.cells.at("B1"), "Группа \uFFFD\uFFFD");
  EXPECT_EQ(s.cells.at("B3"), "X\uFFFD");
  EXPECT_EQ(s.cells.at("C3"), "T\n\uFFFD");
}

// With no directory, CreateXLSX gives no file and an empty name. After "Init" is added, "init", a
// name with "/" and the empty name are all refused (true).
TEST(Workbook, CreateFailsWithoutTheDirectory) {
  testsupport::TempWorkDir dir;
  auto [file, name] = CreateXLSX("missing/template.xlsx");
  EXPECT_FALSE(file);
  EXPECT_EQ(name, "");
  Workbook w;
  EXPECT_FALSE(w.addSheet("Init"));
  EXPECT_TRUE(w.addSheet("init"));
  EXPECT_TRUE(w.addSheet("bad/name"));
  EXPECT_TRUE(w.addSheet(""));
  // colWidthForCabinets(i) is the 1-based room column of group i: 4+3i, so 0 gives 4 and 10 gives
  // 34.
  EXPECT_EQ(colWidthForCabinets(0), 4);
  EXPECT_EQ(colWidthForCabinets(10), 34);
}

// Two groups sharing teacher T1 for S1, each teacher with one ordinary room: enough for Template
// to fill two tables per day.
Generator smallCollege(DayType day) {
  return makeGenerator(day,
                       {makeGroup("G1", 20, {makeSubject("S1", "T1", 2, 6, 2), makeSubject("S2", "T2", 0, 6, 2)}),
                        makeGroup("G2", 12, {makeSubject("S1", "T1", 1, 6, 3)})},
                       {makeTeacher("T1", {{"101", false}}), makeTeacher("T2", {{"102", false}})});
}

// Template fills the days from gen.Day through day 6: Monday gives 1–6, Thursday 4–6, and Sunday
// (0) all seven. Each generated day has one table per group, and earlier days stay empty. packJSON
// is unchanged afterwards, so generation does not alter the generator. seedRandom fixes the random
// choices.
TEST(Template, GeneratesFromTheCurrentDayOnACopy) {
  struct Case {
    DayType day;
    std::vector<int> generated;
  };
  for (const Case& c : std::vector<Case>{{MONDAY, {1, 2, 3, 4, 5, 6}},
                                         {SUNDAY, {0, 1, 2, 3, 4, 5, 6}},
                                         {THURSDAY, {4, 5, 6}}}) {
    seedRandom(9);
    Generator gen = smallCollege(c.day);
    const std::string before = packJSON(gen);
    Week week = gen.Template();
    ASSERT_EQ(week.size(), 7u);
    for (int d = 0; d < 7; ++d) {
      const bool expected = std::find(c.generated.begin(), c.generated.end(), d) != c.generated.end();
      // The int cast prints the day as a number in the failure message.
      EXPECT_EQ(week[d].size(), expected ? 2u : 0u) << "start " << int(c.day) << " day " << d;
      for (const Schedule& s : week[d]) EXPECT_EQ(s.Day, d);
    }
    EXPECT_EQ(packJSON(gen), before);
  }
}

// With Debug set, Template prints a placement trace and writes output/template.xlsx with one sheet
// per generated day. The second run, in a directory without "output", still returns the week, but
// no workbook appears. Its captured output is read only to end the capture.
TEST(Template, DebugWritesTheWorkbook) {
  testsupport::TempWorkDir dir;
  dir.mkdir("output");
  seedRandom(2);
  Generator gen = smallCollege(MONDAY);
  gen.Debug = true;
  ::testing::internal::CaptureStdout();
  Week week = gen.Template();
  std::string trace = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("G1 S1 : not splited THEORETICAL;"), std::string::npos);
  XlsxFile x = readXlsx(dir.path() + "/output/template.xlsx");
  EXPECT_EQ(x.sheetNames, (std::vector<std::string>{"Init", "Monday-1", "Tuesday-2", "Wednesday-3", "Thursday-4",
                                                    "Friday-5", "Saturday-6"}));
  EXPECT_EQ(x.sheets[1].cells.at("B1"), "Группа G1");

  // Without the output directory the week is still generated, and no workbook is written.
  testsupport::TempWorkDir bare;
  ::testing::internal::CaptureStdout();
  Week again = gen.Template();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(again[MONDAY].size(), 2u);
  EXPECT_FALSE(std::filesystem::exists("output"));
}

TEST(Dump, FreshGeneratorExactText) {
  Generator data;
  data.Day = MONDAY;
  data.Groups.emplace();
  (*data.Groups)["G<1>"] = makeGroup("G<1>", 17, {makeSubject("S", "T", 1, 2, 3, true, "T2")});
  data.Teachers.emplace();
  (*data.Teachers)["B"] = Teacher{"B", std::nullopt};
  (*data.Teachers)["A"] = makeTeacher("A", {{"101", true}});
  (*data.Teachers)["C"] = makeTeacher("C", {});
  Generator gen = NewGenerator(data);

  const std::string expected =
      "{\n"
      "\t\"Day\": 1,\n"
      "\t\"Debug\": false,\n"
      "\t\"Groups\": {\n"
      "\t\t\"G\\u003c1\\u003e\": {\n"
      "\t\t\t\"Name\": \"G\\u003c1\\u003e\",\n"
      "\t\t\t\"Quantity\": 17,\n"
      "\t\t\t\"Subjects\": {\n"
      "\t\t\t\t\"S\": {\n"
      "\t\t\t\t\t\"Name\": \"S\",\n"
      "\t\t\t\t\t\"Teacher\": \"T\",\n"
      "\t\t\t\t\t\"Teacher2\": \"T2\",\n"
      "\t\t\t\t\t\"IsComputer\": true,\n"
      "\t\t\t\t\t\"SaveWeek\": 3,\n"
      "\t\t\t\t\t\"Theory\": 1,\n"
      "\t\t\t\t\t\"Practice\": {\n"
      "\t\t\t\t\t\t\"A\": 2,\n"
      "\t\t\t\t\t\t\"B\": 2\n"
      "\t\t\t\t\t},\n"
      "\t\t\t\t\t\"WeekLessons\": {\n"
      "\t\t\t\t\t\t\"A\": 3,\n"
      "\t\t\t\t\t\t\"B\": 3\n"
      "\t\t\t\t\t}\n"
      "\t\t\t\t}\n"
      "\t\t\t}\n"
      "\t\t}\n"
      "\t},\n"
      "\t\"Teachers\": {\n"
      "\t\t\"A\": {\n"
      "\t\t\t\"name\": \"A\",\n"
      "\t\t\t\"cabinets\": [\n"
      "\t\t\t\t{\n"
      "\t\t\t\t\t\"name\": \"101\",\n"
      "\t\t\t\t\t\"is_computer\": true\n"
      "\t\t\t\t}\n"
      "\t\t\t]\n"
      "\t\t},\n"
      "\t\t\"B\": {\n"
      "\t\t\t\"name\": \"B\",\n"
      "\t\t\t\"cabinets\": null\n"
      "\t\t},\n"
      "\t\t\"C\": {\n"
      "\t\t\t\"name\": \"C\",\n"
      "\t\t\t\"cabinets\": []\n"
      "\t\t}\n"
      "\t},\n"
      "\t\"Blocked\": {},\n"
      "\t\"Reserved\": {\n"
      "\t\t\"Teachers\": {},\n"
      "\t\t\"Cabinets\": {}\n"
      "\t}\n"
      "}";
  EXPECT_EQ(packJSON(gen), expected);

  testsupport::TempWorkDir dir;
  // Dump returns false on success and true when the directory is missing.
  ASSERT_FALSE(gen.Dump("dump.json"));
  EXPECT_EQ(dir.read("dump.json"), expected);
  EXPECT_TRUE(gen.Dump("missing/dump.json"));
}

// A reset Teachers dumps as null. Reserved cabinets appear as arrays of flags, "a" before "b"
// although "b" was added first. Unpacking the text and dumping again gives the same text.
TEST(Dump, FailedInputsAndReservationsAndRoundTrip) {
  Generator gen = smallCollege(WEDNESDAY);
  gen.Teachers.reset();
  gen.Reserved.Teachers["T1"][3] = true;
  gen.Reserved.Cabinets["b"] = {};
  gen.Reserved.Cabinets["a"] = {};
  gen.Blocked["T2"] = true;
  const std::string text = packJSON(gen);
  EXPECT_NE(text.find("\t\"Teachers\": null,\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\"Cabinets\": {\n\t\t\t\"a\": [\n\t\t\t\tfalse,"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\"Blocked\": {\n\t\t\"T2\": true\n\t}"), std::string::npos);

  Generator copy;
  unpackJSON(text, copy);
  EXPECT_EQ(packJSON(copy), text);
  EXPECT_FALSE(copy.Teachers);
  EXPECT_TRUE(copy.Reserved.Teachers.at("T1")[3]);

  // Errors are ignored: what can be decoded is kept; text that is not JSON changes nothing.
  Generator partial;
  // Decoding keeps whatever can be decoded: Day 4 and the group's name are taken, while the string
  // Debug and the negative Quantity leave false and 0. Text that is not JSON leaves the earlier
  // values as they are.
  unpackJSON(R"({"Day": 4, "Debug": "yes", "Groups": {"G": {"Name": "G", "Quantity": -3}}})", partial);
  EXPECT_EQ(partial.Day, THURSDAY);
  EXPECT_FALSE(partial.Debug);
  ASSERT_TRUE(partial.Groups);
  EXPECT_EQ(partial.Groups->at("G").Name, "G");
  EXPECT_EQ(partial.Groups->at("G").Quantity, 0u);
  unpackJSON("{not json", partial);
  EXPECT_EQ(partial.Day, THURSDAY);

  // A generated Week also survives a pack–unpack–pack cycle unchanged.
  Week week = smallCollege(MONDAY).Template();
  Week back;
  unpackJSON(packJSON(week), back);
  EXPECT_EQ(packJSON(back), packJSON(week));
}

}  // namespace
}  // namespace scheduletest
