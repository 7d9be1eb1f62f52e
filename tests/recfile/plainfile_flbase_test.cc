/*
 * Tests of TSFile and its base TFLBase, file objects that report a failure by returning 0 or false
 * and recording an error number, unless throw mode makes them raise TZExcept. Error numbers are
 * either the system's errno values or own codes formed by Own from kOwnCodeBase. Open takes a name
 * and an EFileMode; the mode table sets which modes need an existing file, which create or empty
 * it, where the position starts and which internal mode GFCurrMode reports, 9 when closed.
 * Questions, such as whether to delete a file, go through a presenter; the RecordingPresenter
 * keeps them and supplies the answers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "messages/errors.h"
#include "messages/presenter.h"
#include "recfile/flbase.h"
#include "tests/recfile/plainfile_test_util.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::ProgramName;
using ::tef::testing::RecordingPresenter;
using ::tef::testing::TempDir;

// Own codes are offsets from kOwnCodeBase, so Own(kFlNotFound) is the full number GNumErr returns.
std::uint32_t Own(std::uint32_t n) { return kOwnCodeBase + n; }

class FlBaseTest : public ::testing::Test {
 protected:
  std::string Name(const std::string& relative) const { return ProgramName(dir_, relative); }

  TempDir dir_;
  // Records every message the file code builds and answers questions as the test sets it; by
  // default the answer does not agree.
  RecordingPresenter presenter_;
};

// Every mode number on a missing and on an existing file.
TEST_F(FlBaseTest, ModeTable) {
  struct Case {
    int mode;
    bool exists;
    bool opened;
    std::uint32_t error;
    int curr_mode;
    std::int64_t position;  // after the open
    const char* contents;   // after the open and close
    bool is_exists;
  };
  // Read from the rows: mode 0 needs an existing file, 1 is always refused, 2 and 3 create and 3
  // empties an existing file, 4 creates or positions at the end (3 for "abc"), 5 is like 0 but
  // reports internal mode 5, and 6 and 9 are refused. GIsExists is true only where an existing
  // file was opened with its contents kept.
  const Case cases[] = {
      {0, false, false, Own(kFlNotFound), 9, 0, nullptr, false},
      {0, true, true, 0, 0, 0, "abc", true},
      {1, false, false, Own(kFlBadMode), 9, 0, nullptr, false},
      {1, true, false, Own(kFlBadMode), 9, 0, "abc", false},
      {2, false, true, 0, 1, 0, "", false},
      {3, false, true, 0, 1, 0, "", false},
      {3, true, true, 0, 1, 0, "", false},
      {4, false, true, 0, 1, 0, "", false},
      {4, true, true, 0, 1, 3, "abc", true},
      {5, false, false, Own(kFlNotFound), 5, 0, nullptr, false},
      {5, true, true, 0, 5, 0, "abc", true},
      {6, true, false, Own(kFlBadMode), 9, 0, "abc", false},
      {9, true, false, Own(kFlBadMode), 9, 0, "abc", false},
  };
  for (const Case& c : cases) {
    const std::string where =
        "mode " + std::to_string(c.mode) + (c.exists ? " existing" : " missing");
    // A fresh folder for each case, so no case sees a file left by another.
    TempDir dir;
    if (c.exists) dir.WriteFile("f.dat", "abc");
    const std::string name = ProgramName(dir, "f.dat");
    TSFile file;
    EXPECT_EQ(file.Open(name, static_cast<EFileMode>(c.mode)), c.opened) << where;
    EXPECT_EQ(file.GIsOpen(), c.opened) << where;
    EXPECT_EQ(file.GNumErr(), c.error) << where;
    EXPECT_EQ(file.GIsErr(), c.error != 0) << where;
    EXPECT_EQ(file.GIsExists(), c.is_exists) << where;
    if (c.opened) {
      EXPECT_EQ(file.GFName(), name) << where;
      EXPECT_EQ(static_cast<int>(file.GFMode()), c.mode) << where;
      EXPECT_EQ(file.GFCurrMode(), c.curr_mode) << where;
      EXPECT_EQ(file.CurrentPos(), c.position) << where;
    }
    // Close is called even after a failed Open and must still leave the kClosed mode and internal
    // mode 9.
    file.Close();
    EXPECT_EQ(file.GFMode(), EFileMode::kClosed) << where;
    EXPECT_EQ(file.GFCurrMode(), 9) << where;
    EXPECT_FALSE(file.GIsOpen()) << where;
    struct stat st;
    // A nullptr contents means the file must not exist, which shows that a failed open created
    // nothing.
    const bool present = stat(dir.host("f.dat").c_str(), &st) == 0;
    EXPECT_EQ(present, c.contents != nullptr) << where;
    if (present && c.contents) {
      EXPECT_EQ(dir.ReadFile("f.dat"), c.contents) << where;
    }
  }
  // No case may ask a question; mode 2 on an existing file, which asks, is left to its own test.
  EXPECT_TRUE(presenter_.built().empty());
}

TEST_F(FlBaseTest, NameLengthLimits) {
  // A name of exactly 260 characters is accepted (and then not found).
  std::string name = Name("");
  // The folder name is padded so the whole name is exactly 260 characters.
  name += std::string(260 - name.size(), 'n');
  ASSERT_EQ(name.size(), 260u);
  struct Case {
    std::string name;
    std::uint32_t error;
  };
  // At 260 characters the name passes the length check and fails only as not found; at 261, far
  // longer or empty it fails as having no name.
  const Case cases[] = {
      {name, Own(kFlNotFound)},
      {name + "n", Own(kFlNoName)},
      {name + std::string(1000, 'n'), Own(kFlNoName)},
      {"", Own(kFlNoName)},
  };
  for (const Case& c : cases) {
    TSFile file;
    EXPECT_FALSE(file.Open(c.name, EFileMode::kRead)) << c.name.size();
    EXPECT_EQ(file.GNumErr(), c.error) << c.name.size();
  }
  TFLBase file;
  // The pointer-and-length form treats a null pointer or a negative length as no name.
  EXPECT_FALSE(file.Open(nullptr, 0, EFileMode::kRead));
  EXPECT_EQ(file.GNumErr(), Own(kFlNoName));
  EXPECT_FALSE(file.Open("abc", -1, EFileMode::kRead));
  EXPECT_EQ(file.GNumErr(), Own(kFlNoName));
}

TEST_F(FlBaseTest, ExplicitLengthTakesAPrefixOfTheName) {
  dir_.WriteFile("f.dat", "abc");
  const std::string name = Name("f.dat") + "trailing";
  TSFile file;
  // An explicit length of the plain name makes Open ignore the "trailing" part and use only that
  // prefix.
  ASSERT_TRUE(file.Open(name.c_str(), EFileMode::kRead, static_cast<int>(Name("f.dat").size())));
  EXPECT_EQ(file.GFName(), Name("f.dat"));
}

TEST_F(FlBaseTest, NameWithNulIsRefused) {
  dir_.WriteFile("a", "exists");
  TSFile file;
  // The name is not cut at the NUL, which would address file "a"; Open fails with EINVAL and "a"
  // keeps its contents.
  EXPECT_FALSE(file.Open(Name("a") + std::string(1, '\0') + "b", EFileMode::kWriteReplace));
  EXPECT_EQ(file.GNumErr(), static_cast<std::uint32_t>(EINVAL));
  EXPECT_EQ(dir_.ReadFile("a"), "exists");
}

TEST_F(FlBaseTest, WriteNewAsksToDeleteAnExistingFile) {
  dir_.WriteFile("f.dat", "old");
  TSFile file;
  // With the default refusing answer, Open returns false without an error number, and the old file
  // is kept.
  EXPECT_FALSE(file.Open(Name("f.dat"), EFileMode::kWriteNew));
  EXPECT_FALSE(file.GIsErr());
  EXPECT_EQ(file.GNumErr(), 0u);
  ASSERT_EQ(presenter_.built().size(), 1u);
  EXPECT_NE(presenter_.built()[0].text.find(Name("f.dat")), std::string::npos);
  EXPECT_EQ(dir_.ReadFile("f.dat"), "old");

  // Once the answer agrees, the file is replaced, so GIsExists reports false.
  presenter_.SetNextBuiltResult(kBuiltYes);
  ASSERT_TRUE(file.Open(Name("f.dat"), EFileMode::kWriteNew));
  EXPECT_FALSE(file.GIsExists());
  EXPECT_EQ(file.Write(std::string("new")), 3);
  file.Close();
  EXPECT_EQ(dir_.ReadFile("f.dat"), "new");
}

TEST_F(FlBaseTest, AppendCreatesAMissingFileOrWritesAtTheEnd) {
  TSFile file;
  ASSERT_TRUE(file.Open(Name("log.txt"), EFileMode::kAppend));
  EXPECT_EQ(file.CurrentPos(), 0);
  // WriteCR appends a carriage return and line feed and counts them: "one" gives 5; length -1
  // writes up to the terminating NUL.
  EXPECT_EQ(file.WriteCR("one", -1), 5);
  // Opening the already open object again reopens the file, and append mode places the position at
  // its end, 5.
  ASSERT_TRUE(file.Open(Name("log.txt"), EFileMode::kAppend));
  EXPECT_EQ(file.CurrentPos(), 5);
  EXPECT_EQ(file.WriteCR(std::string("two")), 5);
  // A null text or a length of 0 writes only the line end, 2 bytes.
  EXPECT_EQ(file.WriteCR(nullptr, -1), 2);
  EXPECT_EQ(file.WriteCR("xyz", 0), 2);
  file.Close();
  EXPECT_EQ(dir_.ReadFile("log.txt"), "one\r\ntwo\r\n\r\n\r\n");
}

TEST_F(FlBaseTest, EofFollowsReadsAndSeeks) {
  dir_.WriteFile("f.dat", "abcdef");
  TSFile file;
  ASSERT_TRUE(file.Open(Name("f.dat"), EFileMode::kRead));
  char buf[8];
  // The short read of 6 bytes does not set end of file; only the following read that returns 0
  // does.
  EXPECT_EQ(file.Read(buf, 8), 6);
  EXPECT_FALSE(file.GIsEof());
  EXPECT_EQ(file.Read(buf, 8), 0);
  EXPECT_TRUE(file.GIsEof());
  EXPECT_EQ(file.Seek(2, 0), 2);
  EXPECT_FALSE(file.GIsEof());
  // A seek from the end that lands at the end sets end of file; a move away clears it, and a seek
  // from the current position, even one that stays at the end, clears it too.
  EXPECT_EQ(file.Seek(0, 2), 6);
  EXPECT_TRUE(file.GIsEof());
  EXPECT_EQ(file.Seek(-1, 2), 5);
  EXPECT_FALSE(file.GIsEof());
  EXPECT_EQ(file.Seek(0, 2), 6);
  EXPECT_EQ(file.Seek(0, 1), 6);
  EXPECT_FALSE(file.GIsEof());
  // A failed seek changes nothing but the error.
  file.SIsEof(true);
  EXPECT_EQ(file.Seek(-100, 0), -1);
  EXPECT_EQ(file.GNumErr(), static_cast<std::uint32_t>(EINVAL));
  EXPECT_TRUE(file.GIsEof());
}

TEST_F(FlBaseTest, DirectionOfEveryModeIsEnforced) {
  dir_.WriteFile("f.dat", "abc");
  char buf[4];
  TSFile file;
  ASSERT_TRUE(file.Open(Name("f.dat"), EFileMode::kRead));
  EXPECT_EQ(file.Write(buf, 1), 0);
  // A write in read mode and a flush in read mode record different codes.
  EXPECT_EQ(file.GNumErr(), 0xE4000062u);
  EXPECT_FALSE(file.Flash());
  EXPECT_EQ(file.GNumErr(), Own(kFlWriteDenied));

  // The same object is reopened in kWriteReplace mode, which creates g.dat.
  ASSERT_TRUE(file.Open(Name("g.dat"), EFileMode::kWriteReplace));
  EXPECT_EQ(file.Read(buf, 1), 0);
  EXPECT_EQ(file.GNumErr(), Own(kFlReadDenied));
  EXPECT_TRUE(file.Flash());
}

TEST_F(FlBaseTest, PositionedReadsAndWrites) {
  dir_.WriteFile("f.dat", "0123456789");
  TSFile file;
  ASSERT_TRUE(file.Open(Name("f.dat"), EFileMode::kReadWrite));
  EXPECT_EQ(file.GetLen(), 10);
  char buf[4];
  // The read starts at offset 7 and stops at the end, so 3 of 4 bytes arrive.
  EXPECT_EQ(file.Read(7, buf, 4), 3);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(file.Write(2, "ab", 2), 2);
  // After a positioned write, the position is just past it: 2 + 2.
  EXPECT_EQ(file.CurrentPos(), 4);
  // kFlAtEnd writes at the end, growing the file from 10 to 11 bytes.
  EXPECT_EQ(file.Write(kFlAtEnd, "Z", 1), 1);
  EXPECT_EQ(file.GetLen(), 11);
  EXPECT_EQ(file.SeekBegin(), 0);
  EXPECT_EQ(file.SeekEnd(), 11);
  EXPECT_FALSE(file.GIsErr());
  file.Close();
  EXPECT_EQ(dir_.ReadFile("f.dat"), "01ab456789Z");
}

TEST_F(FlBaseTest, ClosedObjectDoesNothing) {
  TSFile file;
  char buf[4];
  // An object never opened has an empty name and a handle of -1; every operation returns 0 or
  // false and records no error.
  EXPECT_EQ(file.GFName(), "");
  EXPECT_EQ(file.GhFile(), -1);
  EXPECT_EQ(file.Read(buf, 4), 0);
  EXPECT_EQ(file.Write(buf, 4), 0);
  EXPECT_EQ(file.Seek(1, 0), 0);
  EXPECT_EQ(file.GetLen(), 0);
  EXPECT_FALSE(file.Flash());
  EXPECT_FALSE(file.GIsErr());
}

TEST_F(FlBaseTest, BadBuffersAreRecordedNotFollowed) {
  dir_.WriteFile("f.dat", "abc");
  TSFile file;
  ASSERT_TRUE(file.Open(Name("f.dat"), EFileMode::kReadWrite));
  // A null buffer records EINVAL and reads or writes nothing; SNumErr(0) clears the error between
  // the checks.
  EXPECT_EQ(file.Read(nullptr, 3), 0);
  EXPECT_EQ(file.GNumErr(), static_cast<std::uint32_t>(EINVAL));
  file.SNumErr(0);
  EXPECT_EQ(file.Write(nullptr, 3), 0);
  EXPECT_EQ(file.GNumErr(), static_cast<std::uint32_t>(EINVAL));
  file.SNumErr(0);
  char buf[1];
  // A negative length records an error and reads nothing; the file keeps its contents.
  EXPECT_EQ(file.Read(buf, -5), 0);
  EXPECT_TRUE(file.GIsErr());
  file.Close();
  EXPECT_EQ(dir_.ReadFile("f.dat"), "abc");
}

TEST_F(FlBaseTest, ErrorNumberAccessors) {
  TSFile file;
  file.SNumErr(5);
  EXPECT_TRUE(file.GIsErr());
  EXPECT_EQ(file.GNumErr(), 5u);
  file.SNumErr(0);
  EXPECT_FALSE(file.GIsErr());
  errno = EACCES;
  // OutErr(0) takes the number from errno; a nonzero argument gives a code with 52 (0x34) in its
  // low bits under a fixed high part. Either way the error flag ends set.
  EXPECT_EQ(file.OutErr(0), static_cast<std::uint32_t>(EACCES));
  EXPECT_EQ(file.OutErr(52), 0xE4000034u);
  EXPECT_TRUE(file.GIsErr());
}

TEST_F(FlBaseTest, ThrowModeRaisesWithTheCodeAndName) {
  TSFile file;
  file.SIsThrow(true);
  const std::string name = Name("missing.dat");
  // In throw mode a failed Open raises TZExcept with the own code and the file name in its text,
  // and still records the error.
  EXPECT_RAISES_TEXT(file.Open(name, EFileMode::kRead), TZExcept, Own(kFlNotFound), name);
  EXPECT_TRUE(file.GIsErr());

  // Setting an unknown mode number raises the bad-mode code.
  EXPECT_RAISES(file.SFMode(static_cast<EFileMode>(7)), TZExcept, Own(kFlBadMode));
}

TEST_F(FlBaseTest, ReopeningAnOpenObjectClearsThrowMode) {
  dir_.WriteFile("f.dat", "abc");
  TSFile file;
  file.SIsThrow(true);
  ASSERT_TRUE(file.Open(Name("f.dat"), EFileMode::kRead));
  EXPECT_TRUE(file.GIsThrow());
  // Opening an open object again clears throw mode, so this failure is only recorded.
  EXPECT_FALSE(file.Open(Name("missing.dat"), EFileMode::kRead));
  EXPECT_FALSE(file.GIsThrow());
  EXPECT_EQ(file.GNumErr(), Own(kFlNotFound));
}

TEST_F(FlBaseTest, SystemRefusalRecordsTheSystemCode) {
  // Permissions are not enforced for root, so the check would not hold there.
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  dir_.WriteFile("ro.dat", "locked");
  ASSERT_EQ(chmod(dir_.host("ro.dat").c_str(), 0444), 0);
  TSFile file;
  // A system refusal keeps the system's own number, EACCES, for Open and for OpenWRD alike, and
  // the file keeps its contents.
  EXPECT_FALSE(file.Open(Name("ro.dat"), EFileMode::kReadWrite));
  EXPECT_EQ(file.GNumErr(), static_cast<std::uint32_t>(EACCES));
  EXPECT_FALSE(file.OpenWRD(Name("ro.dat").c_str()));
  EXPECT_EQ(file.GNumErr(), static_cast<std::uint32_t>(EACCES));
  EXPECT_EQ(dir_.ReadFile("ro.dat"), "locked");
}

}  // namespace
}  // namespace tef
