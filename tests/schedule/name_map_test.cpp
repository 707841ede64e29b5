// NameMap: the map a group keeps its subjects in must behave as the ordered map it replaced.
#include "schedule/model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace schedule {
namespace {

std::vector<std::string> names(const SubjectMap& map) {
  std::vector<std::string> out;
  for (const auto& [name, subject] : map) out.push_back(name.str());
  return out;
}

TEST(NameMap, KeepsNamesInByteOrderAndFindsThemByAnyStringForm) {
  SubjectMap map;
  for (const char* name : {"Физика", "Algebra", "Базы данных", "algebra", "Ёлка"}) map[name].Theory = 1;
  // Byte order, as std::string compares: Latin before Cyrillic, "Ё" (D0 81) before "Б" (D0 91).
  EXPECT_EQ(names(map), (std::vector<std::string>{"Algebra", "algebra", "Ёлка", "Базы данных", "Физика"}));
  EXPECT_EQ(map.size(), 5u);
  EXPECT_TRUE(map.contains(std::string("Физика")));
  EXPECT_EQ(map.count("Ёлка"), 1u);
  EXPECT_EQ(map.find(std::string_view("Химия")), map.end());
  EXPECT_THROW(map.at("Химия"), std::out_of_range);
}

TEST(NameMap, EmplaceKeepsTheFirstAndReadsAKeyThatIsPartOfTheMovedValue) {
  SubjectMap map;
  Subject first;
  first.Name = "Математика";
  first.Theory = 3;
  // The key is a member of the value moved in: it must be read before the move.
  auto [it, inserted] = map.emplace(first.Name, std::move(first));
  EXPECT_TRUE(inserted);
  EXPECT_EQ(it->first, "Математика");
  EXPECT_EQ(it->second.Name, "Математика");

  Subject second;
  second.Theory = 9;
  auto [again, insertedAgain] = map.emplace(Text("Математика"), std::move(second));
  EXPECT_FALSE(insertedAgain);
  EXPECT_EQ(again->second.Theory, 3u);  // like std::map: the existing entry stays
  map["Математика"].Theory = 5;         // operator[] finds it, inserts nothing
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("Математика").Theory, 5u);
}

}  // namespace
}  // namespace schedule
