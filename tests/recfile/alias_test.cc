/*
 * Tests TAlias, a table that maps the leading "NAME#" of a reference to a folder loaded from an
 * alias file, and maps paths back to references. AliasTableTest builds each table from a file
 * written into a temporary folder. StandardAliasTest moves the current folder below a Cfg folder,
 * so that default-constructed tables find file_TEF.als by searching upward and share it while one
 * of them lives. The cases cover upper-casing and cutting at load, the packed length and flag of
 * GetPath, resolving and reverse lookups, length limits, and empty, missing or damaged files.
 */
#include "recfile/alias.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/folder_utils.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "recfile/alias_file.h"
#include "tests/recfile/alias_test_util.h"
#include "tests/recfile/plainfile_test_util.h"
#include "tests/support/raises.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using namespace tef::literals;
using ::tef::testing::AliasBody;
using ::tef::testing::AliasFileBytes;
using ::tef::testing::ProgramName;
using ::tef::testing::Raises;
using ::tef::testing::TempDir;

// Low half: how many characters of the reference are read (0 reads all; "CFG#cfg.tef" with 3
// consumes 3). High half: flag 1 asks for a trailing backslash on the path.
S_DW32 Packed(std::uint16_t len, std::uint16_t flag) {
  S_DW32 packed;
  packed.SLo(len);
  packed.SHi(flag);
  return packed;
}

// A table of its own over an alias file in a temporary folder.
class AliasTableTest : public ::testing::Test {
 protected:
  std::string WriteAliases(const std::vector<std::string>& bodies) {
    dir_.WriteFile("aliases.als", AliasFileBytes(bodies));
    return ProgramName(dir_, "aliases.als");
  }

  // Built on first use from a fixed four-entry file and kept for the rest of the test, so SItems
  // changes and failed reloads act on the same table.
  TAlias& Table() {
    if (!table_) {
      table_ = std::make_unique<TAlias>(WriteAliases({
          AliasBody("cfg", "c:\\product\\cfg\\"),
          AliasBody("ROOT", "C:\\\\"),
          AliasBody("LongName12", "C:\\LONG"),
          "NOPATH",
      }));
    }
    return *table_;
  }

  TempDir dir_;
  std::unique_ptr<TAlias> table_;
};

// At load, names and paths are upper-cased and one trailing backslash is dropped ("C:\\\\" keeps
// "C:\\"). A name is cut to 8 characters (LongName12 becomes LONGNAME), and a path to kMaxPath
// characters. A body without a path gives an empty one, and the entries keep the file's order.
TEST_F(AliasTableTest, LoadsEntriesInUpperCase) {
  const std::string long_path = "D:\\" + std::string(300, 'p');
  TAlias table(WriteAliases({
      AliasBody("cfg", "c:\\product\\cfg\\"),
      AliasBody("дир"_w, "c:\\дані\\"_w),
      "NOPATH",
      AliasBody("LongName12", "C:\\LONG"),
      AliasBody("ROOT", "C:\\\\"),
      AliasBody("FAR", long_path),
  }));
  struct Entry {
    std::string name;
    std::string path;
  };
  const std::vector<Entry> expected = {
      {"CFG", "C:\\PRODUCT\\CFG"},
      {"ДИР"_w, "C:\\ДАН"_w + std::string("I")},  // і upper-cases to the Latin I
      {"NOPATH", ""},
      {"LONGNAME", "C:\\LONG"},
      {"ROOT", "C:\\"},
      {"FAR", "D:\\" + std::string(kMaxPath - 3, 'P')},
  };
  ASSERT_EQ(table.GCount(), static_cast<int>(expected.size()));
  // A table read from a named file is its own, not shared, and '#' is what separates the alias
  // from the rest.
  EXPECT_FALSE(table.GIsShared());
  EXPECT_EQ(table.GEndSimv(), '#');
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const SAliasFile* item = table.GItems(static_cast<int>(i));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->name, expected[i].name) << i;
    EXPECT_EQ(item->path, expected[i].path) << i;
  }
}

