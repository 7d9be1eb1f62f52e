// Bad inputs and a hostile or changing machine met by the whole update:
// damaged packages and archives, names that try to leave the installation,
// a scratch folder name taken by someone else, read-only files, folders
// that vanish.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "codec/lzma_alone.h"
#include "update/scratch.h"
#include "update/unpack_package.h"
#include "platform/byte_order.h"
#include "recfile/rec_prefix.h"
#include "tests/support/package_fixture.h"
#include "tests/update/fault_fixture.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// Two helpers hold the checks every case below repeats: a refused run is compared with initial_,
// the installation before any update, and a completed run with expected_, which Prepare sets.
class InputFaultTest : public FaultFixture {
 protected:
  // The run stops with one text shown, having changed nothing at all.
  void ExpectRefused(const std::string& package, const std::string& why,
                     const std::string& text_part) {
    const Outcome refused = RunChild(package);
    EXPECT_FALSE(refused.completed) << why;
    // An ASSERT rather than an EXPECT, so shown[0] below is read only when exactly one text was
    // shown.
    ASSERT_EQ(refused.shown.size(), 1u) << why << ": " << refused.Shown();
    // An empty text_part matches any text, since find("") returns 0; the damaged-archive cases
    // rely on this to accept whatever message the refusal shows.
    EXPECT_NE(refused.shown[0].find(text_part), std::string::npos)
        << why << ": " << refused.Shown();
    EXPECT_EQ(Installation(), initial_) << why;
    EXPECT_FALSE(ScratchExists()) << why;
    // ExpectNothingLost also compares the test folder against outside_, so callers refresh
    // outside_ after writing their damaged file there; otherwise that new file would count as a
    // change outside the installation.
    ExpectNothingLost();
  }

  // Run after the refusal cases, this shows the refusals left nothing behind that stops the good
  // package from completing.
  void ExpectCompletes(const std::string& package) {
    const Outcome run = RunChild(package);
    EXPECT_TRUE(run.completed) << run.Shown();
    EXPECT_EQ(Installation(), expected_);
    EXPECT_FALSE(ScratchExists());
    ExpectNothingLost();
  }
};

// Returns a copy with the 32-bit word at `at` replaced. Reseal is applied only when reseal is set;
// the cases that alter the checksum and byte count words leave it off, so the altered word itself
// meets the check.
std::string WithWord(std::string bytes, std::size_t at, std::uint32_t value, bool reseal) {
  Put32(&bytes, at, value);
  if (reseal) Reseal(&bytes);
  return bytes;
}

TEST_F(InputFaultTest, DamagedPackagesChangeNothing) {
  const std::string good_path = Prepare(UsualEntries());
  const std::string good = dir_.ReadFile("crafted_package");
  // The last 16 bytes hold four 32-bit words. The word at trailer is the payload offset and
  // trailer + 4 the unpacked size; the words at size - 8 and size - 4 are the ones the checksum
  // cases alter.
  const std::size_t trailer = good.size() - 16;
  const std::uint32_t offset = Get32(good, trailer);
  const std::uint32_t unpacked = Get32(good, trailer + 4);
  // Resealed, so the changed byte gets past the package check and the decoder reports it, as the
  // codec error texts of the last cases expect.
  auto with_byte = [&](std::size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    Reseal(&bytes);
    return bytes;
  };
  // Drops the 40 payload bytes just before the trailer but keeps the trailer itself, so the
  // decoder runs out of data.
  std::string payload_cut = good.substr(0, trailer - 40) + good.substr(trailer);
  Reseal(&payload_cut);
  const std::string kChecksum = "Неверна контрольная сумма";
  const struct {
    const char* what;
    std::string bytes;
    std::string text_part;
  } cases[] = {
      {"checksum word", WithWord(good, good.size() - 8, Get32(good, good.size() - 8) ^ 1, false),
       kChecksum},
      {"byte count word", WithWord(good, good.size() - 4, Get32(good, good.size() - 4) + 1, false),
       kChecksum},
      {"one payload byte, checksum not resealed",
       [&] {
         std::string bytes = good;
         // Flips one bit of the 21st payload byte and does not reseal, so only the checksum can
         // catch it.
         bytes[offset + 20] ^= 0x10;
         return bytes;
       }(),
       kChecksum},
      {"file cut short", good.substr(0, good.size() - 100), kChecksum},
      {"empty file", "", kChecksum},
      {"payload offset beyond the file", WithWord(good, trailer, 0xFFFFFFF0, true), kChecksum},
      {"payload offset into the image", WithWord(good, trailer, offset - 1, true), kChecksum},
      {"unpacked size above the stream's", WithWord(good, trailer + 4, unpacked + 1, true),
       kChecksum},
      {"unpacked size below the stream's", WithWord(good, trailer + 4, unpacked - 9, true),
       kChecksum},
      {"payload cut short", payload_cut, kCodecDataError},
      {"properties byte", with_byte(offset, '\xE1'), kCodecBadProperties},
      {"range coder data", with_byte(offset + 13, '\x01'), kCodecDataError},
  };
  for (const auto& c : cases) {
    dir_.WriteFile("damaged", c.bytes);
    // Refreshed after "damaged" is written into the test folder, so that file is not taken for a
    // change outside the installation.
    outside_ = Outside();
    ExpectRefused(dir_.host("damaged"), c.what, c.text_part);
  }
  // After all twelve refusals, the untouched package still completes.
  ExpectCompletes(good_path);
}

