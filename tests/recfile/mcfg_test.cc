/*
 * Tests of TMCfg, which holds one configuration record of kCfgRecordLen bytes read from a file
 * whose name is set with SPathName or built by InitClass from DirCfg plus "cfg.tef". Every TMCfg
 * shares one status word, read with GSign, holding the name-set, loaded, replace and error flags
 * plus an error number in the low byte. That word goes back to zero only when the last object is
 * destroyed, so each test must let all its objects die. A record is loaded on demand by GmCfg,
 * Load or Read, the variant byte is edited with SVarI, and Write stores the record back while
 * leaving the bytes after it unchanged.
 */
#include "recfile/mcfg.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/folder_utils.h"
#include "tests/recfile/alias_test_util.h"
#include "tests/recfile/plainfile_test_util.h"
#include "tests/support/raises.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::ProgramName;
using ::tef::testing::Raises;
using ::tef::testing::TempDir;

// Named status bits; kRepl is both replace flags, which SVarI sets when it changes the variant.
constexpr std::uint16_t kNameSet = TMCfg::kNameSet;
constexpr std::uint16_t kLoaded = TMCfg::kLoaded;
constexpr std::uint16_t kRepl = TMCfg::kReplCurr | TMCfg::kReplFull;

// A configuration file of size bytes, byte i holding i % 251, with the
// installation variant set to variant.
std::string CfgBytes(std::size_t size, char variant) {
  // Byte i holds i % 251, so the pattern repeats every 251 bytes and not every 256: byte 256 holds
  // 5, not 0, and a copy shifted by a power of two shows up as a mismatch.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  // A file too short to reach the variant offset keeps the plain pattern there.
  if (size > kCfgVarInstOffset) bytes[kCfgVarInstOffset] = variant;
  return bytes;
}

// Each test ends with every TMCfg gone, so the next starts without a file
// name; DirCfg is put back empty.
class MCfgTest : public ::testing::Test {
 protected:
  // DirCfg is emptied so that no later test builds its file name from this test's folder.
  void TearDown() override {
    DirCfg.clear();
    // GSign is shared by all objects, so a nonzero value here means an object outlived the test or
    // the state was not reset when the last one died.
    EXPECT_EQ(TMCfg::GSign(), 0) << "a TMCfg outlived its test";
  }

  // The bytes go under the temporary folder, and the name comes back in the program's own form,
  // ready for SPathName.
  std::string WriteCfg(const std::string& relative, const std::string& bytes) {
    dir_.WriteFile(relative, bytes);
    return ProgramName(dir_, relative);
  }

  TempDir dir_;
};

TEST_F(MCfgTest, ReadWriteRoundTripKeepsTheRestOfTheFile) {
  const std::string original = CfgBytes(kCfgRecordLen + 100, 0);
  const std::string name = WriteCfg("cfg.tef", original);
  TMCfg cfg;
  cfg.SPathName(name.c_str());
  // Setting the name sets only kNameSet; nothing has been read yet.
  EXPECT_EQ(TMCfg::GSign(), kNameSet);
  // GmCfg reads the record on first use, which is why kLoaded appears only after this call.
  char* record = cfg.GmCfg();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record, kCfgRecordLen), original.substr(0, kCfgRecordLen));
  EXPECT_EQ(TMCfg::GSign(), kNameSet | kLoaded);

  record[0] = 'X';
  record[kCfgRecordLen - 1] = 'Y';
  // Changing the variant to 1 raises both replace flags; Write clears them again.
  cfg.SVarI(1);
  EXPECT_EQ(TMCfg::GSign(), kNameSet | kLoaded | kRepl);
  EXPECT_TRUE(cfg.Write());
  EXPECT_EQ(TMCfg::GSign(), kNameSet | kLoaded);

  // Only the two edited bytes and the variant byte change; the 100 bytes past the record must come
  // back exactly as they were written.
  std::string expected = original;
  expected[0] = 'X';
  expected[kCfgRecordLen - 1] = 'Y';
  expected[kCfgVarInstOffset] = 1;
  EXPECT_EQ(dir_.ReadFile("cfg.tef"), expected);

  // Read again from the file by a fresh holder.
  cfg.SPathName(name.c_str());
  // Setting the name again makes the record be read anew from the file, so the variant 1 and both
  // edits must now come from the file itself.
  EXPECT_EQ(cfg.GVarI(), 1);
  EXPECT_EQ(std::string(cfg.GmCfg(), kCfgRecordLen), expected.substr(0, kCfgRecordLen));
}

