/*
 * Checks the mapping between program paths (drive letter and backslashes) and host paths, against
 * a fixture whose ScopedDrives spec maps C to a fixed drive, D to a removable one and S to a
 * substitute of C's Data folder, all inside a TempDir. ToHostPath matches names regardless of
 * letter case and refuses texts no host file can carry. SetCurrentFolder, GetCurrentFolder and
 * CurrentHostFolder decide how relative texts resolve. ToProgramPath, ToProgramPathOn and
 * TypedPathToProgram convert host or typed paths back into program paths.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/cp1251.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using namespace tef::literals;
using tef::testing::ScopedDrives;
using tef::testing::TempDir;

class PathTest : public ::testing::Test {
 protected:
  // The drives_ initializer calls dir_.host, which works only because dir_ is declared before
  // drives_ and so is constructed first. Each entry of the spec is "letter=type:host folder", and
  // entries are separated by ";".
  PathTest()
      : drives_("C=fixed:" + dir_.host("c") + ";D=removable:" + dir_.host("d") +
                ";S=subst:" + dir_.host("c/Data")) {
    dir_.WriteFile("c/Data/Sub/File.TXT", "x");
    dir_.WriteFile("c/Данные/Отчёт.txt", "x");
    dir_.WriteFile("d/readme", "x");
  }

  std::string Host(const std::string& relative) const { return dir_.host(relative); }

  TempDir dir_;
  ScopedDrives drives_;
};

// Each program text must resolve to the real spelling of the file on disk. For example
// "c:\data\sub\file.txt" gives ".../c/Data/Sub/File.TXT". A name that does not exist yet keeps the
// spelling it was given, and a doubled backslash counts as one.
TEST_F(PathTest, ResolvesNamesCaseInsensitively) {
  struct Case {
    std::string program;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\", Host("c") + "/"},
      {"c:\\data\\sub\\file.txt", Host("c/Data/Sub/File.TXT")},
      {"C:/DATA/Sub/", Host("c/Data/Sub") + "/"},
      {"C:\\ДАННЫЕ\\отчёт.TXT"_w, Host("c/Данные/Отчёт.txt")},
      {"C:\\Data\\.\\Sub\\..\\..\\Data", Host("c/Data")},
      {"C:\\..\\..\\Data", Host("c/Data")},                      // ".." stops at the drive root
      {"C:\\data\\New\\Name.Txt", Host("c/Data/New/Name.Txt")},  // new names keep spelling
      {"S:\\SUB\\file.txt", Host("c/Data/Sub/File.TXT")},
      {"d:\\README", Host("d/readme")},
      {"C:\\data\\\\sub", Host("c/Data/Sub")},
  };
  for (const Case& c : cases) {
    std::string host;
    // errno is printed so that a failed lookup shows why it was refused.
    ASSERT_TRUE(ToHostPath(c.program, &host)) << Cp1251ToUtf8(c.program) << " errno " << errno;
    EXPECT_EQ(host, c.host) << Cp1251ToUtf8(c.program);
  }
}

// With "Sub" and "sub" both present, a component that matches one of them exactly picks that one.
// A component that matches neither exactly, such as "File.txt", still falls back to the
// case-insensitive match.
TEST_F(PathTest, ExactSpellingWinsOverCaseVariants) {
  dir_.WriteFile("c/Data/sub/other", "x");  // "Sub" and "sub" side by side
  std::string host;
  ASSERT_TRUE(ToHostPath("C:\\Data\\sub\\other", &host));
  EXPECT_EQ(host, Host("c/Data/sub/other"));
  ASSERT_TRUE(ToHostPath("C:\\Data\\Sub\\File.txt", &host));
  EXPECT_EQ(host, Host("c/Data/Sub/File.TXT"));
}

// Each refusal must set its own errno and leave the output string untouched.
TEST_F(PathTest, RefusesTextsThatCannotNameAHostFile) {
  struct Case {
    std::string program;
    int error;
  };
  // The first text is 3 + 258 = 261 characters, one past the limit of 260. The second is only 259
  // characters, but its single 256-byte name exceeds the host's 255-byte name limit.
  const Case cases[] = {
      {"C:\\" + std::string(258, 'a'), ENAMETOOLONG},  // 261 characters
      {"C:\\" + std::string(256, 'a'), ENAMETOOLONG},  // over the host's name limit
      {std::string("C:\\a\0b", 6), EINVAL},
      {"C:\\a:b", EINVAL},
      {"C:\\a*", EINVAL},
      {"C:\\a?", EINVAL},
      {"C:\\a|b", EINVAL},
      {"C:\\tab\there", EINVAL},
      {"\\\\server\\share\\f", EINVAL},
      {"Q:\\file", ENOENT},
      {"", ENOENT},
  };
  for (const Case& c : cases) {
    // The output is preset so the test can confirm that a refused text never overwrites it.
    std::string host = "unchanged";
    // errno is cleared first, so a value left over from an earlier case cannot satisfy the check.
    errno = 0;
    EXPECT_FALSE(ToHostPath(c.program, &host)) << Cp1251ToUtf8(c.program);
    EXPECT_EQ(errno, c.error) << Cp1251ToUtf8(c.program);
    EXPECT_EQ(host, "unchanged");
  }
  // 260 characters are allowed (the host accepts a 255-byte name).
  const std::string longest = "C:\\" + std::string(2, 'd') + "\\" + std::string(254, 'n');
  // The text is 3 + 2 + 1 + 254 = 260 characters, and its longest name of 254 bytes fits under the
  // host's name limit.
  ASSERT_EQ(longest.size(), 260u);
  std::string host;
  EXPECT_TRUE(ToHostPath(longest, &host));
}

// SetCurrentFolder stores the path in its on-disk spelling and also moves the process's working
// directory. canonical is used because the temp folder may lie behind a symlink.
TEST_F(PathTest, RelativeTextsFollowTheCurrentFolder) {
  ASSERT_TRUE(SetCurrentFolder("c:\\DATA\\sub"));
  EXPECT_EQ(GetCurrentFolder(), "C:\\Data\\Sub");
  EXPECT_EQ(CurrentHostFolder(), Host("c/Data/Sub"));
  EXPECT_EQ(std::filesystem::current_path().string(),
            std::filesystem::canonical(Host("c/Data/Sub")).string());
  struct Case {
    std::string program;
    std::string host;
  };
  // From C:\Data\Sub, the text "..\..\..\.." climbs no higher than C's root.
  const Case cases[] = {
      {"file.txt", Host("c/Data/Sub/File.TXT")},
      {"..\\sub", Host("c/Data/Sub")},
      {"..\\..\\..\\..", Host("c")},
      {"\\Data", Host("c/Data")},                   // the current drive's root
      {"C:file.txt", Host("c/Data/Sub/File.TXT")},  // current folder of C:
      {"D:readme", Host("d/readme")},               // D: has no current folder: its root
  };
  for (const Case& c : cases) {
    std::string host;
    ASSERT_TRUE(ToHostPath(c.program, &host)) << c.program;
    EXPECT_EQ(host, c.host) << c.program;
  }
  // A failed SetCurrentFolder reports ENOTDIR for a file and ENOENT for a missing name, and it
  // leaves the current folder as it was.
  ASSERT_TRUE(SetCurrentFolder("D:\\"));
  EXPECT_EQ(GetCurrentFolder(), "D:\\");
  EXPECT_FALSE(SetCurrentFolder("D:\\readme"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(SetCurrentFolder("D:\\missing"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(GetCurrentFolder(), "D:\\");
}

// When the host working directory lies under no drive, GetCurrentFolder returns "" with ENOENT. A
// relative text like "F" still resolves against the host directory and matches "f" regardless of
// letter case.
TEST_F(PathTest, CurrentFolderOffEveryDriveStillResolvesRelativeTexts) {
  dir_.WriteFile("elsewhere/f", "x");
  ASSERT_TRUE(SetCurrentHostFolder(Host("elsewhere")));
  errno = 0;
  EXPECT_EQ(GetCurrentFolder(), "");
  EXPECT_EQ(errno, ENOENT);
  std::string host;
  ASSERT_TRUE(ToHostPath("F", &host));
  EXPECT_EQ(host, Host("elsewhere/f"));
}

// Trailing slashes and "." or ".." components are dropped. ToProgramPathOn expresses a host path
// through the given letter, so S yields "S:\Sub". It fails for a drive whose folder does not
// contain the path.
TEST_F(PathTest, HostPathsBecomeProgramPaths) {
  struct Case {
    std::string host;
    std::string program;
  };
  const Case cases[] = {
      {Host("c"), "C:\\"},
      {Host("c") + "/", "C:\\"},
      {Host("c/Данные/Отчёт.txt"), "C:\\Данные\\Отчёт.txt"_w},
      {Host("c/Data/Sub"), "C:\\Data\\Sub"},  // through the real drive
      {Host("d/./x/../readme"), "D:\\readme"},
  };
  for (const Case& c : cases) {
    std::string program;
    ASSERT_TRUE(ToProgramPath(c.host, &program)) << c.host;
    EXPECT_EQ(program, c.program) << c.host;
  }
  std::string program;
  ASSERT_TRUE(ToProgramPathOn('S', Host("c/Data/Sub"), &program));
  EXPECT_EQ(program, "S:\\Sub");
  EXPECT_FALSE(ToProgramPathOn('D', Host("c/Data/Sub"), &program));

  const struct {
    std::string host;
    int error;
  } refused[] = {
      {Host("c/日本"), EILSEQ},
      {Host("c/a\\b"), EILSEQ},
      {"/not/on/a/drive", ENOENT},
      {"relative", EINVAL},
      {Host("c/") + std::string(300, 'x'), ENAMETOOLONG},
  };
  for (const auto& r : refused) {
    errno = 0;
    EXPECT_FALSE(ToProgramPath(r.host, &program)) << r.host;
    EXPECT_EQ(errno, r.error) << r.host;
  }
}

// A typed text may be empty, a host folder typed in CP1251, or a program path. A program path
// passes through with its letter case unchanged, while a host path that lies on no drive is
// refused.
TEST_F(PathTest, TypedHostFoldersAreAccepted) {
  std::string program;
  ASSERT_TRUE(TypedPathToProgram(Cp1251ToUtf8(""), &program));
  EXPECT_EQ(program, "");
  std::string typed;
  Utf8ToCp1251(Host("c/Данные"), &typed);
  ASSERT_TRUE(TypedPathToProgram(typed, &program));
  EXPECT_EQ(program, "C:\\Данные"_w);
  ASSERT_TRUE(TypedPathToProgram("d:\\Some\\Folder", &program));
  EXPECT_EQ(program, "d:\\Some\\Folder");
  EXPECT_FALSE(TypedPathToProgram("/not/on/a/drive", &program));
}

}  // namespace
}  // namespace tef::platform