TEST_F(InputFaultTest, DamagedArchivesInsideSoundPackagesChangeNothing) {
  const std::string good_path = Prepare(UsualEntries());
  // The archive is built alone only to get its bytes, then removed, so it is not in the snapshots
  // taken later.
  WriteArchive(dir_.host("c/archive"), UsualEntries());
  const std::string archive = dir_.ReadFile("c/archive");
  fs::remove(dir_.host("c/archive"));
  // The start offset of a set is the first word of its 8-byte entry in the header, which begins at
  // byte 8: set 1's is at 16 and set 4's at 40.
  const std::uint32_t set1 = Get32(archive, 8 + 8 * 1);
  const std::uint32_t set4 = Get32(archive, 8 + 8 * 4);
  // The 16-bit body length of the record at at.
  auto with_length = [&](std::size_t at, std::uint16_t length) {
    std::string bytes = archive;
    // kRecLenOffset places the length inside the record that starts at at.
    StoreLe16(bytes.data() + at + kRecLenOffset, length);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count of logical files beyond the file", WithWord(archive, 4, 0x10000000, false)},
      {"total length beyond the file", WithWord(archive, 0, archive.size() + 1, false)},
      {"set 3 starting beyond the total length", WithWord(archive, 8 + 8 * 3, 0x7FFFFFF0, false)},
      {"record of length 0 in set 1", with_length(set1, 0)},
      {"record length above the limit in set 4", with_length(set4, 0xFFFF)},
      {"record chain looping in set 4", WithWord(archive, set4 + 1, set4, false)},
      {"archive cut in half", archive.substr(0, archive.size() / 2)},
  };
  for (const auto& c : cases) {
    dir_.WriteFile("damaged_archive", c.bytes);
    // Wraps each damaged archive in a new package, so the damage is met only after the package
    // itself is accepted.
    PackageOf(dir_.host("damaged_archive"), dir_.host("damaged"));
    outside_ = Outside();
    ExpectRefused(dir_.host("damaged"), c.what, "");
  }
  ExpectCompletes(good_path);
}

TEST_F(InputFaultTest, NamesLeavingTheInstallationAreRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* what;
    ArchiveEntry entry;
  } cases[] = {
      {"folder \"..\" in set 3", {3, "..", "escaped.txt", "outside"}},
      {"file name climbing with \"\\\"", {4, "LBN", "..\\..\\..\\outside\\keep", "overwritten"}},
      {"file name climbing with \"/\"", {5, "LBN", "../../../outside/keep", "overwritten"}},
      {"folder with a drive", {3, "C:", "x.txt", "x"}},
      {"file name \"..\"", {1, "EXE", "..", "x"}},
  };
  for (const auto& c : cases) {
    std::vector<ArchiveEntry> entries = UsualEntries();
    // One bad entry is added to the sound ones. The refusal must come before any of them is
    // written, since ExpectRefused wants the installation exactly as initial_.
    entries.push_back(c.entry);
    const std::string package = Prepare(entries);
    ExpectRefused(package, c.what, "недопустимое имя");
  }
}

TEST_F(InputFaultTest, ScratchNameTakenByAnotherOwnerIsNeverEntered) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another owner needs root";
  // Used as the owner who is not the one running the update.
  constexpr uid_t kNobody = 65534;
  const std::string package = Prepare(UsualEntries());
  const std::string scratch = dir_.host("c/") + kScratchName;
  const struct {
    const char* what;
    std::function<void()> take;
  } cases[] = {
      {"symbolic link to another owner's folder",
       [&] { fs::create_directory_symlink(dir_.host("c/other"), scratch); }},
      {"another owner's folder",
       [&] {
         fs::create_directory(scratch);
         ASSERT_EQ(::chown(scratch.c_str(), kNobody, kNobody), 0);
       }},
  };
  for (const auto& c : cases) {
    dir_.WriteFile("c/other/keep", "another user's file");
    ASSERT_EQ(::chown(dir_.host("c/other").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(dir_.host("c/other/keep").c_str(), kNobody, kNobody), 0);
    c.take();
    // Taken after the name is taken, so the planted link or folder is part of what must stay
    // unchanged.
    outside_ = Outside();
    const Outcome refused = RunChild(package);
    EXPECT_FALSE(refused.completed) << c.what;
    ASSERT_EQ(refused.shown.size(), 1u) << c.what << ": " << refused.Shown();
    EXPECT_NE(refused.shown[0].find(std::string("C:\\") + kScratchName + " уже существует"),
              std::string::npos)
        << c.what << ": " << refused.Shown();
    EXPECT_EQ(Installation(), initial_) << c.what;
    // symlink_status reports the link itself, so a link still counts as present here whatever it
    // leads to.
    ASSERT_TRUE(fs::exists(fs::symlink_status(scratch))) << c.what << ": the name was removed";
    if (!fs::is_symlink(scratch)) {
      // A folder left at the name must stay empty: nothing was written into it.
      EXPECT_TRUE(fs::is_empty(scratch)) << c.what;
    }
    ExpectNothingLost();
    // Frees the name, so the next case and the final ExpectCompletes start without it.
    fs::remove(scratch);
  }
  ExpectCompletes(package);
}

