/*
 * Tests CrtStringList and CrtAnsistring. CrtStringList splits a text into a list at a separator
 * and returns the item count. CrtAnsistring joins items with the separator after each one, so the
 * two functions round-trip.
 */
#include "base/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tef {
namespace {

using List = std::vector<std::string>;

TEST(StringListTest, SplitsAtEverySeparator) {
  struct Case {
    std::string text;
    List items;
  } cases[] = {
      {"a;b", {"a", "b"}},  // a trailing separator is supplied
      {"a;b;", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {";", {""}}, {"one", {"one"}},
  };
  for (const Case& c : cases) {
    // The list starts non-empty, so each case also proves that a split replaces the old contents.
    List list = {"old"};
    EXPECT_EQ(CrtStringList(&list, c.text, ';'), static_cast<int>(c.items.size())) << c.text;
    EXPECT_EQ(list, c.items) << c.text;
  }
}

TEST(StringListTest, EmptyTextLeavesListUntouched) {
  List list = {"keep"};
  // An empty text returns 0 and keeps the old item, and a null list returns 0 instead of failing.
  EXPECT_EQ(CrtStringList(&list, "", ';'), 0);
  EXPECT_EQ(list, List{"keep"});
  EXPECT_EQ(CrtStringList(nullptr, "a;b", ';'), 0);
}

TEST(StringListTest, JoinsWithSeparatorAfterEachItem) {
  EXPECT_EQ(CrtAnsistring({"a", "", "b"}, '|'), "a||b|");
  EXPECT_EQ(CrtAnsistring({}, '|'), "");
  List list;
  CrtStringList(&list, CrtAnsistring({"x", "y"}, '#'), '#');
  EXPECT_EQ(list, (List{"x", "y"}));
}

}  // namespace
}  // namespace tef