struct PathCase {
  const char* ref;
  std::uint16_t len;
  std::uint16_t flag;
  std::string out;
  int consumed;
};

// The result's low half is the length written and its high half the characters consumed, the '#'
// included: "cfg#cfg.tef" gives 14 and 4. The stored root "C:\\" loses its backslash without the
// flag. A reference name is matched whole, so "LongName12" does not match the cut LONGNAME. NOPATH
// still consumes 7 but yields nothing.
TEST_F(AliasTableTest, GetPathLooksUpTheLeadingAlias) {
  const std::vector<PathCase> cases = {
      {"cfg#cfg.tef", 0, 0, "C:\\PRODUCT\\CFG", 4},
      {"CFG#cfg.tef", 0, 1, "C:\\PRODUCT\\CFG\\", 4},
      {"Cfg", 0, 1, "C:\\PRODUCT\\CFG\\", 3},
      {"CFG#cfg.tef", 3, 0, "C:\\PRODUCT\\CFG", 3},
      {"root#x", 0, 0, "C:", 5},
      {"root#x", 0, 1, "C:\\", 5},
      {"longname#a", 0, 0, "C:\\LONG", 9},
      {"NOPATH#x", 0, 1, "", 7},
      {"CFG#cfg.tef", 2, 0, "", 0},
      {"unknown#x", 0, 0, "", 0},
      {"LongName12#x", 0, 0, "", 0},
      {"NOALIAS.TXT", 0, 0, "", 0},
      {"", 0, 0, "", 0},
  };
  for (const PathCase& c : cases) {
    // "untouched" shows that a failed lookup still writes an empty string.
    char out[kPathBufferSize] = "untouched";
    const S_DW32 result = Table().GetPath(out, c.ref, Packed(c.len, c.flag));
    EXPECT_EQ(out, c.out) << c.ref << " len " << c.len << " flag " << c.flag;
    EXPECT_EQ(result.GLo(), c.out.size()) << c.ref;
    EXPECT_EQ(result.GHi(), c.consumed) << c.ref;
    // Lengths alone come out the same without a buffer.
    EXPECT_EQ(Table().GetPath(nullptr, c.ref, Packed(c.len, c.flag)).GDW(), result.GDW()) << c.ref;
  }
  EXPECT_EQ(Table().GetPath(nullptr, nullptr, Packed(0, 1)).GDW(), 0u);
}

TEST_F(AliasTableTest, GetPathShortForms) {
  char out[kPathBufferSize];
  // The int form gives the length alone: "C:\\PRODUCT\\CFG" is 14 characters.
  EXPECT_EQ(Table().GetPath(out, "cfg#", 0), 14);
  EXPECT_STREQ(out, "C:\\PRODUCT\\CFG");
  EXPECT_EQ(Table().GetPath(out, "cfg#", -1), 0);
  EXPECT_STREQ(out, "");
  // The string form returns the path with its trailing backslash, as flag 1 does.
  EXPECT_EQ(Table().GetPath("cfg#cfg.tef"), "C:\\PRODUCT\\CFG\\");
  EXPECT_EQ(Table().GetPath("root#"), "C:\\");
  EXPECT_EQ(Table().GetPath("unknown#x"), "");
  EXPECT_EQ(Table().GetPath(""), "");
}

