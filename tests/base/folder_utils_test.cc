/*
 * Exercises the folder helpers against a real temporary tree mapped as drive C:. The helpers
 * delete trees, list folders and files by mask, check names for forbidden characters, join names
 * into bounded buffers, clear read-only flags and build log and file names. FolderUtilsTest
 * creates the host root before ScopedDrives maps C: onto it, and the derived fixtures add a sample
 * tree or move the current folder. Tests pass program paths through C(), while Write, Host,
 * Present and the permission helpers take host paths below the drive root.
 */
#include "base/folder_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/real_name.h"
#include "base/sd_path.h"
#include "messages/catalogue.h"
#include "messages/errors.h"
#include "messages/presenter.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A temporary drive C: whose root is the host folder "c" of a fresh
// temporary folder; "outside" lies next to it, on no drive.
class FolderUtilsTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order. dir_ must exist before MakeFolder builds root_, and
  // root_ must be set before drives_ maps C: to it, so reordering the fields would use root_
  // before it is set.
  FolderUtilsTest() : root_(MakeFolder("c")), drives_("C=fixed:" + root_) { MakeFolder("outside"); }
  // Clears the aliases a test registered, so the next test starts without them.
  ~FolderUtilsTest() override { ClearAliases(); }

  // Paths here are relative to the temporary folder, not the drive, so drive folders must start
  // with "c/". Missing parents are created too.
  std::string MakeFolder(const std::string& relative) const {
    fs::create_directories(dir_.host(relative));
    return dir_.host(relative);
  }
  // A file of drive C: by its host path below the drive root.
  void Write(const std::string& relative) const { dir_.WriteFile("c/" + relative, relative); }
  std::string Host(const std::string& relative) const { return dir_.host("c/" + relative); }
  // symlink_status does not follow links, so a link counts as present even when its target is
  // missing.
  bool Present(const std::string& relative) const {
    return fs::exists(fs::symlink_status(Host(relative)));
  }
  // Removes every write bit, which is how these tests make an entry read-only.
  void MakeReadOnly(const std::string& relative) const {
    fs::permissions(Host(relative),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  // Only the owner's write bit is looked at.
  bool ReadOnly(const std::string& relative) const {
    return (fs::status(Host(relative)).permissions() & fs::perms::owner_write) == fs::perms::none;
  }

  testing::TempDir dir_;
  std::string root_;
  testing::ScopedDrives drives_;
};

// Program path of a name below C:'s root ("/" separators accepted).
std::string C(std::string relative) {
  // For example, "tree/sub/" becomes "C:\tree\sub\".
  std::replace(relative.begin(), relative.end(), '/', '\\');
  return "C:\\" + relative;
}

Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The tree is rebuilt on each pass because the first pass removes it. Hidden dot-names and an
// empty folder must go as well, and 0 means nothing was left behind.
TEST_F(FolderUtilsTest, DeleteFolderRemovesWholeTreeWithOrWithoutClosingSlash) {
  for (const std::string& given : {C("tree"), C("tree/")}) {
    Write("tree/a.txt");
    Write("tree/.hidden");
    Write("tree/sub/b.txt");
    Write("tree/sub/deeper/c.txt");
    Write("tree/.hid/d.txt");
    MakeFolder("c/tree/empty");
    EXPECT_EQ(DeleteFolder(given), 0) << given;
    EXPECT_FALSE(Present("tree")) << given;
  }
}

// A read-only file is neither removed nor made writable. The rest of the tree around it, including
// the sibling file in the same folder, is still removed.
TEST_F(FolderUtilsTest, DeleteFolderKeepsReadOnlyFileAndCountsItAndItsFolders) {
  Write("tree/a.txt");
  Write("tree/other/b.txt");
  Write("tree/x/y/locked.txt");
  Write("tree/x/y/free.txt");
  MakeReadOnly("tree/x/y/locked.txt");

  // The file, then y, x and tree above it.
  EXPECT_EQ(DeleteFolder(C("tree")), 4);
  EXPECT_TRUE(Present("tree/x/y/locked.txt"));
  EXPECT_TRUE(ReadOnly("tree/x/y/locked.txt"));
  EXPECT_FALSE(Present("tree/x/y/free.txt"));
  EXPECT_FALSE(Present("tree/a.txt"));
  EXPECT_FALSE(Present("tree/other"));
}

// Links inside the tree are removed as links and never followed. That holds for a folder link, a
// hidden link one level down, a file link and a dangling link. The files in "outside" must keep
// their contents.
TEST_F(FolderUtilsTest, DeleteFolderRemovesLinksAsLinksAndLeavesTheirTargets) {
  const std::string outside = dir_.host("outside");
  dir_.WriteFile("outside/keep.txt", "keep");
  dir_.WriteFile("outside/sub/keep2.txt", "keep2");
  Write("tree/a.txt");
  MakeFolder("c/tree/sub");
  fs::create_directory_symlink(outside, Host("tree/to_folder"));
  fs::create_directory_symlink(outside, Host("tree/sub/.hidden_link"));
  fs::create_symlink(outside + "/keep.txt", Host("tree/to_file"));
  fs::create_symlink(outside + "/missing", Host("tree/dangling"));

  EXPECT_EQ(DeleteFolder(C("tree")), 0);
  EXPECT_FALSE(Present("tree"));
  EXPECT_EQ(dir_.ReadFile("outside/keep.txt"), "keep");
  EXPECT_EQ(dir_.ReadFile("outside/sub/keep2.txt"), "keep2");
}

// When the given path is itself a link, nothing is removed and 1 is returned, with or without a
// closing "\".
TEST_F(FolderUtilsTest, DeleteFolderDoesNotEnterAGivenLink) {
  dir_.WriteFile("outside/keep.txt", "keep");
  fs::create_directory_symlink(dir_.host("outside"), Host("link"));

  EXPECT_EQ(DeleteFolder(C("link")), 1);
  EXPECT_EQ(DeleteFolder(C("link/")), 1);
  EXPECT_TRUE(Present("link"));
  EXPECT_EQ(dir_.ReadFile("outside/keep.txt"), "keep");
}

// A missing path, a plain file, the drive root and the empty string each return 1 and remove
// nothing.
TEST_F(FolderUtilsTest, DeleteFolderOfNothingRemovableCountsOne) {
  Write("file.txt");
  for (const std::string& given :
       {C("missing"), C("file.txt"), std::string("C:\\"), std::string()}) {
    EXPECT_EQ(DeleteFolder(given), 1) << "'" << given << "'";
  }
  EXPECT_TRUE(Present("file.txt"));
}

TEST_F(FolderUtilsTest, DeleteFolderRemovesWhatLiesBeyondThePathLimit) {
  // C:\deep\ + three 100-character names: the third folder's text is over
  // kMaxPath characters, but the removal reaches it through descriptors.
  const std::string long_name(100, 'n');
  const std::string beyond = "deep/" + long_name + "/" + long_name + "/" + long_name;
  // Guards the premise: if the path were not over kMaxPath, the test would prove nothing about
  // long paths.
  ASSERT_GT(C(beyond + "/").size(), platform::kMaxPath);
  Write(beyond + "/f.txt");
  // A file in the first long folder makes sure the levels above the too-long one are emptied too.
  Write("deep/" + long_name + "/g.txt");

  EXPECT_EQ(DeleteFolder(C("deep")), 0);
  EXPECT_FALSE(Present("deep"));
}

// Adds a sample tree below t. It holds plain, read-only and hidden files, a non-Latin file name,
// nested folders B and B/C, an empty folder D, a hidden folder .hid, a folder link to "outside"
// and a file link to a.txt.
class FolderListTest : public FolderUtilsTest {
 protected:
  FolderListTest() {
    Write("t/a.txt");
    Write("t/ro.txt");
    MakeReadOnly("t/ro.txt");
    Write("t/.h.txt");
    Write("t/B/b.txt");
    Write("t/B/C/c.dat");
    Write("t/.hid/h.txt");
    Write("t/файл.txt");
    MakeFolder("c/t/D");
    fs::create_directory_symlink(dir_.host("outside"), Host("t/link"));
    fs::create_symlink(Host("t/a.txt"), Host("t/alias.txt"));
  }
};

// The existing entry stays and the start folder comes first. Each entry ends with "\", and neither
// .hid nor the folder link is listed. Sibling order is free, so only membership and B being
// directly followed by B/C are checked.
TEST_F(FolderListTest, GetDirListIsPreOrderOfVisibleFolders) {
  Names list = {"kept"};
  GetDirList(C("t/"), &list);

  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], "kept");
  EXPECT_EQ(list[1], C("t/"));
  EXPECT_EQ(Sorted({list.begin() + 1, list.end()}),
            Sorted({C("t/"), C("t/B/"), C("t/B/C/"), C("t/D/")}));
  const auto b = std::find(list.begin(), list.end(), C("t/B/"));
  ASSERT_NE(b, list.end());
  EXPECT_EQ(*(b + 1), C("t/B/C/")) << "a folder's subtree follows it";
}

