// The installation folders taken from the paths a walk found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/find_installations.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

// A way to path as a walk would give it: a folder at each "\\", told apart
// by the length of its path.
FoundWay WayOf(const std::string& path) {
  FoundWay way;
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
    way.push_back(FolderSeen{at + 1, platform::FileId{1, at + 1}});
  }
  return way;
}

std::vector<std::string> Folders(const std::vector<Candidate>& candidates) {
  std::vector<std::string> folders;
  for (const Candidate& candidate : candidates) folders.push_back(candidate.folder);
  return folders;
}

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
    std::vector<Candidate> results = {Candidate{"kept", {}}};
    CollectCandidates({c.found}, {WayOf(c.found)}, &results);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.folders.begin(), c.folders.end());
    EXPECT_EQ(Folders(results), expected) << c.found;
    // Each candidate carries what the walk held at its path.
    for (std::size_t i = 1; i < results.size(); ++i) {
      EXPECT_EQ(results[i].id, (platform::FileId{1, results[i].folder.size() + 1})) << c.found;
    }
  }
}

TEST(SearchCandidatesTest, APathWhoseFolderTheWalkDidNotHoldIsDropped) {
  std::vector<Candidate> results;
  FoundWay way = WayOf("C:\\Prog\\EXE\\tef.exe");
  way.erase(way.begin() + 1);  // "C:\\Prog\\"
  CollectCandidates({"C:\\Prog\\EXE\\tef.exe"}, {way}, &results);
  EXPECT_TRUE(results.empty());
}

TEST(SearchCandidatesTest, KeepsOrderAndDuplicates) {
  std::vector<Candidate> results;
  const std::vector<std::string> found = {"D:\\Two\\EXE\\tef.exe", "C:\\One\\EXE\\tef.exe",
                                          "D:\\Two\\EXE\\tef.exe"};
  CollectCandidates(found, {WayOf(found[0]), WayOf(found[1]), WayOf(found[2])}, &results);
  EXPECT_EQ(Folders(results), (std::vector<std::string>{"D:\\Two", "C:\\One", "D:\\Two"}));
}

}  // namespace
}  // namespace tef
