// Folder validation and the update itself, below the windows, over
// archives written with the record-file library (names tefpack would
// refuse to carry included).
#include "update/apply_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "update/check_folder.h"
#include "update/config_record.h"
#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "tests/support/package_fixture.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/raises.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadHostFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ApplyUpdateTest : public InstallationFixture {
 protected:
  InstallFolders Check(const std::string& typed) {
    InstallFolders folders;
    std::string version;
    EXPECT_EQ(CheckFolder(typed, &folders, &version), 0) << typed;
    return folders;
  }
  std::string Archive(const std::vector<ArchiveEntry>& entries) {
    WriteArchive(dir_.host("c/archive"), entries);
    return "C:\\archive";
  }
};

TEST_F(ApplyUpdateTest, CheckFolderRefusesWhatIsNoInstallationToUpdate) {
  struct Case {
    const char* why;
    std::string cfg;  // empty: no cfg.tef
    bool alias;
  };
  std::string continued = CfgFile("5-2.9.0", 0);
  continued[31] = 'x';
  const Case cases[] = {
      {"edition 2.9.2", CfgFile("5-2.9.2", 0), true},
      {"edition text continues", continued, true},
      {"no alias.tef", CfgFile("5-2.9.0", 0), false},
      {"no cfg.tef", "", true},
      {"record cut short", CfgFile("5-2.9.0", 0).substr(0, 2000), true},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_.host("c/inst"));
    fs::create_directories(dir_.host("c/inst/Cfg"));
    if (!c.cfg.empty()) dir_.WriteFile("c/inst/Cfg/cfg.tef", c.cfg);
    if (c.alias) dir_.WriteFile("c/inst/Cfg/alias.tef", "STD");
    InstallFolders folders;
    std::string version;
    EXPECT_EQ(CheckFolder("C:\\inst", &folders, &version), 1) << c.why;
  }
  InstallFolders folders;
  std::string version;
  EXPECT_EQ(CheckFolder("", &folders, &version), 1) << "empty text";
}

TEST_F(ApplyUpdateTest, CheckFolderAcceptsAnUpdateStoppedHalfWay) {
  MakeInstallation("5-2.9.1", 7);
  std::string cfg = CfgFile("5-2.9.1", 7);
  Put32(&cfg, 0, 0x189);
  dir_.WriteFile("c/inst/Cfg/cfg.tef", cfg);
  InstallFolders folders;
  std::string version;
  ASSERT_EQ(CheckFolder("c:\\Inst\\", &folders, &version), 0);
  EXPECT_EQ(version, "5-2.9.1");
  EXPECT_EQ(folders.selector, 7);
  // Named as the folder resolved is spelled, whatever the case typed.
  EXPECT_EQ(folders.cfg, "C:\\inst\\Cfg\\");
  EXPECT_EQ(folders.ukr_etalon, "C:\\inst\\Ukr\\Etalon\\");
}

TEST_F(ApplyUpdateTest, CheckCandidateAlsoNeedsTheProgram) {
  MakeInstallation("5-2.9.0", 0);
  EXPECT_EQ(CheckCandidate("C:\\inst"), 0);
  fs::remove(dir_.host("c/inst/EXE/tef.exe"));
  EXPECT_EQ(CheckCandidate("C:\\inst"), 1);
}

