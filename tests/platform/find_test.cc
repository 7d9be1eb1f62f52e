/*
 * Tests FileFind, which walks a folder on drive C with a DOS-style mask and an attribute filter.
 * The fixture fills c/Prog with a subfolder, dot-named entries, a read-only file, a Cyrillic name,
 * a name with no CP1251 spelling, a fifo and three symbolic links (one to its own folder, one to a
 * file, one dangling). The List helper turns each walk into a set of UTF-8 names, so the order of
 * entries does not matter. The tests cover which names each filter lets through, the data reported
 * for each entry, and the error codes of failed searches.
 */
#include "platform/find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/file.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using namespace tef::literals;
using tef::testing::ScopedDrives;
using tef::testing::TempDir;

using Names = std::set<std::string>;

// First starts the walk and Next goes on until it returns false; each name is converted from
// CP1251 to UTF-8 before it goes into the set.
Names List(const std::string& pattern, std::uint32_t filter) {
  Names names;
  FileFind find;
  for (bool found = find.First(pattern, filter); found; found = find.Next()) {
    names.insert(Cp1251ToUtf8(find.name()));
  }
  return names;
}

class FindTest : public ::testing::Test {
 protected:
  FindTest() : drives_("C=fixed:" + dir_.host("c")) {
    dir_.WriteFile("c/Prog/Exe/TEF.exe", "12345");
    dir_.WriteFile("c/Prog/readme", "r");
    dir_.WriteFile("c/Prog/.profile", "p");
    dir_.WriteFile("c/Prog/Отчёт.TXT", "o");
    dir_.WriteFile("c/Prog/ro.txt", "ro");
    chmod(dir_.host("c/Prog/ro.txt").c_str(), 0444);
    dir_.WriteFile("c/Prog/.Cache/x", "x");
    dir_.WriteFile("c/Prog/日本.txt", "j");  // no program name
    mkfifo(dir_.host("c/Prog/fifo").c_str(), 0644);
    // The loop link points back at c/Prog itself. The listings below show it as a name but never
    // walk into it.
    std::filesystem::create_directory_symlink(dir_.path() / "c/Prog", dir_.path() / "c/Prog/loop");
    std::filesystem::create_symlink(dir_.path() / "c/Prog/readme", dir_.path() / "c/Prog/to_file");
    std::filesystem::create_symlink(dir_.path() / "c/none", dir_.path() / "c/Prog/dangling");
  }

  TempDir dir_;
  ScopedDrives drives_;
};

TEST_F(FindTest, MasksAndAttributeFilters) {
  const std::uint32_t kAll = 0x3F;
  struct Case {
    std::string pattern;
    std::uint32_t filter;
    Names names;
  };
  // Filter 0 gives plain files and links only. kAttrDirectory adds Exe but not the dot-named
  // .Cache, kAttrHidden adds .profile, and kAll lets both through. The fifo and 日本.txt never
  // appear. Masks ignore letter case, "?" matches one character, and a mask without wildcards
  // matches one name.
  const Case cases[] = {
      {"C:\\Prog\\*.*", 0, {"readme", "Отчёт.TXT", "ro.txt", "to_file", "loop", "dangling"}},
      {"C:\\Prog\\*.*",
       kAttrDirectory,
       {"Exe", "readme", "Отчёт.TXT", "ro.txt", "to_file", "loop", "dangling"}},
      {"C:\\Prog\\*",
       kAttrHidden,
       {".profile", "readme", "Отчёт.TXT", "ro.txt", "to_file", "loop", "dangling"}},
      {"C:\\prog\\*.*",
       kAll,
       {".Cache", ".profile", "Exe", "readme", "Отчёт.TXT", "ro.txt", "to_file", "loop",
        "dangling"}},
      {"C:\\Prog\\*.txt", kAll, {"Отчёт.TXT", "ro.txt"}},
      {"C:\\Prog\\ОТЧёТ.*"_w, 0, {"Отчёт.TXT"}},  // ё has no upper case
      {"C:\\Prog\\r??dme", 0, {"readme"}},
      {"C:\\Prog\\exe", kAttrDirectory, {"Exe"}},  // one name, found as paths are
      {"C:\\Prog\\exe", 0, {}},                    // a folder, not asked for
      {"C:\\PROG\\EXE\\tef.EXE", kAll, {"TEF.exe"}},
      {"C:\\*.*", kAttrDirectory, {"Prog"}},
      {"C:*.*", kAttrDirectory, {"Prog"}},
      {"C:\\Prog\\*.none", kAll, {}},
  };
  for (const Case& c : cases) {
    Names expected;
    for (const std::string& name : c.names) expected.insert(name);
    EXPECT_EQ(List(c.pattern, c.filter), expected)
        << Cp1251ToUtf8(c.pattern) << " filter " << c.filter;
  }
}

