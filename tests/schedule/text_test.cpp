// The shared immutable text of the generator's names.
#include "schedule/model.h"
#include "schedule/text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace schedule {
namespace {

TEST(Text, BehavesLikeTheStringItWasMadeFrom) {
  for (std::string s : {std::string(), std::string("101"), std::string("Математика"),
                        std::string("a\0b", 3)}) {
    const Text t(s);
    EXPECT_EQ(t.view(), s);
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.empty(), s.empty());
    EXPECT_EQ(t.str(), s);
    EXPECT_EQ(t.data()[t.size()], '\0');
    EXPECT_TRUE(t == s);
    EXPECT_EQ(t.hash(), std::hash<std::string_view>{}(s));
    EXPECT_EQ(NameHash{}(t), NameHash{}(s));  // lookups by Text and by string agree
  }
}

TEST(Text, ComparesBytesLikeStdString) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"", "a"}, {"a", "b"}, {"Z", "a"}, {"ab", "abc"}, {"z", "Я"}, {"ИС-1", "ИС-2"}};
  for (const auto& [x, y] : pairs) {
    EXPECT_EQ(Text(x) < Text(y), x < y) << x << " " << y;
    EXPECT_EQ(Text(y) < Text(x), y < x) << x << " " << y;
    EXPECT_FALSE(Text(x) == Text(y));
  }
  EXPECT_TRUE(Text("same") == Text("same"));  // apart from each other, equal by bytes
}

TEST(Text, CopiesShareOneBlockThatOutlivesTheOriginal) {
  Text copy;
  {
    Text original("Преподаватель");
    copy = original;
    EXPECT_EQ(copy.data(), original.data());
    Text moved(std::move(original));
    EXPECT_TRUE(original.empty());
    EXPECT_EQ(moved.data(), copy.data());
  }
  EXPECT_EQ(copy, "Преподаватель");
  copy = copy;  // self-assignment keeps the text
  EXPECT_EQ(copy, "Преподаватель");
}

TEST(Text, CopiesOnManyThreadsKeepTheCountRight) {
  const Text shared("Информатика");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100000; ++i) {
        Text copy = shared;
        Text another(copy);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared, "Информатика");  // ASan would report a block freed too early
}

TEST(Text, AssignBothCountsEveryReference) {
  Text a("старое");
  Text b;
  {
    const Text source(std::string("Математика"));
    Text::assignBoth(a, b, source);
  }  // the source is gone; a and b keep the text (ASan reports a block freed too early)
  EXPECT_EQ(a, "Математика");
  EXPECT_EQ(b, "Математика");
  EXPECT_EQ(a.id(), b.id());
  Text::assignBoth(a, b, a);  // from one of the two targets
  b = Text();
  EXPECT_EQ(a, "Математика");
  Text::assignBoth(a, b, Text());
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(b.empty());
}

TEST(TextPool, GivesOneBlockPerDistinctString) {
  TextPool pool;
  const Text a = pool.intern("Математика");
  const Text b = pool.intern(std::string("Математика"));
  const Text c = pool.intern("История");
  EXPECT_EQ(a.data(), b.data());
  EXPECT_NE(a.data(), c.data());
  EXPECT_TRUE(pool.intern("").empty());
}

}  // namespace
}  // namespace schedule
