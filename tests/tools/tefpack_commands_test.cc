// The vendor's tool, run as a program: what it refuses, what it lists and
// its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "messages/error_text.h"
#include "messages/errors.h"
#include "package/update_archive.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

namespace fs = std::filesystem;

TEST(TefpackCommandsTest, RefusesTreesTheArchiveCannotCarry) {
  const struct {
    const char* name;
    const char* file;  // below the tree
    const char* content;
  } cases[] = {
      {"name outside Windows-1251", "set1/EXE/名前.txt", "x"},
      {"name with a backslash", "set1/EXE/a\\b", "x"},
      {"name with a colon", "set1/EXE/a:b", "x"},
      {"name ending in a blank", "set1/EXE/a ", "x"},
      {"name with #", "set1/EXE/lib#1", "x"},
      {"name @", "set1/EXE/@", "x"},
      {"folder ending in a blank", "set1/EXE /a", "x"},
      {"file holding only @", "set1/EXE/at", "@"},
      {"file directly in a set", "set1/loose", "x"},
      {"second folder level", "set1/EXE/sub/a", "x"},
      {"unknown set", "set6/EXE/a", "x"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    dir.WriteFile("tree/set3/Doc/ok.txt", "ok");
    dir.WriteFile(std::string("tree/") + c.file, c.content);
    EXPECT_EQ(
        testing::RunTefpack("archive '" + dir.host("tree") + "' -o '" + dir.host("out") + "'"), 1)
        << c.name;
    EXPECT_FALSE(fs::exists(dir.host("out"))) << c.name;
  }
}

// The updater makes the finished record from a delivered configuration
// file and writes the others like any product file.
TEST(TefpackCommandsTest, CarriesTheConfigurationFolderAndTheReferenceCopies) {
  testing::TempDir dir;
  for (const char* file : {"set3/Cfg/cfg.tef", "set3/Cfg/alias.tef", "set4/Etalon/CFG.TEF",
                           "set5/Etalon/cfg.tef"}) {
    dir.WriteFile(std::string("tree/") + file, "x");
  }
  EXPECT_EQ(
      testing::RunTefpack("archive '" + dir.host("tree") + "' -o '" + dir.host("out") + "'"), 0);
  EXPECT_TRUE(fs::exists(dir.host("out")));
}

TEST(TefpackCommandsTest, VerifyAndListAnswerByExitCode) {
  testing::TempDir dir;
  std::string image;
  const std::string tree = testing::WriteFixtureTree(dir, &image);
  const std::string package = dir.host("package");
  ASSERT_EQ(
      testing::RunTefpack("build '" + tree + "' --image '" + image + "' -o '" + package + "'"), 0);
  EXPECT_EQ(testing::RunTefpack("verify '" + package + "'"), 0);
  EXPECT_EQ(testing::RunTefpack("list '" + package + "'"), 0);

  std::string bytes = dir.ReadFile("package");
  bytes[bytes.size() / 2] ^= 0x10;
  dir.WriteFile("damaged", bytes);
  EXPECT_EQ(testing::RunTefpack("verify '" + dir.host("damaged") + "'"), 1);
  EXPECT_EQ(testing::RunTefpack("list '" + dir.host("damaged") + "'"), 1);
  // A fifo is refused at once, never waited on.
  ASSERT_EQ(::mkfifo(dir.host("fifo").c_str(), 0600), 0);
  EXPECT_EQ(testing::RunTefpack("verify '" + dir.host("fifo") + "'"), 1);
  EXPECT_EQ(testing::RunTefpack("list '" + dir.host("fifo") + "'"), 1);
  std::string absent;
  EXPECT_EQ(testing::RunTefpack("verify '" + dir.host("absent") + "'", &absent), 1);
  // One line of plain text: the name and the system's reason, no window markup.
  EXPECT_EQ(absent.find('#'), std::string::npos) << absent;
  EXPECT_NE(absent.find(dir.host("absent") + " ("), std::string::npos) << absent;

  EXPECT_EQ(testing::RunTefpack(""), 2);
  EXPECT_EQ(testing::RunTefpack("build '" + tree + "'"), 2);
  EXPECT_EQ(testing::RunTefpack("unpack x"), 2);
}

TEST(TefpackCommandsTest, ASystemErrorIsOneLineOfTheNameAndTheReason) {
  testing::TempDir dir;
  std::string image;
  const std::string tree = testing::WriteFixtureTree(dir, &image);
  const std::string package = dir.host("missing/package");
  std::string said;
  EXPECT_EQ(testing::RunTefpack(
                "build '" + tree + "' --image '" + image + "' -o '" + package + "'", &said),
            1);
  // The system's reason alone: the code the windows add to it is no part
  // of a tool's line.
  // The package the command names, not its work file.
  EXPECT_EQ(said, "tefpack: " + package + " (" +
                      Cp1251ToUtf8(platform::SystemErrorText(ENOENT)) + ")\n");
}

// What the tool says when something is off names the cause and the
// object: the command meant, and a package a key does not verify is not
// called good first.
TEST(TefpackCommandsTest, RefusalsNameTheirCause) {
  testing::TempDir dir;
  std::string image;
  const std::string tree = testing::WriteFixtureTree(dir, &image);
  const std::string package = dir.host("signed.exe");
  ASSERT_EQ(testing::RunTefpack("keygen --no-password -o '" + dir.host("k") + "'"), 0);
  ASSERT_EQ(testing::RunTefpack("keygen --no-password -o '" + dir.host("other") + "'"), 0);
  ASSERT_EQ(testing::RunTefpack("build '" + tree + "' --image '" + image + "' -o '" + package +
                                "' --sign '" + dir.host("k.key") + "'"),
            0);
  const struct {
    std::string arguments;
    int code;
    std::string first_line;
  } cases[] = {
      {"biuld '" + tree + "'", 2, "tefpack: unknown command biuld; did you mean build?"},
      {"lits '" + package + "'", 2, "tefpack: unknown command lits; did you mean list?"},
      {"frobnicate", 2, "tefpack: unknown command frobnicate"},
      {"verify '" + package + "' --key '" + dir.host("other.pub") + "'", 1,
       package + ": checksum good, signature NOT verified with the key given"},
      {"verify '" + package + "' --key '" + dir.host("k.pub") + "'", 0, package + ": good"},
  };
  for (const auto& c : cases) {
    std::string said;
    EXPECT_EQ(testing::RunTefpack(c.arguments, &said), c.code) << c.arguments << "\n" << said;
    EXPECT_EQ(said.substr(0, said.find('\n')), c.first_line) << said;
  }
}

// SIGINT, SIGTERM or SIGHUP during a build: the work file goes, the
// package is not written, the command fails.
TEST(TefpackCommandsTest, ASignalStopsABuildLeavingNothing) {
  for (const char* signal_name : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal_name);
    testing::TempDir dir;
    std::string image;
    const std::string tree = testing::WriteFixtureTree(dir, &image);
    // Random bytes encode slowly: the build is still at work when the
    // signal comes.
    ASSERT_EQ(testing::RunShell("head -c 24000000 /dev/urandom > '" + tree + "/set3/Doc/big.bin'"),
              0);
    const std::string package = dir.host("out/package.exe");
    fs::create_directory(dir.host("out"));
    std::string said;
    // A shell starts its background jobs ignoring SIGINT; env gives the
    // tool the default back, as a foreground command has it.
    const int code = testing::RunShell(
        "(env --default-signal '" TEFPACK_PATH "' build '" + tree + "' --image '" + image +
            "' -o '" + package + "' & pid=$!; " + "while [ ! -e '" + package +
            ".archive~' ]; do sleep 0.05; done; sleep 0.3; kill -" + signal_name +
            " $pid; wait $pid)",
        &said);
    EXPECT_EQ(code, 1) << said;
    EXPECT_NE(said.find("tefpack: Работа остановлена сигналом SIG" + std::string(signal_name)),
              std::string::npos)
        << said;
    EXPECT_TRUE(fs::is_empty(dir.host("out"))) << "work file, package or staging file left";
  }
}