// GetName joins the alias path, a backslash and the rest of the reference. A known alias with
// nothing after '#', or with no path, gives nothing, while a reference without '#' or with an
// unknown alias comes back as it is. A length of 11 reads only "cfg#cfg.tef".
TEST_F(AliasTableTest, GetNameResolvesReferences) {
  const struct {
    const char* ref;
    int len;
    std::string name;
  } cases[] = {
      {"cfg#cfg.tef", 0, "C:\\PRODUCT\\CFG\\cfg.tef"},
      {"CFG#Sub\\a.b", 0, "C:\\PRODUCT\\CFG\\Sub\\a.b"},
      {"cfg#cfg.tef and more", 11, "C:\\PRODUCT\\CFG\\cfg.tef"},
      {"root#boot.ini", 0, "C:\\boot.ini"},
      {"CFG#", 0, ""},
      {"CFG", 0, ""},
      {"NOPATH#file", 0, ""},
      {"NOALIAS.TXT", 0, "NOALIAS.TXT"},
      {"unknown#a.txt", 0, "unknown#a.txt"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    char out[kPathBufferSize] = "untouched";
    EXPECT_EQ(Table().GetName(out, c.ref, c.len), static_cast<int>(c.name.size())) << c.ref;
    EXPECT_EQ(out, c.name) << c.ref;
    EXPECT_EQ(Table().GetName(std::string(c.ref, c.len ? c.len : std::strlen(c.ref))), c.name)
        << c.ref;
  }
  // Without a buffer, only the length is returned: "C:\\PRODUCT\\CFG\\x" is 16 characters.
  EXPECT_EQ(Table().GetName(nullptr, "cfg#x", 0), 16);
  EXPECT_EQ(Table().GetName(nullptr, nullptr, 0), 0);
}

TEST_F(AliasTableTest, ResultsLongerThanAPathAreRefused) {
  // The path is exactly kMaxPath characters long, so it fits without a backslash and the flag
  // pushes it one over.
  TAlias table(WriteAliases({AliasBody("DEEP", "C:\\" + std::string(kMaxPath - 3, 'D'))}));
  char out[kPathBufferSize] = "untouched";
  EXPECT_EQ(table.GetPath(out, "deep#", 0), kMaxPath);
  EXPECT_TRUE(Raises<TZExcept>([&] { table.GetPath(out, "deep#", Packed(0, 1)); }, kPathTooLongCode,
                               "(MaxLenNamePath)"));
  // 'x' proves that the failing GetName empties the buffer before it raises.
  out[0] = 'x';
  EXPECT_TRUE(Raises<TZExcept>([&] { table.GetName(out, "deep#f", 0); }, kPathTooLongCode,
                               "(MaxLenNamePath)"));
  EXPECT_EQ(out[0], '\0') << "nothing written";
}

// Matching ignores case and needs the whole folder: a subfolder of CFG gives nothing.
// FullPathToAlias takes its last part as a file, so "C:\\PRODUCT\\CFG" looks up C:\\PRODUCT.
// FullPathToAliasName keeps the file name's own case.
TEST_F(AliasTableTest, ReverseLookupTurnsPathsIntoReferences) {
  const struct {
    const char* what;
    int (TAlias::*lookup)(char*, const char*, int) const;
    const char* path;
    std::string out;
  } cases[] = {
      {"FullPathToAlias", &TAlias::FullPathToAlias, "c:\\product\\cfg\\cfg.tef", "CFG#"},
      {"PathToAlias", &TAlias::PathToAlias, "C:\\Product\\Cfg\\", "CFG#"},
      {"PathToAlias", &TAlias::PathToAlias, "C:\\PRODUCT\\CFG", "CFG#"},
      {"FullPathToAliasName", &TAlias::FullPathToAliasName, "C:\\Product\\CFG\\Cfg.tef",
       "CFG#Cfg.tef"},
      {"FullPathToAliasName", &TAlias::FullPathToAliasName, "c:\\boot.ini", "ROOT#boot.ini"},
      {"FullPathToAliasName", &TAlias::FullPathToAliasName, "C:\\PRODUCT\\CFG\\SUB\\x", ""},
      {"FullPathToAlias", &TAlias::FullPathToAlias, "C:\\PRODUCT\\CFG", ""},
      {"FullPathToAliasName", &TAlias::FullPathToAliasName, "cfg.tef", ""},
      {"PathToAlias", &TAlias::PathToAlias, "\\", ""},
      {"PathToAlias", &TAlias::PathToAlias, "", ""},
  };
  for (const auto& c : cases) {
    char out[kPathBufferSize] = "untouched";
    EXPECT_EQ((Table().*c.lookup)(out, c.path, 0), static_cast<int>(c.out.size()))
        << c.what << " " << c.path;
    EXPECT_EQ(out, c.out) << c.what << " " << c.path;
  }
  char out[kPathBufferSize];
  // GetFullAlias gives the bare alias name, with no '#'.
  EXPECT_EQ(Table().GetFullAlias(out, "C:\\PRODUCT\\CFG\\", Packed(0, 0)), 3);
  EXPECT_STREQ(out, "CFG");

  // A reference made from a full path resolves back to it.
  const std::string full = "C:\\PRODUCT\\CFG\\Report.Txt";
  ASSERT_GT(Table().FullPathToAliasName(out, full.c_str()), 0);
  EXPECT_EQ(Table().GetName(out), full);
}

// Out-of-range indexes read as null. SItems copies an entry whose fields lack a terminator cut to
// kAliasNameLen and kMaxPath, while the null and out-of-range calls leave entry 0 as it was
// loaded.
TEST_F(AliasTableTest, ItemsAreReadAndReplacedInRange) {
  EXPECT_EQ(Table().GItems(-1), nullptr);
  EXPECT_EQ(Table().GItems(Table().GCount()), nullptr);
  SAliasFile entry = {};
  std::memset(&entry, 'z', sizeof entry);  // unterminated fields are cut
  Table().SItems(1, &entry);
  EXPECT_EQ(Table().GItems(1)->name, std::string(kAliasNameLen, 'z'));
  EXPECT_EQ(Table().GItems(1)->path, std::string(kMaxPath, 'z'));
  Table().SItems(1, nullptr);
  Table().SItems(Table().GCount(), &entry);
  EXPECT_EQ(Table().GItems(0)->name, std::string("CFG"));
}

// A missing file is no error: nothing resolves, and GetName hands references back unchanged.
TEST_F(AliasTableTest, MissingFileGivesAnEmptyTable) {
  TAlias table(ProgramName(dir_, "absent.als"));
  EXPECT_EQ(table.GCount(), 0);
  EXPECT_EQ(table.GItems(0), nullptr);
  char out[kPathBufferSize];
  EXPECT_EQ(table.GetPath(out, "x#y", Packed(0, 1)).GDW(), 0u);
  EXPECT_EQ(table.GetName("cfg#cfg.tef"), "cfg#cfg.tef");
  EXPECT_EQ(table.GetPath("cfg#cfg.tef"), "");
  EXPECT_EQ(table.FullPathToAliasName(out, "C:\\A\\B"), 0);
}

TEST_F(AliasTableTest, EmptyOrDamagedFilesRaiseWithTheFileName) {
  const std::string good = AliasFileBytes({AliasBody("CFG", "C:\\P")});
  const struct {
    const char* what;
    std::string bytes;
    std::uint32_t code;
  } cases[] = {
      {"empty", "", kAliasNoRecordsCode},
      {"cut short", good.substr(0, good.size() - 2), kAliasDamagedCode},
      {"no end record", good.substr(0, good.size() - 4), kAliasDamagedCode},
  };
  for (const auto& c : cases) {
    dir_.WriteFile("bad.als", c.bytes);
    const std::string name = ProgramName(dir_, "bad.als");
    // The exception names the file that failed to load.
    EXPECT_TRUE(Raises<TZExcept>([&] { TAlias table(name); }, c.code, name.c_str())) << c.what;
    // A failed reload keeps the table in use.
    EXPECT_TRUE(Raises<TZExcept>([&] { Table().CreateArrAlias(name); }, c.code, name.c_str()))
        << c.what;
    EXPECT_EQ(Table().GetPath("cfg#"), "C:\\PRODUCT\\CFG\\") << c.what;
  }
}

TEST_F(AliasTableTest, FileNamesLongerThanTheBufferAreRefused) {
  const std::string folder = ProgramName(dir_, "");
  // A name of kMaxPath - 1 characters is accepted, and one more is refused.
  const std::string fits = folder + std::string(kMaxPath - 1 - folder.size(), 'n');
  EXPECT_EQ(TAlias(fits).GCount(), 0);
  EXPECT_TRUE(
      Raises<TZExcept>([&] { TAlias table(fits + "n"); }, kPathTooLongCode, "(MaxLenNamePath)"));
}

// The standard table: the CFG folder found upward from the current folder.
//
//   <root>/Cfg/file_TEF.als
//   <root>/Work/Deep/        the current folder
class StandardAliasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder is saved before the move, so TearDown can return to it before the
    // temporary tree is deleted.
    ASSERT_TRUE(platform::ToProgramPath(platform::CurrentHostFolder(), &saved_));
    std::filesystem::create_directories(dir_.path() / "Work/Deep");
    ASSERT_TRUE(platform::SetCurrentFolder(ProgramName(dir_, "Work/Deep")));
  }
  void TearDown() override { EXPECT_TRUE(platform::SetCurrentFolder(saved_)) << saved_; }

  void WriteStandard(const std::string& path) {
    dir_.WriteFile("Cfg/file_TEF.als", AliasFileBytes({AliasBody("BASE", path)}));
  }

  TempDir dir_;
  std::string saved_;
};