TEST_F(MCfgTest, FileNameComesFromTheConfigurationFolder) {
  // The file is written as "Cfg/Cfg.tef", but DirCfg spells the folder "CFG/" and InitClass adds
  // "cfg.tef"; the test expects the lookup to find the file despite the letter case.
  WriteCfg("Product/Cfg/Cfg.tef", CfgBytes(kCfgRecordLen, 1));
  DirCfg = ProgramName(dir_, "Product/CFG/");
  TMCfg cfg;
  EXPECT_EQ(cfg.GPathName(), nullptr);
  EXPECT_TRUE(cfg.InitClass());
  EXPECT_EQ(std::string(cfg.GPathName()), DirCfg + "cfg.tef");
  // Variant 1 is the byte CfgBytes put at kCfgVarInstOffset.
  EXPECT_EQ(cfg.GVarI(), 1);
  EXPECT_FALSE(cfg.GIsErr());
}

TEST_F(MCfgTest, MissingFileReportsErrorTwo) {
  DirCfg = ProgramName(dir_, "Nowhere/");
  TMCfg cfg;
  // With no file, no record is loaded and GVarI reports 2; the same happens in
  // ShortFileIsNotLoaded.
  EXPECT_EQ(cfg.GVarI(), 2);
  EXPECT_TRUE(cfg.GIsErr());
  EXPECT_EQ(cfg.GNumErr(), kCfgErrNoFile);
  EXPECT_FALSE(cfg.Load());
  EXPECT_EQ(cfg.GmCfg(), nullptr);
  EXPECT_FALSE(cfg.Write());

  // Without a loaded record, SVarI must leave the status word as it was: after SIsReplCurr(true),
  // SVarI(0) takes the replace-current bit away again.
  cfg.SIsReplFull(true);
  const std::uint16_t before = TMCfg::GSign();
  cfg.SVarI(2);
  EXPECT_EQ(TMCfg::GSign(), before);
  cfg.SVarI(1);  // clears the replace-current flag, stores nothing
  EXPECT_EQ(TMCfg::GSign(), before);
  cfg.SIsReplCurr(true);
  cfg.SVarI(0);
  EXPECT_EQ(TMCfg::GSign(), before);

  // An empty name makes InitClass fail with the no-file code instead of opening anything.
  cfg.SPathName("");
  EXPECT_FALSE(cfg.InitClass());
  EXPECT_EQ(cfg.GNumErr(), kCfgErrNoFile);
}

TEST_F(MCfgTest, ShortFileIsNotLoaded) {
  const std::string name = WriteCfg("cfg.tef", CfgBytes(kCfgRecordLen - 1, 0));
  TMCfg cfg;
  cfg.SPathName(name.c_str());
  EXPECT_FALSE(cfg.Read());
  // One byte short of a record counts as a failure, not as a partial load.
  EXPECT_EQ(cfg.GNumErr(), kCfgErrShortRecord);
  EXPECT_EQ(cfg.GmCfg(), nullptr);
  EXPECT_EQ(cfg.GVarI(), 2);
}

TEST_F(MCfgTest, WriteNeedsALoadedRecordAndNoError) {
  const std::string name = WriteCfg("cfg.tef", CfgBytes(kCfgRecordLen, 0));
  TMCfg cfg;
  cfg.SPathName(name.c_str());
  EXPECT_FALSE(cfg.Write());
  EXPECT_EQ(cfg.GNumErr(), kCfgErrNotLoaded);
  ASSERT_TRUE(cfg.Read());
  // Read does not clear the not-loaded error left by the first Write, so only SNumErr(0) allows
  // the write.
  EXPECT_FALSE(cfg.Write()) << "the recorded error stops the write";
  cfg.SNumErr(0);
  EXPECT_TRUE(cfg.Write());
}

TEST_F(MCfgTest, StatusBits) {
  TMCfg cfg;
  // Each step is applied in order to the same object, and the expected word is the state after
  // that step, so the cases build on each other.
  const struct {
    const char* step;
    void (*apply)(TMCfg&);
    std::uint16_t sign;
  } steps[] = {
      {"SNumErr(7)", [](TMCfg& c) { c.SNumErr(7); }, 0x0207},
      {"SNumErr(0x1FF)", [](TMCfg& c) { c.SNumErr(0x1FF); }, 0x02FF},
      {"SNumErr(0x100)", [](TMCfg& c) { c.SNumErr(0x100); }, 0x0000},
      {"SIsReplCurr(true)", [](TMCfg& c) { c.SIsReplCurr(true); }, 0x3000},
      {"SIsReplCurr(false)", [](TMCfg& c) { c.SIsReplCurr(false); }, 0x2000},
      {"SIsReplFull(true)", [](TMCfg& c) { c.SIsReplFull(true); }, 0x2000},
      {"SIsReplCurr(true)", [](TMCfg& c) { c.SIsReplCurr(true); }, 0x3000},
      {"SIsReplFull(false)", [](TMCfg& c) { c.SIsReplFull(false); }, 0x0000},
      {"SNumErr(4)", [](TMCfg& c) { c.SNumErr(4); }, 0x0204},
      {"SPathName(x)", [](TMCfg& c) { c.SPathName("x"); }, 0x0800},
      {"SIsReplFull(true)", [](TMCfg& c) { c.SIsReplFull(true); }, 0x2800},
      {"SPathName(null)", [](TMCfg& c) { c.SPathName(nullptr); }, 0x2000},
  };
  // Besides GSign, every getter is checked against the same word, proving the flags are views of
  // it. The table shows that SNumErr keeps only the low byte (0x1FF stores 0xFF, 0x100 stores
  // nothing and clears the error flag), that setting replace-current also sets replace-full, that
  // clearing replace-full clears both, and that SPathName removes the error bits.
  for (const auto& s : steps) {
    s.apply(cfg);
    EXPECT_EQ(TMCfg::GSign(), s.sign) << s.step;
    EXPECT_EQ(cfg.GIsErr(), (s.sign & TMCfg::kIsErr) != 0) << s.step;
    EXPECT_EQ(cfg.GNumErr(), s.sign & 0xFF) << s.step;
    EXPECT_EQ(cfg.GIsReplCurr(), (s.sign & TMCfg::kReplCurr) != 0) << s.step;
    EXPECT_EQ(cfg.GIsReplFull(), (s.sign & TMCfg::kReplFull) != 0) << s.step;
  }
  cfg.SIsReplFull(false);
}

