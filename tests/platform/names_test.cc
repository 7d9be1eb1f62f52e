/*
 * Checks the rules for names on the program's side, whose literals carry the _w suffix and are
 * printed through Cp1251ToUtf8. Masks use * and ?, with ".*" also matching a name with no
 * extension, and they compare letters without regard to case, Cyrillic ones included. Valid
 * program names reject path separators, a drive colon, wildcard and quoting characters, and
 * control bytes. A host name is shown only when it converts exactly.
 */
#include "platform/names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp1251.h"

namespace tef::platform {
namespace {

using namespace tef::literals;

// "*.*" matches every name here, with or without a dot. An empty mask matches nothing, not even a
// one-letter name. The pairs ё/Ё and і/I record the case rule the mask matching follows for those
// letters.
TEST(NamesTest, MaskMatching) {
  struct Case {
    std::string name;
    std::string mask;
    bool matches;
  };
  const Case cases[] = {
      {"tef.exe", "*.*", true},
      {"README", "*.*", true},  // "*.*" matches names without a dot
      {".hidden", "*.*", true},
      {"TEF.EXE", "tef.exe", true},
      {"tef.exe", "TEF.*", true},
      {"tef", "tef.*", true},  // ".*" also matches no extension
      {"tefx", "tef.*", false},
      {"a.b.c", "*.c", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abbbc", "a*b*c", true},
      {"abbbd", "a*b*c", false},
      {"", "*", true},
      {"x", "", false},
      {"ДАННЫЕ.dat"_w, "данные.*"_w, true},
      {"Їжак"_w, "їж*"_w, true},
      {"ёлка"_w, "Ёлка"_w, false},  // ё has no upper case in the rule
      {"іb"_w, "IB", true},         // і is the Latin I
  };
  for (const Case& c : cases) {
    // Both sides are converted back to UTF-8 so that a failure prints readable text.
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches)
        << Cp1251ToUtf8(c.name) << " ~ " << Cp1251ToUtf8(c.mask);
  }
}

TEST(NamesTest, ValidProgramNames) {
  const std::string valid[] = {"a", "tef.exe", "Дані"_w, "trailing.", "with space", "~tefpack.tmp"};
  for (const std::string& name : valid) EXPECT_TRUE(IsValidProgramName(name)) << name;
  const std::string invalid[] = {
      "",
      ".",
      "..",
      "a\\b",
      "a/b",
      "c:",
      "*",
      "a?",
      "\"q\"",
      "<",
      ">",
      "|",
      std::string("a\0b", 3),
      "tab\t",
      "\x1f",
  };
  for (const std::string& name : invalid) EXPECT_FALSE(IsValidProgramName(name)) << name;
}

// 日本 has no form in the program's code page, and 0xff never occurs in valid UTF-8, so both are
// refused. A backslash or a colon would change how the name is split, so those are refused as
// well.
TEST(NamesTest, HostNamesShownOnlyWhenExact) {
  struct Case {
    std::string host;
    bool shown;
    std::string program;
  };
  const Case cases[] = {
      {"Папка", true, "Папка"_w}, {"日本", false, ""},
      {"bad\xff", false, ""},     {"a\\b", false, ""},  // would read as two names
      {"a:b", false, ""},
  };
  for (const Case& c : cases) {
    // The name is checked only when the call reports it shown; after a refusal its content is not
    // asserted.
    std::string name = "previous";
    EXPECT_EQ(HostNameToProgram(c.host, &name), c.shown) << c.host;
    if (c.shown) {
      EXPECT_EQ(name, c.program) << c.host;
    }
  }
}

}  // namespace
}  // namespace tef::platform