// With false the old entry is dropped, and the return equals the number of names listed. The walk
// enters B and B/C but not .hid or the link, and dot-names like .h.txt are left out. Both links
// still appear as files. Mask matching ignores case, as "*.TXT" shows.
TEST_F(FolderListTest, GetFileListWalksTheTreeByMask) {
  const struct {
    std::string mask;
    Names expected;
  } cases[] = {
      {"*.*",
       {C("t/a.txt"), C("t/ro.txt"), C("t/alias.txt"), C("t/link"), C("t/") + "файл.txt"_w,
        C("t/B/b.txt"), C("t/B/C/c.dat")}},
      {"*.TXT",
       {C("t/a.txt"), C("t/ro.txt"), C("t/alias.txt"), C("t/") + "файл.txt"_w, C("t/B/b.txt")}},
      {"*.none", {}},
  };
  for (const auto& c : cases) {
    Names list = {"old"};
    EXPECT_EQ(GetFileList(C("t/"), c.mask, &list, false), static_cast<int>(c.expected.size()))
        << c.mask;
    EXPECT_EQ(Sorted(list), Sorted(c.expected)) << c.mask;
  }
}

// A missing folder returns 0. With true the list is left as it was; with false the list is
// emptied.
TEST_F(FolderListTest, GetFileListAppendsOnlyWhenAsked) {
  Names list = {"old"};
  EXPECT_EQ(GetFileList(C("t/B/"), "*.*", &list, true), 2);
  EXPECT_EQ(Sorted(list), Sorted({"old", C("t/B/b.txt"), C("t/B/C/c.dat")}));
  EXPECT_EQ(GetFileList(C("missing/"), "*.*", &list, true), 0);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(GetFileList(C("missing/"), "*.*", &list, false), 0);
  EXPECT_TRUE(list.empty());
}