TEST_F(MCfgTest, LastObjectForgetsTheState) {
  const std::string name = WriteCfg("cfg.tef", CfgBytes(kCfgRecordLen, 1));
  // The first object never sets a name, yet it must see the name set by the second, because the
  // state is shared.
  auto first = std::make_unique<TMCfg>();
  {
    TMCfg second;
    second.SPathName(name.c_str());
    ASSERT_TRUE(second.Load());
    second.SNumErr(9);
  }
  // The second object is gone, but the first still lives, so the loaded state and error 9 remain.
  EXPECT_EQ(TMCfg::GSign(), kNameSet | kLoaded | TMCfg::kIsErr | 9) << "one object still lives";
  EXPECT_EQ(std::string(first->GPathName()), name);
  // With no object left, a new one starts with a zero status word and no name.
  first.reset();
  TMCfg fresh;
  EXPECT_EQ(TMCfg::GSign(), 0);
  EXPECT_EQ(fresh.GPathName(), nullptr);
}

TEST_F(MCfgTest, OverlongFileNameIsRefused) {
  TMCfg cfg;
  // A name of exactly kCfgMaxName characters is accepted; one more raises TZExcept with
  // kPathTooLongCode and the text "(MaxLenNamePath)", and the earlier name stays set.
  const std::string fits(kCfgMaxName, 'n');
  cfg.SPathName(fits.c_str());
  EXPECT_EQ(std::string(cfg.GPathName()), fits);
  const std::string longer = fits + "n";
  EXPECT_TRUE(Raises<TZExcept>([&] { cfg.SPathName(longer.c_str()); }, kPathTooLongCode,
                               "(MaxLenNamePath)"));
  EXPECT_EQ(std::string(cfg.GPathName()), fits) << "the name set before stays";
  cfg.SPathName(nullptr);

  // A folder name at the limit makes the built name too long; InitClass reports the no-file code
  // and leaves no name rather than raising.
  DirCfg = std::string(kCfgMaxName, 'd');  // with "cfg.tef" over the limit
  EXPECT_FALSE(cfg.InitClass());
  EXPECT_EQ(cfg.GPathName(), nullptr);
  EXPECT_EQ(cfg.GNumErr(), kCfgErrNoFile);
}

// In a child process: loads the record, empties the file and limits file
// sizes below the record, so that writing it back fails. Exits 0 when Write
// reported the failure.
void WriteOnAFullDisk(const std::string& name, const std::string& host) {
  // With SIGXFSZ ignored, going past the size limit makes the write fail instead of ending the
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
  TMCfg cfg;
  cfg.SPathName(name.c_str());
  if (!cfg.Load()) std::_Exit(3);
  // The file is emptied after loading, so writing the record back must grow it past the 1000-byte
  // limit.
  std::filesystem::resize_file(host, 0);
  const rlimit limit = {1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(4);
  // Each exit code tells apart one outcome: 3 no load, 4 no limit, 2 the write claimed success, 1
  // a wrong error code, 0 the expected failure.
  if (cfg.Write()) std::_Exit(2);
  std::_Exit(cfg.GNumErr() == kCfgErrWriteFailed && cfg.GIsErr() ? 0 : 1);
}

TEST_F(MCfgTest, FailedWriteIsReported) {
  const std::string name = WriteCfg("cfg.tef", CfgBytes(kCfgRecordLen, 0));
  // EXPECT_EXIT runs the function in a child process, so the lowered size limit never affects the
  // test runner.
  EXPECT_EXIT(WriteOnAFullDisk(name, dir_.host("cfg.tef")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tef