// Root reads a folder of another user, found or named, as that user, and
// follows no link but the owner's to the owner's own: what only root may
// read, or what a link of root's leads to, never makes a folder an
// installation.
TEST_F(ApplyUpdateTest, CheckCandidateAndCheckFolderReadAnotherUsersFolderAsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to read as another user";
  constexpr uid_t kNobody = 65534;
  fs::permissions(dir_.path(), fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(dir_.host("c"), fs::perms::others_exec, fs::perm_options::add);
  const std::string record = CfgFile("5-2.9.0", 0);
  // What CheckFolder does with the folder named: -1 for raising (a
  // configuration file that is there but cannot be read).
  const struct {
    const char* what;
    std::function<void()> plant;
    int result;
    int named;
  } cases[] = {
      {"as found", [] {}, 0, 0},
      {"configuration file the owner's own, readable by nobody",
       [&] { ASSERT_EQ(::chmod(dir_.host("c/inst/Cfg/cfg.tef").c_str(), 0), 0); }, 1, -1},
      {"configuration file a link to root's record",
       [&] {
         fs::remove(dir_.host("c/inst/Cfg/cfg.tef"));
         fs::create_symlink(dir_.host("c/root/cfg.tef"), dir_.host("c/inst/Cfg/cfg.tef"));
       },
       1, 1},
      {"configuration file root's own, readable by root only",
       [&] {
         ASSERT_EQ(::chown(dir_.host("c/inst/Cfg/cfg.tef").c_str(), 0, 0), 0);
         ASSERT_EQ(::chmod(dir_.host("c/inst/Cfg/cfg.tef").c_str(), 0600), 0);
       },
       1, 1},
      {"program folder a link to root's folder",
       [&] {
         fs::remove_all(dir_.host("c/inst/EXE"));
         fs::create_directory_symlink(dir_.host("c/root"), dir_.host("c/inst/EXE"));
       },
       1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove_all(dir_.host("c/root"));
    MakeInstallation("5-2.9.0", 0);
    dir_.WriteFile("c/root/cfg.tef", record);
    dir_.WriteFile("c/root/tef.exe", "root's program");
    ASSERT_EQ(::chmod(dir_.host("c/root/cfg.tef").c_str(), 0600), 0);
    ASSERT_EQ(::lchown(dir_.host("c/inst").c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir_.host("c/inst"))) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    c.plant();
    EXPECT_EQ(CheckCandidate("C:\\inst"), c.result);
    InstallFolders folders;
    std::string version;
    if (c.named < 0) {
      EXPECT_THROW(CheckFolder("C:\\inst", &folders, &version), ZError);
    } else {
      EXPECT_EQ(CheckFolder("C:\\inst", &folders, &version), c.named);
    }
  }
}

TEST_F(ApplyUpdateTest, NameRecordLosesItsTrailingBlanksAndEmptySetsWriteNothing) {
  MakeInstallation("5-2.9.0", 0);
  const std::string archive = Archive({{3, "Doc", "notes.txt  ", "notes"}});
  ApplyUpdate(archive, Check("C:\\inst"));
  EXPECT_EQ(dir_.ReadFile("c/inst/Doc/notes.txt"), "notes");
  EXPECT_FALSE(fs::exists(dir_.host("c/inst/Doc/notes.txt  ")));
  EXPECT_EQ(dir_.ReadFile("c/inst/EXE/tef.exe"), "old program");
  EXPECT_EQ(dir_.ReadFile("c/inst/Cfg/cfg.tef"), UpdatedCfgFile("5-2.9.0", 0));
}

TEST_F(ApplyUpdateTest, RefusedNamesStopTheUpdateBeforeAnythingIsWritten) {
  const std::string refused[] = {"..",  ".",  "a\\b", "a/b", "c:x", std::string("a\0b", 3),
                                 "x#y", "   "};
  for (const std::string& name : refused) {
    for (const bool as_folder : {true, false}) {
      fs::remove_all(dir_.host("c"));
      fs::create_directories(dir_.host("c"));
      MakeInstallation("5-2.9.0", 0);
      const std::string archive =
          Archive({{1, "EXE", "tef.exe", "new"},
                   {4, as_folder ? name : "LBN", as_folder ? "a.lbn" : name, "evil"}});
      const InstallFolders folders = Check("C:\\inst");
      std::optional<ZError> error;
      ASSERT_TRUE(Raises<ZError>([&] { ApplyUpdate(archive, folders); }, 0, std::nullopt, &error))
          << "name \"" << name << "\"";
      EXPECT_NE(error->Text().find("недопустимое имя"_w), std::string::npos) << error->Text();
      EXPECT_EQ(Installation(), initial_) << "name \"" << name << "\"";
    }
  }
}

// An archive may carry the configuration folder's files and the reference
// copies. The result is what writing every set in order and then rewriting
// and copying the configuration file give; only the installation's own
// record stays as found, then marked, until the finished one is published.
TEST_F(ApplyUpdateTest, ConfigurationFilesInTheArchiveGiveWhatTheStepsInOrderGive) {
  MakeInstallation("5-2.9.0", 0);
  // Longer than two pieces, so the finished record is read across them.
  std::string delivered_tail(25000, '\0');
  for (std::size_t i = 0; i < delivered_tail.size(); ++i) delivered_tail[i] = char(i * 31 + 7);
  // Selector 7 in the delivered record: the sets are chosen by the
  // installation's own (0), read before anything is written.
  const std::string delivered = CfgFile("5-2.9.1", 7) + delivered_tail;
  const std::string archive = Archive({
      {1, "EXE", "tef.exe", "program one"},
      // Not the last entry naming the file: the one of set 3 wins.
      {1, "CFG", "CFG.TEF", "short, and written over"},
      {2, "EXE", "tef.exe", "program two"},
      {3, "Cfg", "cfg.tef", delivered},
      {3, "CFG", "Alias.TEF", "STD\x01"
                              "C:\\elsewhere\\\r\n"},
      {3, "Cfg", "forms.tef", "forms"},
      {4, "Etalon", "cfg.tef", "archive's Russian copy"},
      {5, "ETALON", "CFG.tef  ", "archive's Ukrainian copy"},
  });
  ApplyUpdate(archive, Check("C:\\inst"));

  Tree expected = initial_;
  expected["EXE/tef.exe"] = "program one";
  expected["Cfg/alias.tef"] = "STD\x01"
                              "C:\\elsewhere\\\r\n";
  expected["Cfg/forms.tef"] = "forms";
  const std::string finished = UpdatedCfgFile("5-2.9.1", 7) + delivered_tail;
  // The finished copy replaces the archive's one, keeping its spelling.
  for (const char* record : {"Cfg/cfg.tef", "Rus/Etalon/cfg.tef", "Ukr/Etalon/CFG.tef"}) {
    expected[record] = finished;
  }
  EXPECT_EQ(Installation(), expected);
}

TEST_F(ApplyUpdateTest, AConfigurationFileTooShortForTheRecordIsRefusedBeforeAnythingIsWritten) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{100}, std::size_t{2643}}) {
    SCOPED_TRACE(length);
    fs::remove_all(dir_.host("c"));
    fs::create_directories(dir_.host("c"));
    MakeInstallation("5-2.9.0", 0);
    const std::string archive = Archive({{1, "EXE", "tef.exe", "new"},
                                         {3, "Cfg", "CFG.tef", CfgFile("5-2.9.1", 0).substr(0, length)}});
    std::optional<ZError> error;
    ASSERT_TRUE(Raises<ZError>([&] { ApplyUpdate(archive, Check("C:\\inst")); }, 0,
                               std::nullopt, &error));
    EXPECT_NE(error->Text().find("короче записи конфигурации"_w), std::string::npos)
        << error->Text();
    EXPECT_EQ(Installation(), initial_);
  }
}