// Only bare names of direct subfolders replace the list, and the hidden folder and the link are
// left out. "b*" matching "B" shows that case is ignored.
TEST_F(FolderListTest, FlGetListDirNamesVisibleSubfolders) {
  Names list = {"old"};
  EXPECT_EQ(flGetListDir(C("t/"), "*.*", &list), 2);
  EXPECT_EQ(Sorted(list), Sorted({"B", "D"}));
  EXPECT_EQ(flGetListDir(C("t/"), "b*", &list), 1);
  EXPECT_EQ(list, Names{"B"});
  EXPECT_EQ(flGetListDir(C("missing/"), "*.*", &list), 0);
  EXPECT_TRUE(list.empty());
}

// Names come back upper-cased. Unlike GetFileList, the hidden .h.txt is included here, while the
// folder link is not listed.
TEST_F(FolderListTest, FlGetListFileNamesFilesInUpperCase) {
  Names list = {"old"};
  EXPECT_EQ(flGetListFile(C("t/"), "*.*", &list), 5);
  EXPECT_EQ(Sorted(list), Sorted({"A.TXT", "RO.TXT", ".H.TXT", "ALIAS.TXT", "ФАЙЛ.TXT"_w}));
  EXPECT_EQ(flGetListFile(C("t/"), "r*", &list), 1);
  EXPECT_EQ(list, Names{"RO.TXT"});
}

// The name checks run with the current folder elsewhere, so the name part
// is taken relative to the folder argument.
class NameCheckTest : public FolderUtilsTest {
 protected:
  // EXPECT is used because ASSERT needs a void function and cannot run in a constructor.
  NameCheckTest() {
    MakeFolder("c/ELSEWHERE");
    EXPECT_TRUE(platform::SetCurrentFolder("C:\\ELSEWHERE"));
  }
  testing::RecordingPresenter presenter_;
};