TEST_F(InputFaultTest, TheArchiveIsReadFromWhatUnpackingWroteWhateverIsAtItsName) {
  const std::string scratch_archive = dir_.host("c/") + kScratchName + "/" + kArchiveName;
  const std::string package = Prepare(UsualEntries());
  Fault fault;
  // Runs after unpacking. The run must still give expected_, so the result cannot depend on what
  // is now at the archive's name.
  fault.before_apply = [&] {
    // Removed first, so the new text goes into a new file; writing through the old name would
    // truncate the file unpacking wrote.
    fs::remove(scratch_archive);
    std::ofstream(scratch_archive) << "not the archive";
  };
  const Outcome run = RunChild(package, fault);
  EXPECT_TRUE(run.completed) << run.Shown();
  EXPECT_EQ(Installation(), expected_);
  EXPECT_FALSE(ScratchExists());
  ExpectNothingLost();
}

TEST_F(InputFaultTest, ReadOnlyFilesAndVanishedFoldersStopTheUpdateLosingNothing) {
  // Gives the owner write permission again on everything below the installation, so the second run
  // can replace the files a case made read-only.
  auto writable = [&] {
    for (const auto& entry : fs::recursive_directory_iterator(dir_.host("c/inst"))) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
  };
  const struct {
    const char* what;
    std::function<void()> before;        // before the run
    std::function<void()> before_apply;  // in the child, after unpacking
    std::function<void()> repair;
    const char* text_part;
  } cases[] = {
      {"read-only product file",
       [&] {
         // replace leaves only read permission for owner and group, so the update cannot write the
         // program in place.
         fs::permissions(dir_.host("c/inst/EXE/tef.exe"),
                         fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
       },
       nullptr, writable, "tef.exe"},
      {"read-only configuration file",
       [&] {
         fs::permissions(dir_.host("c/inst/Cfg/cfg.tef"), fs::perms::owner_read,
                         fs::perm_options::replace);
       },
       nullptr, writable, "fg.tef"},
      {"read-only reference copy",
       [&] {
         dir_.WriteFile("c/inst/Rus/Etalon/cfg.tef", "old reference");
         // Recorded in initial_, so the checks treat this copy as part of the installation before
         // the update.
         initial_["Rus/Etalon/cfg.tef"] = "old reference";
         fs::permissions(dir_.host("c/inst/Rus/Etalon/cfg.tef"), fs::perms::owner_read,
                         fs::perm_options::replace);
       },
       nullptr, writable, "Etalon"},
      {"target folder vanished after the check",
       [&] {
         // Its files go with it, by another hand than the update's.
         initial_.erase("Rus/LBN/a.lbn");
         // Removed from initial_, so losing these files is not counted against the update.
         initial_.erase("Rus/LBN/keep.lbn");
       },
       [&] { fs::remove_all(dir_.host("c/inst/Rus/LBN")); },
       [&] { fs::create_directory(dir_.host("c/inst/Rus/LBN")); }, "LBN"},
  };
  for (const auto& c : cases) {
    const std::string package = Prepare(UsualEntries());
    // Runs after Prepare, because Prepare gives a fresh installation and would undo the change.
    if (c.before) c.before();
    // Computed again after before has run, because before may change the installation that Prepare
    // set expected_ from.
    expected_ = ExpectedAfter(UsualEntries());
    outside_ = Outside();
    Fault fault;
    fault.before_apply = c.before_apply;
    const Outcome stopped = RunChild(package, fault);
    EXPECT_FALSE(stopped.completed) << c.what;
    ASSERT_EQ(stopped.shown.size(), 1u) << c.what << ": " << stopped.Shown();
    EXPECT_NE(stopped.shown[0].find(c.text_part), std::string::npos)
        << c.what << ": " << stopped.Shown();
    EXPECT_FALSE(ScratchExists()) << c.what;
    ExpectNothingLost();

    // Undoes the case's damage, such as recreating the LBN folder; the next run must then complete
    // with expected_.
    if (c.repair) c.repair();
    const Outcome again = RunChild(package);
    EXPECT_TRUE(again.completed) << c.what << ": " << again.Shown();
    EXPECT_EQ(Installation(), expected_) << c.what;
    ExpectNothingLost();
  }
}

}  // namespace
}  // namespace tef::testing