// Folder texts near the path limit and archive names near the name limit:
// the update is whole, or refused before anything is written.
// The record the check read may be cut short before the update reads it
// again: message 600, before anything at all is written.
TEST_F(ApplyUpdateTest, ARecordThatNoLongerReadsIsRefusedBeforeAnythingIsWritten) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{100}, std::size_t{2643}}) {
    SCOPED_TRACE(length);
    fs::remove_all(dir_.host("c"));
    fs::create_directories(dir_.host("c"));
    MakeInstallation("5-2.9.0", 0);
    const std::string archive = Archive({{1, "EXE", "tef.exe", "new"},
                                         {3, "Doc", "readme.txt", "new"}});
    const InstallFolders folders = Check("C:\\inst");
    const std::string cut = CfgFile("5-2.9.0", 0).substr(0, length);
    dir_.WriteFile("c/inst/Cfg/cfg.tef", cut);
    ASSERT_TRUE(Raises<ZError>([&] { ApplyUpdate(archive, folders); }, kMsgNoInstallation));
    Tree expected = initial_;
    expected["Cfg/cfg.tef"] = cut;
    EXPECT_EQ(Installation(), expected);
  }
}

TEST_F(ApplyUpdateTest, PathsNearTheLimitsUpdateWholeOrAreRefusedUntouched) {
  struct Case {
    std::size_t folder_length;  // of the folder text, without a closing "\"
    std::string name;           // of a file of set 5, placed last
    bool updates;
  };
  std::vector<Case> cases;
  // "Rus\Etalon\cfg.tef" is the longest path below the folder: 19
  // characters with the separator, so 241 is the longest folder text.
  for (std::size_t length = 236; length <= 243; ++length) cases.push_back({length, "b.lbn", length <= 241});
  // C:\inst\ukr\LBN\ takes 16 of the 260 characters.
  for (std::size_t length : {250, 255, 256, 300}) cases.push_back({7, std::string(length, 'n'), false});
  cases.push_back({7, std::string(244, 'n'), true});
  // Cyrillic takes two bytes a character on the host, whose names hold 255.
  cases.push_back({7, std::string(127, '\xE6'), true});
  cases.push_back({7, std::string(128, '\xE6'), false});
  // The staging mark takes the place of the first letter: after a two-byte
  // one the staging name is exactly 255 bytes; after a one-byte one it is a
  // byte longer than the name that fits.
  cases.push_back({7, std::string(127, '\xE6') + "n", true});
  cases.push_back({7, "n" + std::string(127, '\xE6'), false});
  for (const Case& c : cases) {
    SCOPED_TRACE("folder of " + std::to_string(c.folder_length) + ", name of " +
                 std::to_string(c.name.size()));
    fs::remove_all(dir_.host("c"));
    fs::create_directories(dir_.host("c"));
    MakeInstallation("5-2.9.0", 0);
    // C:\ followed by one folder of 100 characters and one of the rest.
    std::string folder = "C:\\inst";
    if (c.folder_length != folder.size()) {
      const std::string first(100, 'p');
      const std::string second(c.folder_length - 3 - first.size() - 1, 'q');
      fs::create_directories(dir_.host("c/" + first));
      fs::rename(dir_.host("c/inst"), dir_.host("c/" + first + "/" + second));
      folder = "C:\\" + first + "\\" + second;
      dir_.WriteFile("c/" + first + "/" + second + "/Cfg/alias.tef", "STD\x01" + folder + "\\\r\n");
    }
    ASSERT_EQ(folder.size(), c.folder_length);
    const std::string archive = Archive({{1, "EXE", "tef.exe", "new"}, {5, "LBN", c.name, "last"}});
    InstallFolders folders;
    std::string version;
    ASSERT_EQ(CheckFolder(folder, &folders, &version), 0);
    std::string host;
    ASSERT_TRUE(platform::ToHostPath(folders.install, &host));
    const std::string cfg_before = ReadHostFile(host + "Cfg/cfg.tef");
    // Raising nothing is the update going through.
    std::optional<ZError> error;
    const bool updated =
        !Raises<ZError>([&] { ApplyUpdate(archive, folders); }, kAnyNumber, std::nullopt, &error);
    if (error) {
      EXPECT_NE(error->Text().find("длиннее"_w), std::string::npos) << error->Text();
    }
    EXPECT_EQ(updated, c.updates);
    EXPECT_EQ(ReadHostFile(host + "EXE/tef.exe"), updated ? "new" : "old program");
    EXPECT_EQ(ReadHostFile(host + "Cfg/cfg.tef"), updated ? UpdatedCfgFile("5-2.9.0", 0) : cfg_before);
    if (updated) {
      EXPECT_EQ(ReadHostFile(host + "Ukr/Etalon/cfg.tef"), UpdatedCfgFile("5-2.9.0", 0));
      EXPECT_EQ(ReadHostFile(host + "Ukr/LBN/" + Cp1251ToUtf8(c.name)), "last");
    }
  }
}