TEST(TefpackCommandsTest, ListsEveryFileOfEverySet) {
  testing::TempDir dir;
  dir.WriteFile("tree/set1/EXE/a.exe", "one");
  dir.WriteFile("tree/set4/LBN/b.lbn", std::string(30000, 'b'));
  dir.WriteFile("image", "image");
  const std::string package = dir.host("package");
  ASSERT_EQ(testing::RunTefpack("build '" + dir.host("tree") + "' --image '" + dir.host("image") +
                                "' -o '" + package + "'"),
            0);
  std::string listing;
  ASSERT_EQ(testing::RunTefpack("list '" + package + "'", &listing), 0) << listing;
  EXPECT_EQ(listing.find("archive: "), 0u) << listing;
  EXPECT_NE(listing.find("\nset 1 ("), std::string::npos) << listing;
  // The sets alone: no logical file 0, none past 5.
  EXPECT_EQ(listing.find("set 0"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("set 6"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n  EXE\\a.exe  3\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n  LBN\\b.lbn  30000\n"), std::string::npos) << listing;
}

// tefpack list reads entries as the update does: what the update refuses,
// the listing refuses with the update's text.
class TefpackListRefusalTest : public testing::InstallationFixture {};

TEST_F(TefpackListRefusalTest, RefusesWhatTheUpdateRefuses) {
  const std::string package = CraftedPackage({{1, "EXE", "lib#1", "x"}});
  std::string listing;
  EXPECT_EQ(testing::RunTefpack("list '" + package + "'", &listing), 1);
  const std::string refusal = ErrorLineText(ZError(RefusedNameText("lib#1", 1), 0));
  EXPECT_NE(listing.find(Cp1251ToUtf8(refusal)), std::string::npos) << listing;
}

// The archive is decoded into a file without a name: a listing needs no
// drive of the table and leaves nothing in the temporary folder.
class TefpackListTest : public testing::InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    // Beside drive C:'s folder, on no drive of the table.
    fs::create_directories(dir_.host("tmp"));
    setenv("TMPDIR", dir_.host("tmp").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    InstallationFixture::TearDown();
  }
};

TEST_F(TefpackListTest, NeedsNoDriveAndLeavesNothingBehind) {
  const std::string package = BuildPackage();
  std::string listing;
  ASSERT_EQ(testing::RunTefpack("list '" + package + "'", &listing), 0) << listing;
  EXPECT_NE(listing.find("\n  LBN\\a.lbn  30000\n"), std::string::npos) << listing;
  EXPECT_TRUE(fs::is_empty(dir_.host("tmp")));
}

}  // namespace
}  // namespace tef
