// NameHashMap: the day's reservation tables must behave as the hash maps they replaced, and
// the placement's pointers to rows must survive the table growing.
#include "schedule/model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace schedule {
namespace {

TEST(NameHashMap, FindsNamesByAnyStringFormAndByEqualTextsWithOtherBytes) {
  ReservedTable table;
  (*table.try_emplace(Text("Иванова И. И.")).first)[2] = true;
  table["101"][0] = true;
  EXPECT_EQ(table.size(), 2u);
  EXPECT_TRUE(table.at(std::string("Иванова И. И."))[2]);
  EXPECT_TRUE(table.at(std::string_view("101"))[0]);
  EXPECT_EQ(table.count("101"), 1u);
  EXPECT_EQ(table.find("102"), table.end());
  EXPECT_THROW(table.at("102"), std::out_of_range);

  // A Text made apart from the one stored (another input file) finds the same rows.
  auto [rows, added] = table.try_emplace(Text(std::string("Иванова И. И.")));
  EXPECT_FALSE(added);
  EXPECT_TRUE((*rows)[2]);
  EXPECT_EQ(table.size(), 2u);

  // The empty name is a name like any other.
  table[Text()][5] = true;
  EXPECT_TRUE(table.at("")[5]);
  EXPECT_EQ(table.size(), 3u);
}

std::string roomName(int i) {
  std::string name = "Кабинет ";
  name += std::to_string(i);
  return name;
}

TEST(NameHashMap, RowsStayInPlaceWhileTheTableGrowsAndClearForgetsEveryName) {
  ReservedTable table;
  ReservedRows* first = table.try_emplace(Text("Кабинет 0")).first;
  (*first)[1] = true;
  std::vector<ReservedRows*> rows{first};
  for (int i = 1; i < 5000; ++i) rows.push_back(table.try_emplace(Text(roomName(i))).first);
  ASSERT_EQ(table.size(), 5000u);
  for (int i = 0; i < 5000; i += 7) {
    const std::string name = roomName(i);
    ASSERT_EQ(&table.at(name), rows[i]) << name;
  }
  EXPECT_TRUE(first->at(1));

  std::vector<std::string> seen;
  for (const auto& [name, taken] : table) seen.push_back(name.str());
  EXPECT_EQ(seen.size(), 5000u);
  EXPECT_EQ(seen.front(), "Кабинет 0");  // in the order added

  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(table.contains("Кабинет 0"));
  auto [again, added] = table.try_emplace(Text("Кабинет 0"));
  EXPECT_TRUE(added);
  EXPECT_FALSE((*again)[1]);  // a new day starts with free rows
}

TEST(NameHashMap, CopiesAreApartAndAMovedFromTableIsEmptyAndUsable) {
  TeacherMap::value_type teachers;
  teachers["Петров П. П."].Cabinets.emplace().push_back(Cabinet{"101", false});
  for (int i = 0; i < 40; ++i) teachers[roomName(i)];  // grown past the first slot array

  TeacherMap::value_type copy = teachers;
  copy.at("Петров П. П.").Cabinets->push_back(Cabinet{"102", true});
  EXPECT_EQ(teachers.at("Петров П. П.").Cabinets->size(), 1u);
  EXPECT_EQ(copy.at("Петров П. П.").Cabinets->size(), 2u);
  EXPECT_NE(copy.get(roomName(39)), teachers.get(roomName(39)));

  TeacherMap::value_type assigned;
  assigned = copy;
  EXPECT_EQ(assigned.at("Петров П. П.").Cabinets->size(), 2u);
  EXPECT_NE(&assigned.at("Петров П. П."), &copy.at("Петров П. П."));

  TeacherMap::value_type moved = std::move(teachers);
  EXPECT_EQ(moved.size(), 41u);
  EXPECT_TRUE(teachers.empty());  // NOLINT(bugprone-use-after-move): the state is specified
  EXPECT_EQ(teachers.get("Петров П. П."), nullptr);
  teachers["Сидоров С. С."];
  EXPECT_TRUE(teachers.contains("Сидоров С. С."));
}

}  // namespace
}  // namespace schedule