TEST_F(ApplyUpdateTest, ArchiveEndingInsideAnEntryIsDamaged) {
  MakeInstallation("5-2.9.0", 0);
  WriteArchive(dir_.host("c/archive"), {});
  {
    WFile archive("C:\\archive");
    archive.WCreat_file(3);
    archive.WWrite(0, 3, "Doc");
    archive.WClose_file(3);
  }
  EXPECT_RAISES(ApplyUpdate("C:\\archive", Check("C:\\inst")), ZError, kAnyNumber);
  EXPECT_EQ(Installation(), initial_);
}

TEST_F(ApplyUpdateTest, MissingTargetFolderIsRefusedBeforeAnythingIsWritten) {
  MakeInstallation("5-2.9.0", 0);
  const std::string archive = Archive({{1, "EXE", "tef.exe", "new"}, {3, "Missing", "x.txt", "x"}});
  std::optional<ZError> error;
  ASSERT_TRUE(Raises<ZError>([&] { ApplyUpdate(archive, Check("C:\\inst")); }, kAnyNumber,
                             std::nullopt, &error));
  EXPECT_NE(error->Text().find("C:\\inst\\Missing"), std::string::npos) << error->Text();
  EXPECT_EQ(Installation(), initial_);
}

}  // namespace
}  // namespace tef::testing