// A second default table made while the first lives gets the same items and does not read the
// rewritten file; once both are gone, the next one reads it.
TEST_F(StandardAliasTest, FoundUpwardAndSharedUntilTheLastGoes) {
  WriteStandard("C:\\FIRST");
  {
    TAlias first;
    EXPECT_TRUE(first.GIsShared());
    ASSERT_EQ(first.GCount(), 1);
    EXPECT_EQ(first.GetPath("base#"), "C:\\FIRST\\");
    WriteStandard("C:\\SECOND");
    TAlias second;  // shares the table read by the first: the file is not read again
    EXPECT_EQ(second.GItems(0), first.GItems(0));
    EXPECT_EQ(second.GetPath("base#"), "C:\\FIRST\\");
  }
  TAlias third;  // the last sharer went: the file is read again
  EXPECT_EQ(third.GetPath("base#"), "C:\\SECOND\\");
}

// CreateArrAlias on a default table makes the loaded file the table of later default tables, while
// first keeps the one it read.
TEST_F(StandardAliasTest, ReloadBecomesTheStandardTableAndSparesEarlierUsers) {
  WriteStandard("C:\\FIRST");
  dir_.WriteFile("other.als", AliasFileBytes({AliasBody("BASE", "C:\\OTHER")}));
  TAlias first;
  TAlias loader;
  loader.CreateArrAlias(ProgramName(dir_, "other.als"));
  TAlias later;
  EXPECT_EQ(later.GetPath("base#"), "C:\\OTHER\\");
  EXPECT_EQ(first.GetPath("base#"), "C:\\FIRST\\");
}

TEST_F(StandardAliasTest, NoConfigurationFolderGivesAnEmptyTable) {
  TAlias empty;
  EXPECT_TRUE(empty.GIsShared());
  EXPECT_EQ(empty.GCount(), 0);
  WriteStandard("C:\\FIRST");
  // The empty table is still alive, so the file written meanwhile is not read.
  TAlias sharer;  // shares the empty table of the living object
  EXPECT_EQ(sharer.GCount(), 0);
}

TEST_F(StandardAliasTest, DamagedStandardFileRaisesAndIsNotCounted) {
  dir_.WriteFile("Cfg/file_TEF.als", "ALS1");
  EXPECT_TRUE(Raises<TZExcept>([] { TAlias table; }, kAliasDamagedCode));
  WriteStandard("C:\\FIXED");
  // The damaged load left nothing to share, so the fixed file is read.
  TAlias table;  // nothing alive shares a table: the fixed file is read
  EXPECT_EQ(table.GetPath("base#"), "C:\\FIXED\\");
}

}  // namespace
}  // namespace tef