// start is an index into the check's forbidden-character set, and a character is flagged only if
// it appears in that set at or after start. So "_" is caught up to 7 and passes from 8, and a
// start past the set flags nothing. Only the name after the folder is checked, without its
// extension. Given a code pointer, the check sets the code instead of showing any message, and a
// null name returns false.
TEST_F(NameCheckTest, FlCheckNameFileAppliesTheSetFromStart) {
  const struct {
    std::string name;
    int start;
    bool forbidden;
  } cases[] = {
      {"C:\\WORK\\AB_C.TXT", 0, true},
      {"C:\\WORK\\AB_C.TXT", 7, true},  // the underscore stands at 0, 6 and 7
      {"C:\\WORK\\AB_C.TXT", 8, false},
      {"C:\\WORK\\ABЇ.TXT"_w, 8, true},
      {"C:\\WORK\\ABЇ.TXT"_w, 12, false},
      {"C:\\WORK\\A.B.TXT", 1, true},  // a dot before the extension
      {"C:\\WORK\\A.B.TXT", 2, false},
      {"C:\\WORK\\ABC.T_T", 0, false},  // the extension is not checked
      {"C:\\WORK\\AB\"C", 30, true},
      {"C:\\WORK\\AB\"C", 31, false},
      {"C:\\WORK\\SUB\\ABC", 4, true},  // a folder below: its "\" is checked
      {"C:\\WORK\\SUB\\ABC", 5, false},
      {"C:\\WORKS\\ABC", 0, true},  // "C:\WORK" not found: 8 characters dropped
      {"XXXXXXXXA_", 0, true},
      {"XXXXXXXXAB", 0, false},
      {"C:\\WORK\\ABC", -5, false},
      {"C:\\WORK\\A_B", 99, false},
  };
  for (const auto& c : cases) {
    std::uint32_t code = 0;
    EXPECT_EQ(flCheckNameFile(c.name.c_str(), "C:\\WORK", c.start, &code), c.forbidden)
        << c.name << " from " << c.start;
    EXPECT_EQ(code, c.forbidden ? kForbiddenCharCode : 0u) << c.name << " from " << c.start;
  }
  EXPECT_TRUE(presenter_.built().empty());
  EXPECT_TRUE(presenter_.shown().empty());
  EXPECT_FALSE(flCheckNameFile(nullptr, "C:\\WORK", 0, nullptr));
}

// Every row uses start 0, where "\" is forbidden, so false means the folder and its separator were
// stripped. A folder matches only up to a "\" of the name, whether it is the current folder or the
// argument, and with or without its own closing "\". A bare name or one with only a leading "\"
// passes.
TEST_F(NameCheckTest, FolderTextsCountOnlyAtSeparators) {
  MakeFolder("c/CUR");
  ASSERT_TRUE(platform::SetCurrentFolder("C:\\CUR"));
  const struct {
    std::string name;
    std::string folder;
    bool forbidden;
  } cases[] = {
      {"C:\\CUR\\ABC", "C:\\O", false},        // relative to the current folder
      {"C:\\CURX\\ABC", "C:\\CURX", false},    // "C:\CUR" is no folder of it
      {"C:\\CURX\\ABC", "C:\\CURX\\", false},  // a folder text ending in "\"
      {"ABC", "", false},
      {"\\ABC", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flCheckNameFile(c.name.c_str(), c.folder.c_str(), 0, nullptr), c.forbidden)
        << c.name << " in " << c.folder;
  }
  EXPECT_TRUE(presenter_.built().empty());
}

TEST_F(NameCheckTest, FlCheckNameFileShowsLibraryMessage103) {
  // The text comes from the built-in error table, never from the program's
  // catalogue or its loader.
  cLoadMsg = [](int, std::uint8_t, int) { return std::string("catalogue text"); };
  const bool forbidden = flCheckNameFile("C:\\WORK\\AB_C.TXT", "C:\\WORK", 0, nullptr);
  cLoadMsg = nullptr;
  EXPECT_TRUE(forbidden);

  ASSERT_EQ(presenter_.built().size(), 1u);
  const BuiltMessage& shown = presenter_.built()[0];
  EXPECT_EQ(shown.window_type, 2);
  EXPECT_EQ(shown.language, TAGELangType::kRussian);
  // The placeholders take the name without its extension and the offending character.
  EXPECT_EQ(shown.text, "Имя файла AB_C содержит запрещенный символ \"_\""_w);
}

