/*
 * Tests the alias registry: a name written as "alias#rest" is resolved by GetRealName to the
 * alias's registered path followed by the rest, and GetAliasPath returns the path of one alias.
 * The fixture registers two aliases before each test and clears the registry after it, because the
 * registry lives beyond a single test. Each failure is checked as a ZError with both its number
 * and its text.
 */
#include "base/real_name.h"

#include <gtest/gtest.h>

#include <string>

#include "messages/errors.h"
#include "messages/lang.h"
#include "platform/cp1251.h"
#include "tests/support/raises.h"
#include "tests/support/scoped_language.h"

namespace tef {
namespace {

class RealNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAlias("cfg", "C:\\PRODUCT\\CFG\\");
    // The Cyrillic alias is registered in upper case and looked up below in lower case, so
    // matching ignores case for these letters too.
    RegisterAlias("ДОК"_w, "C:\\PRODUCT\\DOC\\");
  }
  void TearDown() override { ClearAliases(); }

  const tef::testing::ScopedLanguage language_;
};

TEST_F(RealNameTest, ResolvesReferences) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // Blanks around the alias and around the rest are dropped, as the third case shows, but blanks
  // inside the rest, as in "a b.txt", are kept.
  const Case cases[] = {
      {"CFG#cfg.tef", "C:\\PRODUCT\\CFG\\cfg.tef"},
      {"cfg#cfg.tef", "C:\\PRODUCT\\CFG\\cfg.tef"},
      {"  cFg  #  cfg.tef  ", "C:\\PRODUCT\\CFG\\cfg.tef"},
      {"док#a b.txt"_w, "C:\\PRODUCT\\DOC\\a b.txt"},
      // Only the first "#" ends the alias.
      {"CFG#a#b", "C:\\PRODUCT\\CFG\\a#b"},
      // Without a rest the upper-cased alias is the result, registered or not.
      {"cfg#", "CFG"},
      {" unknown # ", "UNKNOWN"},
      // Names without "#" stay as they are.
      {"  C:\\DIR\\a.txt  ", "  C:\\DIR\\a.txt  "},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetRealName(c.name), c.expected) << "name \"" << c.name << "\"";
  }
}

TEST_F(RealNameTest, RefusesEmptyReferencesAndUnknownAliases) {
  struct Case {
    std::string name;
    int number;
    std::string text;
  };
  // Error 6 comes only when both sides of "#" are blank, and its text is the name as given. An
  // empty alias with a rest is looked up and fails as unknown with error 7, whose text is the
  // upper-cased alias.
  const Case cases[] = {
      {"#", 6, "#"},
      {"  #  ", 6, "  #  "},
      {"nope#a.txt", 7, "NOPE"},
      {"#a.txt", 7, ""},
  };
  for (const Case& c : cases) {
    EXPECT_RAISES_TEXT(GetRealName(c.name), ZError, c.number, c.text)
        << "name \"" << c.name << "\"";
  }
}

TEST_F(RealNameTest, AliasPath) {
  EXPECT_EQ(GetAliasPath("Cfg"), "C:\\PRODUCT\\CFG\\");
  EXPECT_EQ(GetAliasPath("док"_w), "C:\\PRODUCT\\DOC\\");
  // Unlike GetRealName, the error text here keeps the alias as it was passed, not upper-cased.
  EXPECT_RAISES_TEXT(GetAliasPath("none"), ZError, 7, "none");
}

TEST_F(RealNameTest, RegisteringAgainReplacesThePath) {
  // Registering "CFG" replaces the entry made as "cfg", so the registry keys on the alias
  // regardless of case; the other alias keeps its path.
  RegisterAlias("CFG", "D:\\NEW\\");
  EXPECT_EQ(GetRealName("cfg#x"), "D:\\NEW\\x");
  EXPECT_EQ(GetRealName("ДОК#x"_w), "C:\\PRODUCT\\DOC\\x");
}

TEST_F(RealNameTest, BilingualPathGivesThePartOfTheTextLanguage) {
  // The path holds a "\x04" part and a "\x05" part. Before the language is changed the lookup
  // yields the first part, and after LangIF is switched to Ukrainian it yields the second.
  RegisterAlias("ETL",
                "\x04"
                "C:\\RUS\\ETALON\\\x05"
                "C:\\UKR\\ETALON\\");
  RegisterAlias("UONLY",
                "\x05"
                "C:\\UKR\\");
  EXPECT_EQ(GetRealName("etl#a.txt"), "C:\\RUS\\ETALON\\a.txt");
  LangIF = TAGELangType::kUkrainian;
  EXPECT_EQ(GetRealName("etl#a.txt"), "C:\\UKR\\ETALON\\a.txt");
  // Only a path that begins with the Russian marker is bilingual.
  EXPECT_EQ(GetAliasPath("uonly"),
            "\x05"
            "C:\\UKR\\");
}

TEST_F(RealNameTest, EmptyRegistryKnowsNoAlias) {
  ClearAliases();
  EXPECT_RAISES(GetRealName("CFG#cfg.tef"), ZError, 7);
}

}  // namespace
}  // namespace tef
