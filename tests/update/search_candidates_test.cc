// The installation folders taken from the paths a walk found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/find_installations.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

TEST(SearchCandidatesTest, TakesTheFolderAboveExeTefExe) {
  const struct {
    std::string found;
    std::vector<std::string> folders;
  } cases[] = {
      {"C:\\Prog\\EXE\\tef.exe", {"C:\\Prog"}},
      {"C:\\Prog\\Exe\\TEF.EXE", {"C:\\Prog"}},  // compared in upper case, kept as found
      {"C:\\Программы\\тэф\\exe\\Tef.Exe"_w, {"C:\\Программы\\тэф"_w}},
      {"C:\\AB\\EXE\\tef.exe", {"C:\\AB"}},  // five characters: long enough
      {"C:\\A\\EXE\\tef.exe", {}},           // four: too short
      {"C:\\EXE\\tef.exe", {}},
      {"C:\\Prog\\Bin\\tef.exe", {}},  // not in a folder EXE
      {"C:\\Prog\\NEWEXE\\tef.exe", {}},
      {"C:\\Prog\\EXE\\tef.exe.bak", {"C:\\Prog"}},  // the first match decides
      {"C:\\A\\EXE\\TEF.EXE\\B\\EXE\\tef.exe", {}},  // the first one is too short
  };
  for (const auto& c : cases) {
    std::vector<std::string> results = {"kept"};
    CollectCandidates({c.found}, &results);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.folders.begin(), c.folders.end());
    EXPECT_EQ(results, expected) << c.found;
  }
}

TEST(SearchCandidatesTest, KeepsOrderAndDuplicates) {
  std::vector<std::string> results;
  CollectCandidates({"D:\\Two\\EXE\\tef.exe", "C:\\One\\EXE\\tef.exe", "D:\\Two\\EXE\\tef.exe"},
                    &results);
  EXPECT_EQ(results, (std::vector<std::string>{"D:\\Two", "C:\\One", "D:\\Two"}));
}

}  // namespace
}  // namespace tef