// The expected positions show this check's own set: "_" only at index 0, ":" up to 6 and the quote
// up to 24. It reports through shown() as an error, one message per forbidden name, and never
// through built().
TEST_F(NameCheckTest, CheckNameFileUsesItsOwnSetAndShowsMessage714) {
  const struct {
    std::string name;
    int start;
    bool forbidden;
  } cases[] = {
      {"C:\\WORK\\AB_C.TXT", 0, true},   {"C:\\WORK\\AB_C.TXT", 1, false},  // one underscore only
      {"C:\\WORK\\ABЇ.TXT"_w, 0, false},                                    // no Ukrainian letters
      {"C:\\WORK\\AB:C", 6, true},       {"C:\\WORK\\AB:C", 7, false},
      {"C:\\WORK\\AB\"C", 24, true},     {"C:\\WORK\\AB\"C", 25, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckNameFile(c.name, "C:\\WORK", c.start), c.forbidden)
        << c.name << " from " << c.start;
  }
  ASSERT_EQ(presenter_.shown().size(), 3u);
  EXPECT_EQ(presenter_.shown()[0].kind, MessageKind::kError);
  EXPECT_EQ(presenter_.shown()[0].text, "Имя файла AB_C содержит недопустимый символ \"_\""_w);
  EXPECT_TRUE(presenter_.built().empty());
}