// The link to a file reports the target's attributes and size, while the link to a folder and the
// dangling link report only kAttrReparsePoint and size 0.
TEST_F(FindTest, EntryData) {
  const FileTimes times{1000000000, 1234567890};
  ASSERT_TRUE(SetFileTimes("C:\\Prog\\Exe\\TEF.exe", times));
  struct Expected {
    std::uint32_t attributes;
    std::int64_t size;
  };
  const std::pair<std::string, Expected> expected[] = {
      {"readme", {kAttrArchive, 1}},
      {".profile", {kAttrArchive | kAttrHidden, 1}},
      {"ro.txt", {kAttrArchive | kAttrReadOnly, 2}},
      {"Exe", {kAttrDirectory, 0}},
      {".Cache", {kAttrDirectory | kAttrHidden, 0}},
      {"to_file", {kAttrArchive, 1}},  // the file it leads to
      {"loop", {kAttrReparsePoint, 0}},
      {"dangling", {kAttrReparsePoint, 0}},
  };
  FileFind find;
  std::size_t seen = 0;
  for (bool found = find.First("C:\\Prog\\*.*", 0x3F); found; found = find.Next()) {
    for (const auto& [name, data] : expected) {
      if (Cp1251ToUtf8(find.name()) != name) continue;
      ++seen;
      EXPECT_EQ(find.attributes(), data.attributes) << name;
      EXPECT_EQ(find.is_directory(), (data.attributes & kAttrDirectory) != 0) << name;
      EXPECT_EQ(find.size(), data.size) << name;
    }
  }
  // Running out of entries leaves errno at ENOENT.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(seen, std::size(expected));
  // The mask finds only TEF.exe, whose write time and 5-byte size match what was set.
  ASSERT_TRUE(find.First("C:\\Prog\\Exe\\*.exe", 0));
  EXPECT_EQ(find.write_time(), times.write);
  EXPECT_EQ(find.size(), 5);
  EXPECT_FALSE(find.Next());
}

TEST_F(FindTest, Failures) {
  struct Case {
    std::string pattern;
    int error;
  };
  // Both a missing folder and a mask with no match give ENOENT. A file used as a folder gives
  // ENOTDIR, and a trailing backslash, which leaves an empty mask, gives ENOENT. A colon inside a
  // name gives EINVAL, and the unmapped drive Q gives ENOENT.
  const Case cases[] = {
      {"C:\\Missing\\*.*", ENOENT}, {"C:\\Prog\\readme\\*.*", ENOTDIR},
      {"C:\\Prog\\*.none", ENOENT}, {"C:\\Prog\\", ENOENT},
      {"C:\\Prog\\a:b", EINVAL},    {"Q:\\*.*", ENOENT},
  };
  for (const Case& c : cases) {
    FileFind find;
    errno = 0;
    EXPECT_FALSE(find.First(c.pattern, 0x3F)) << c.pattern;
    EXPECT_EQ(errno, c.error) << c.pattern;
    // After a failed First, Next also returns false.
    EXPECT_FALSE(find.Next()) << c.pattern;
  }
}

// Other filesystems mounted inside a drive are drives of their own: a walk
// of "/" never enters /proc.
TEST(FindMountTest, MountPointsAreNotListed) {
  // The whole host root becomes drive C, so that the mounts under it are seen.
  ScopedDrives drives("C=fixed:/");
  const Names names = List("C:\\*.*", kAttrDirectory);
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(names.count("proc"), 0u);
  EXPECT_EQ(names.count("sys"), 0u);
}

}  // namespace
}  // namespace tef::platform