// A buffer of known size followed by guard bytes that must stay untouched.
class GuardedBuffer {
 public:
  // Adds 16 guard bytes of 0x7F after the usable size, so any write past size_ changes one of
  // them.
  explicit GuardedBuffer(std::size_t size) : size_(size), bytes_(size + 16, '\x7F') {}
  char* data() { return bytes_.data(); }
  std::string text() const { return bytes_.data(); }
  bool Untouched(std::size_t from) const {
    return std::all_of(bytes_.begin() + from, bytes_.end(), [](char c) { return c == '\x7F'; });
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::vector<char> bytes_;
};

// Expects statement to raise TZExcept(kPathTooLongCode, "(MaxLenNamePath)").
#define EXPECT_PATH_TOO_LONG(statement) \
  EXPECT_RAISES_TEXT(statement, ::tef::TZExcept, kPathTooLongCode, "(MaxLenNamePath)")

// The size counts the terminator: "C:\" plus "abc" is 6 characters and needs 7. The return is the
// new length. With 6 it raises and writes nothing, not even at the start.
TEST(FlMergeDirNameTest, FitsExactlyAndRefusesOneMore) {
  GuardedBuffer fits(7);
  std::copy_n("C:\\", 3, fits.data());
  EXPECT_EQ(flMergeDirName(fits.data(), 3, "abc", 7), 6);
  EXPECT_EQ(fits.text(), "C:\\abc");
  EXPECT_TRUE(fits.Untouched(7));

  GuardedBuffer short_one(6);
  EXPECT_PATH_TOO_LONG(flMergeDirName(short_one.data(), 3, "abc", 6));
  EXPECT_TRUE(short_one.Untouched(0));
}

// A size of 0 stands for kPathBufferSize. Starting at kPathBufferSize - 11, 10 more characters end
// at kPathBufferSize - 1 with the terminator after them, while 11 raise.
TEST(FlMergeDirNameTest, SizeZeroMeansAPathBuffer) {
  GuardedBuffer path(kPathBufferSize);
  const std::string fits(10, 'x');
  EXPECT_EQ(flMergeDirName(path.data(), kPathBufferSize - 11, fits.c_str(), 0),
            kPathBufferSize - 1);
  EXPECT_TRUE(path.Untouched(kPathBufferSize));

  const std::string over(11, 'x');
  GuardedBuffer other(kPathBufferSize);
  EXPECT_PATH_TOO_LONG(flMergeDirName(other.data(), kPathBufferSize - 11, over.c_str(), 0));
  EXPECT_TRUE(other.Untouched(0));
}

// A null buffer or a negative offset returns 0 and writes nothing. A null name only terminates at
// the offset and returns it. An offset near the top of the int range still raises the length
// error.
TEST(FlMergeDirNameTest, BadArgumentsWriteNothing) {
  GuardedBuffer buffer(16);
  EXPECT_EQ(flMergeDirName(nullptr, 0, "abc", 16), 0);
  EXPECT_EQ(flMergeDirName(buffer.data(), -1, "abc", 16), 0);
  EXPECT_TRUE(buffer.Untouched(0));
  EXPECT_EQ(flMergeDirName(buffer.data(), 2, nullptr, 16), 2);
  EXPECT_EQ(buffer.data()[2], '\0');
  EXPECT_PATH_TOO_LONG(flMergeDirName(buffer.data(), 0x7FFFFFF0, "abcdefghijklmnopqrstuvwxyz", 16));
}

// Covers both the char* and std::string forms. An already writable file also returns true, while a
// missing, null or empty name returns false.
TEST_F(FolderUtilsTest, ClearReadOnlyMakesAFileWritable) {
  Write("ro.txt");
  MakeReadOnly("ro.txt");
  Write("rw.txt");

  EXPECT_TRUE(ClearReadOnly(C("ro.txt").c_str()));
  EXPECT_FALSE(ReadOnly("ro.txt"));
  MakeReadOnly("ro.txt");
  EXPECT_TRUE(ClearReadOnly(C("ro.txt")));
  EXPECT_FALSE(ReadOnly("ro.txt"));
  EXPECT_TRUE(ClearReadOnly(C("rw.txt")));

  EXPECT_FALSE(ClearReadOnly(C("missing.txt")));
  EXPECT_FALSE(ClearReadOnly(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(ClearReadOnly(std::string()));
}

// The plain name is used while it is free. After that _1, _2 and so on go before the extension,
// and any existing entry, a folder included, makes a number taken.
TEST_F(FolderUtilsTest, CreatUnikalNameLogTakesTheFirstFreeNumber) {
  EXPECT_EQ(CreatUnikalNameLog(C("LOG"), "Log"), C("LOG.Log"));
  Write("LOG.Log");
  EXPECT_EQ(CreatUnikalNameLog(C("LOG"), "Log"), C("LOG_1.Log"));
  Write("LOG_1.Log");
  EXPECT_EQ(CreatUnikalNameLog(C("LOG"), "Log"), C("LOG_2.Log"));
  MakeFolder("c/LOG_2.Log");  // a folder takes the name as well
  EXPECT_EQ(CreatUnikalNameLog(C("LOG"), "Log"), C("LOG_3.Log"));
}

// The name part of the file is used with its dot turned into "_", plus "_" and a suffix when one
// is given. The result goes into the folder registered as LOG, and a "DOC#" alias prefix is
// dropped. With unique set, an existing file moves the name to the next free number. The old value
// of out is replaced.
TEST_F(FolderUtilsTest, CreatNameLogPutsTheNameInTheLogFolder) {
  RegisterAlias("LOG", C("LOGS/"));
  RegisterAlias("DOC", C("DOCS/"));
  MakeFolder("c/LOGS");
  Write("LOGS/REPORT_TXT.Log");
  const struct {
    std::string name;
    std::string suffix;
    bool unique;
    std::string expected;
  } cases[] = {
      {"C:\\DATA\\REPORT.TXT", "", false, C("LOGS/REPORT_TXT.Log")},
      {"DOC#REPORT.TXT", "A", false, C("LOGS/REPORT_TXT_A.Log")},
      {"REPORT.TXT", "", true, C("LOGS/REPORT_TXT_1.Log")},
      {"NOEXT", "", true, C("LOGS/NOEXT.Log")},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    CreatNameLog(c.name, &out, c.suffix, c.unique);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  ClearAliases();
  std::string out;
  // Without a LOG alias there is no log folder, and the call raises a ZError.
  EXPECT_RAISES(CreatNameLog("REPORT.TXT", &out, "", false), ZError, testing::kAnyNumber);
}

// The name is built from the base, "#" and the number (a negative one keeps its sign), then "_"
// and the suffix when it is not empty. It ends with the first extension, or the second when choose
// is set.
TEST(CreatNameFileTest, ComposesTheParts) {
  const struct {
    int number;
    std::string suffix;
    bool choose;
    std::string expected;
  } cases[] = {
      {7, "", false, "BASE#7.a"},
      {7, "s", true, "BASE#7_s.b"},
      {0, "", false, "BASE#0.a"},
      {-12, "x", false, "BASE#-12_x.a"},
  };
  for (const auto& c : cases) {
    std::string out;
    CreatNameFile("BASE", c.number, c.suffix, ".a", ".b", &out, c.choose);
    EXPECT_EQ(out, c.expected) << c.number << " " << c.suffix << " " << c.choose;
  }
}

}  // namespace
}  // namespace tef
