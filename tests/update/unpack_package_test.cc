/*
 * Tests UnpackPackage end to end, using a package and an archive that the tefpack tool builds from
 * a fixture tree. The machine has drives C to F, each a temporary folder, and each test sets their
 * volume kinds and free space. Each test writes a package copy as run.exe and calls UnpackPackage
 * with a RecordingView and an UnpackState. It then checks the 0 or 1 returned, the messages a
 * RecordingPresenter caught, the view calls, and what is left under the drive folders. The package
 * ends in a 16-byte trailer whose first two 32-bit fields are the payload offset and the unpacked
 * size; tests that alter them call Reseal, so that only the intended fault shows. A scratch folder
 * that a run still holds the lock on is handed to RemoveScratch together with that lock.
 */
#include "update/unpack_package.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "codec/lzma_alone.h"
#include "update/scratch.h"
#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/folder_lock.h"
#include "recfile/sfile.h"
#include "recfile/wfile.h"
#include "tests/support/package_fixture.h"
#include "tests/support/fake_volumes.h"
#include "tests/support/raises.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using testing::FakeVolume;
using testing::Get32;
using testing::Put32;

// Keeps every UpdateView call that UnpackPackage makes, so tests can check the texts, progress bar
// settings and panel hiding afterwards; Repaint has nothing to record.
class RecordingView : public UpdateView {
 public:
  void SetLst(const std::string& text) override { lst.push_back(text); }
  void SetLDop(const std::string& text) override { ldop.push_back(text); }
  void SetPbVisible(bool visible) override { pb_visible = visible; }
  void SetPbMaximum(std::uint64_t maximum) override { pb_maximum = maximum; }
  // Each position is appended in call order, so the last entry is the final progress value, which
  // the success test expects to equal the archive size.
  void SetPbPosition(std::uint64_t position) override { positions.push_back(position); }
  void HidePanUnpk() override { panel_hidden = true; }
  void Repaint() override {}

  std::vector<std::string> lst;
  std::vector<std::string> ldop;
  bool pb_visible = false;
  std::uint64_t pb_maximum = 0;
  std::vector<std::uint64_t> positions;
  bool panel_hidden = false;
};

// A machine of drives C..F, each a temporary folder, with volumes whose
// types and free space each test sets; a package built by tefpack from the
// fixture tree, and the archive tefpack writes for the same tree.
class UnpackPackageTest : public ::testing::Test {
 protected:
  // The drive folders must exist before ScopedDrives is built from the table; the package and
  // archive are then built once per test from the same fixture tree.
  void SetUp() override {
    std::string table_text;
    // For letters C and D the table grows as "C=fixed:<root C>;D=fixed:<root D>": the first entry
    // gets no leading separator because the text is still empty.
    for (char letter : std::string("CDEF")) {
      fs::create_directories(dir_.host(std::string(1, letter)));
      table_text += std::string(table_text.empty() ? "" : ";") + letter + "=fixed:" + Root(letter);
    }
    drives_.emplace(table_text);
    std::string image;
    const std::string tree = testing::WriteFixtureTree(dir_, &image);
    // Both tefpack runs must exit with 0, since every test reads package_ and several compare
    // against the archive file.
    ASSERT_EQ(testing::RunTefpack("build '" + tree + "' --image '" + image + "' -o '" +
                                  dir_.host("package") + "'"),
              0);
    ASSERT_EQ(testing::RunTefpack("archive '" + tree + "' -o '" + dir_.host("archive") + "'"), 0);
    package_ = dir_.ReadFile("package");
  }

  std::string Root(char letter) const { return dir_.host(std::string(1, letter)); }
  std::string HostScratch(char letter) const { return Root(letter) + "/" + kScratchName; }

  // The fake volume's device name and root "X:\" are derived from the letter; the type and free
  // bytes decide whether UnpackPackage may pick the drive.
  void AddDrive(char letter, unsigned type, std::uint64_t free_bytes) {
    volumes_.Add(letter, FakeVolume{type, free_bytes, "\\Device\\" + std::string(1, letter),
                                    std::string(1, letter) + ":\\"});
  }

  // The bytes the package needs on disk: the payload with trailer fields 1
  // and 2, and the archive.
  std::uint64_t Needed(const std::string& package) const {
    // Computed as package size minus 8 minus the payload offset, plus the unpacked size; for a
    // 1000-byte package with offset 600 and unpacked size 5000 that is 1000 - 8 - 600 + 5000 =
    // 5392.
    return package.size() - 8 - Get32(package, package.size() - 16) +
           Get32(package, package.size() - 12);
  }

  int Unpack(const std::string& package) {
    dir_.WriteFile("run.exe", package);
    // Every call overwrites run.exe and shares the fixture's view_ and state_, so a second call in
    // one test sees the state the first left.
    return UnpackPackage(dir_.host("run.exe"), view_, &state_);
  }

  bool AnyScratch() const {
    for (char letter : std::string("CDEF")) {
      // symlink_status is used so a symbolic link (even a dangling one), a file or a fifo at the
      // scratch name also counts, not only a folder it leads to.
      if (fs::exists(fs::symlink_status(HostScratch(letter)))) return true;
    }
    return false;
  }

  // Everything below the drives' folders: relative path -> content ("<dir>"
  // for a folder, "<other>" for anything else that is not a file).
  std::map<std::string, std::string> Drives() const {
    std::map<std::string, std::string> tree;
    for (char letter : std::string("CDEF")) {
      // Paths are made relative to the temp dir, not to the drive, so entries from different
      // drives keep their letter prefix and never collide in the map.
      for (const auto& entry : fs::recursive_directory_iterator(Root(letter))) {
        const std::string relative = fs::relative(entry.path(), dir_.path()).string();
        tree[relative] = entry.is_directory()      ? "<dir>"
                         : entry.is_regular_file() ? dir_.ReadFile(relative)
                                                   : "<other>";
      }
    }
    return tree;
  }

  void MakeLeftover(char letter, const std::string& content) {
    dir_.WriteFile(std::string(1, letter) + "/" + kScratchName + "/pack", content);
    // Mode 0700 replaces whatever the write left, giving the leftover the owner-only mode that a
    // scratch folder of this program has, as the success test checks.
    fs::permissions(HostScratch(letter), fs::perms::owner_all, fs::perm_options::replace);
  }

  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> texts;
    // Presenter texts are CP1251 and converted here so tests can compare them with UTF-8 literals.
    for (const auto& message : presenter_.shown()) texts.push_back(Cp1251ToUtf8(message.text));
    return texts;
  }

  testing::TempDir dir_;
  std::optional<testing::ScopedDrives> drives_;
  testing::FakeVolumes volumes_;
  testing::RecordingPresenter presenter_;
  RecordingView view_;
  UnpackState state_;
  std::string package_;
};

// Message 605 as shown: a text without a place for a value is followed by a
// blank and the (empty) value text.
constexpr char kShown605[] =
    "Неверна контрольная сумма файла Upg_291. # Возможны ошибки при чтении. ";

TEST_F(UnpackPackageTest, DecodesTheArchiveTefpackWritesIntoAPrivateScratchFolder) {
  // Free space exactly equal to the need is enough, so this also pins the boundary as inclusive.
  AddDrive('C', platform::kDriveFixed, Needed(package_));
  ASSERT_EQ(Unpack(package_), 0) << ::testing::PrintToString(ShownTexts());

  EXPECT_TRUE(presenter_.shown().empty());
  EXPECT_EQ(state_.scratch_letter, 'C');
  EXPECT_TRUE(state_.scratch_created);
  EXPECT_EQ(state_.scratch_folder, "C:\\~tefpack.tmp");
  EXPECT_EQ(state_.archive_file, "C:\\~tefpack.tmp\\upg_291");
  const std::string archive = dir_.ReadFile("archive");
  EXPECT_TRUE(dir_.ReadFile("C/~tefpack.tmp/upg_291") == archive);
  const std::uint32_t payload_offset = Get32(package_, package_.size() - 16);
  EXPECT_TRUE(dir_.ReadFile("C/~tefpack.tmp/pack") == package_.substr(payload_offset));
  struct stat st;
  ASSERT_EQ(::lstat(HostScratch('C').c_str(), &st), 0);
  // Only the permission bits are compared: the scratch folder must be private to the owner, with
  // no group or other access.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(Cp1251ToUtf8(view_.lst.back()), "Ждите! Выполняется распаковка файла ");
  EXPECT_EQ(view_.ldop.front(), kPackageName);
  EXPECT_EQ(view_.ldop.back(), state_.pack_file);
  EXPECT_TRUE(view_.pb_visible);
  EXPECT_TRUE(view_.panel_hidden);
  EXPECT_EQ(view_.pb_maximum, archive.size());
  ASSERT_FALSE(view_.positions.empty());
  EXPECT_EQ(view_.positions.back(), archive.size());

  // The archive reads back as a compound record file: the set-5 file whose
  // last byte is "@" comes back whole.
  WFile wfile(state_.archive_file, true);
  // The decoded archive holds 11 files; set 5 is opened and its records read until WRead fails.
  ASSERT_EQ(wfile.GCountFile(), 11u);
  wfile.WOpen_file(5);
  WRec rec;
  std::string content;
  std::vector<std::string> names;
  // Type 0 records carry a name and type 2 records carry content bytes; the content is
  // concatenated across records so a file split over several records compares whole.
  while (wfile.WRead(&rec)) {
    if (rec.Type == 0) names.emplace_back(rec.Buf, rec.Len);
    if (rec.Type == 2) content.append(rec.Buf, rec.Len);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LBN", "tail.bin"}));
  EXPECT_EQ(content, std::string(10000, 'b') + "@");

  // The lock is moved in because the folder is removed only together with the lock this run holds.
  RemoveScratch(state_.scratch_letter, std::move(state_.scratch_lock));
  EXPECT_FALSE(AnyScratch());
}

TEST_F(UnpackPackageTest, WrongChecksumShows605AndCreatesNothing) {
  AddDrive('C', platform::kDriveFixed, Needed(package_));
  std::string package = package_;
  package[package.size() - 3] ^= 1;
  // The flipped byte lies in the trailer and the package is not resealed, so the checksum test
  // fails before any drive is touched.
  EXPECT_EQ(Unpack(package), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kShown605});
  EXPECT_FALSE(AnyScratch());
  EXPECT_FALSE(state_.scratch_created);
}

TEST_F(UnpackPackageTest, TrailersThatDoNotFitTheFileShow605AndCreateNothing) {
  // A gigabyte of free space keeps lack of space from being the reason any case fails.
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  const std::size_t trailer = package_.size() - 16;
  const std::uint32_t payload_offset = Get32(package_, trailer);
  // Each variant changes one 32-bit field and is resealed, so the checksum passes and only the
  // field's fit against the file can reject it.
  auto with_field = [&](std::size_t at, std::uint32_t value) {
    std::string p = package_;
    Put32(&p, at, value);
    testing::Reseal(&p);
    return p;
  };
  const struct {
    const char* name;
    std::string package;
  } cases[] = {
      {"empty file", ""},
      {"shorter than a trailer", package_.substr(0, 15)},
      {"payload offset beyond the file", with_field(trailer, 0xFFFFFFF0)},
      {"payload offset at the trailer", with_field(trailer, static_cast<std::uint32_t>(trailer))},
      {"payload shorter than a stream header",
       with_field(trailer, static_cast<std::uint32_t>(trailer - 12))},
      {"unpacked size above the stream's",
       with_field(trailer + 4, Get32(package_, trailer + 4) + 1)},
      {"unpacked size 4 GiB - 1", with_field(trailer + 4, 0xFFFFFFFF)},
      {"payload offset into the image", with_field(trailer, payload_offset - 1)},
  };
  // Each case checks the messages recorded by a presenter built for that case, expecting exactly
  // one message 605 and no scratch folder.
  for (const auto& c : cases) {
    testing::RecordingPresenter presenter;
    EXPECT_EQ(Unpack(c.package), 1) << c.name;
    ASSERT_EQ(presenter.shown().size(), 1u) << c.name;
    EXPECT_EQ(Cp1251ToUtf8(presenter.shown()[0].text), kShown605) << c.name;
    EXPECT_FALSE(AnyScratch()) << c.name;
  }
}

// Damage that passes the trailer checks reaches the decoder after the scratch folder exists, so
// the codec's error is raised instead of a message being shown.
TEST_F(UnpackPackageTest, DamagedPayloadsRaiseTheCodecTexts) {
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  const std::size_t offset = Get32(package_, package_.size() - 16);
  auto with_byte = [&](std::size_t at, char byte) {
    std::string p = package_;
    p[at] = byte;
    testing::Reseal(&p);
    return p;
  };
  // The payload's last 40 bytes cut out; the trailer still points at it.
  std::string cut =
      package_.substr(0, package_.size() - 16 - 40) + package_.substr(package_.size() - 16);
  // The payload offset is unchanged, so the stream now ends 40 bytes early; the reseal lets it
  // pass the checksum and reach the decoder.
  testing::Reseal(&cut);
  const struct {
    const char* name;
    std::string package;
    const char* text;
  } cases[] = {
      {"properties byte", with_byte(offset, '\xE1'), kCodecBadProperties},
      {"range coder start", with_byte(offset + 13, '\x01'), kCodecDataError},
      {"stream cut short", cut, kCodecDataError},
  };
  for (const auto& c : cases) {
    UnpackState state;
    dir_.WriteFile("run.exe", c.package);
    // Any message number is accepted; only the codec's text is required.
    EXPECT_RAISES_TEXT(UnpackPackage(dir_.host("run.exe"), view_, &state), ZError,
                       testing::kAnyNumber, c.text)
        << c.name;
    // The scratch folder exists and is removed at exit.
    EXPECT_TRUE(state.scratch_created) << c.name;
    RemoveScratch(state.scratch_letter, std::move(state.scratch_lock));
    EXPECT_FALSE(AnyScratch()) << c.name;
  }
}

TEST_F(UnpackPackageTest, MissingPackageRaisesAndCreatesNothing) {
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  // Told as a missing file is, by the package's name.
  EXPECT_RAISES_TEXT(UnpackPackage(dir_.host("absent.exe"), view_, &state_), ZError,
                     kSFileMissing, kPackageName);
  EXPECT_FALSE(AnyScratch());
}

// C lacks exactly one byte and D has only 100, so no drive qualifies; the leftovers on both must
// still be gone afterwards.
TEST_F(UnpackPackageTest, NotEnoughSpaceShows610AfterRemovingEveryLeftover) {
  const std::uint64_t needed = Needed(package_);
  AddDrive('C', platform::kDriveFixed, needed - 1);
  AddDrive('D', platform::kDriveFixed, 100);
  for (char letter : std::string("CD")) {
    dir_.WriteFile(std::string(1, letter) + "/" + kScratchName + "/old/pack", "left over");
    fs::permissions(HostScratch(letter), fs::perms::owner_all, fs::perm_options::replace);
  }
  EXPECT_EQ(Unpack(package_), 1);
  // The shown number is the need computed by Needed, in bytes.
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Нехватает места на диске. Необходимо иметь " +
                                                   std::to_string(needed) + " байт"});
  EXPECT_FALSE(AnyScratch());
  EXPECT_FALSE(state_.scratch_created);
}

TEST_F(UnpackPackageTest, ChoosesTheFixedDriveWithTheMostSpace) {
  const std::uint64_t needed = Needed(package_);
  using platform::kDriveFixed;
  const struct {
    const char* name;
    std::vector<std::pair<char, std::pair<unsigned, std::uint64_t>>> drives;
    // A zero letter means no drive fits and message 610 with result 1 is expected.
    char chosen;  // 0: message 610
  } cases[] = {
      {"free space equal to the need", {{'C', {kDriveFixed, needed}}}, 'C'},
      {"tie goes to the earlier letter",
       {{'C', {kDriveFixed, needed}}, {'D', {kDriveFixed, needed}}},
       'C'},
      {"more space wins", {{'C', {kDriveFixed, needed}}, {'D', {kDriveFixed, needed + 1}}}, 'D'},
      {"other kinds never chosen",
       {{'C', {platform::kDriveRemovable, 1ull << 40}},
        {'D', {platform::kDriveRemote, 1ull << 40}},
        {'E', {platform::kDriveCdrom, 1ull << 40}},
        {'F', {kDriveFixed, needed}}},
       'F'},
      {"only other kinds",
       {{'C', {platform::kDriveRamdisk, 1ull << 40}},
        {'D', {platform::kDriveRemovable, 1ull << 40}}},
       0},
  };
  for (const auto& c : cases) {
    // Each case gets its own volumes and presenter, so the fixture's drives do not take part.
    testing::FakeVolumes volumes;
    testing::RecordingPresenter presenter;
    for (const auto& [letter, volume] : c.drives) {
      volumes.Add(letter,
                  FakeVolume{volume.first, volume.second, "", std::string(1, letter) + ":\\"});
    }
    UnpackState state;
    dir_.WriteFile("run.exe", package_);
    const int result = UnpackPackage(dir_.host("run.exe"), view_, &state);
    // A chosen drive gives 0 and a scratch folder on it; no choice gives 1 and leaves
    // scratch_letter at 0.
    EXPECT_EQ(result, c.chosen == 0 ? 1 : 0) << c.name;
    EXPECT_EQ(state.scratch_letter, c.chosen) << c.name;
    if (c.chosen != 0) {
      EXPECT_TRUE(fs::is_directory(HostScratch(c.chosen))) << c.name;
      RemoveScratch(c.chosen, std::move(state.scratch_lock));
    }
    EXPECT_FALSE(AnyScratch()) << c.name;
  }
}

// Fixed drives with room, none of them a place this user may create the
// scratch folder in (an ordinary user where the roots, the home folder and
// the temporary folder lie elsewhere): the cause is said, not a lack of
// space.
TEST_F(UnpackPackageTest, NoDriveThisUserMayWriteOnIsNotALackOfSpace) {
  // Unlike AddDrive, these volumes have an empty last field, and with that no fixed drive yields a
  // place to create the scratch folder.
  volumes_.Add('C', FakeVolume{platform::kDriveFixed, 1ull << 36, "\\Device\\C", ""});
  volumes_.Add('D', FakeVolume{platform::kDriveFixed, 1ull << 36, "\\Device\\D", ""});
  EXPECT_EQ(Unpack(package_), 1);
  EXPECT_EQ(ShownTexts(),
            std::vector<std::string>{
                " Нет диска, на котором можно распаковать обновление: ни на одном фиксированном "
                "диске нельзя создать временную папку ~tefpack.tmp (ни в корне диска, ни в "
                "домашней папке, ни во временной папке: $TMPDIR или /tmp). #Запустите обновление "
                "от имени пользователя, который может писать в одну из этих папок."});
  // The failure kind stays kNoSpace even though the shown text names the real cause.
  EXPECT_EQ(state_.failure, UnpackFailure::kNoSpace);
  EXPECT_FALSE(AnyScratch());
}

TEST_F(UnpackPackageTest, FreeSpaceIsMeasuredBeforeTheLeftoverGoes) {
  // The leftover's space would make the drive big enough; the space
  // measured while it is still there does not.
  const std::uint64_t needed = Needed(package_);
  // Removing the leftover would free a gigabyte, but the check uses the space measured with it
  // present, which is one byte short.
  volumes_.Add('C', FakeVolume{platform::kDriveFixed, needed - 1, "\\Device\\C", "C:\\",
                               /*freed_by_leftover=*/1ull << 30});
  MakeLeftover('C', "old pack");
  EXPECT_EQ(Unpack(package_), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Нехватает места на диске. Необходимо иметь " +
                                                   std::to_string(needed) + " байт"});
  EXPECT_FALSE(AnyScratch());
}

// A link or a group-writable folder at the scratch name is refused with a message naming the
// folder; RemoveScratch without a lock then leaves it and what it leads to untouched.
TEST_F(UnpackPackageTest, AScratchFolderThatIsNotOursIsNeverEnteredOrRemoved) {
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  dir_.WriteFile("elsewhere/keep", "keep");
  const struct {
    const char* name;
    bool link;  // else a folder writable by the group
  } cases[] = {{"symbolic link", true}, {"group-writable folder", false}};
  for (const auto& c : cases) {
    if (c.link) {
      fs::create_directory_symlink(dir_.host("elsewhere"), HostScratch('C'));
    } else {
      fs::create_directory(HostScratch('C'));
      dir_.WriteFile(std::string("C/") + kScratchName + "/keep", "keep");
      fs::permissions(HostScratch('C'), fs::perms::owner_all | fs::perms::group_all,
                      fs::perm_options::replace);
    }
    testing::RecordingPresenter presenter;
    UnpackState state;
    dir_.WriteFile("run.exe", package_);
    EXPECT_EQ(UnpackPackage(dir_.host("run.exe"), view_, &state), 1) << c.name;
    ASSERT_EQ(presenter.shown().size(), 1u) << c.name;
    EXPECT_NE(presenter.shown()[0].text.find(kScratchName), std::string::npos) << c.name;
    // Called with an empty lock, as a cleanup at exit would be, to show that the foreign folder
    // survives it too.
    RemoveScratch('C', {});
    const std::string inside = HostScratch('C') + "/keep";
    EXPECT_TRUE(fs::exists(inside)) << c.name;
    EXPECT_FALSE(fs::exists(HostScratch('C') + "/pack")) << c.name;
    EXPECT_EQ(dir_.ReadFile("elsewhere/keep"), "keep") << c.name;
    // The planted folder or link is removed so the next case starts from an empty drive.
    fs::remove_all(HostScratch('C'));
  }
}

TEST_F(UnpackPackageTest, RemoveScratchRemovesALinkInsideButNotWhatItLeadsTo) {
  dir_.WriteFile("elsewhere/keep", "keep");
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  fs::create_directory(HostScratch('C'));
  fs::permissions(HostScratch('C'), fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(dir_.host("elsewhere"), HostScratch('C') + "/link");
  dir_.WriteFile(std::string("C/") + kScratchName + "/upg_291", "old");
  // With no lock held, the folder is removed, including the link inside; the link is removed as a
  // link, so the folder it leads to keeps its file.
  RemoveScratch('C', {});
  EXPECT_FALSE(AnyScratch());
  EXPECT_EQ(dir_.ReadFile("elsewhere/keep"), "keep");
}

// The scratch folder is removed by its name only while the name still is
// the folder this run holds: one that took the name meanwhile stays.
TEST_F(UnpackPackageTest, RemoveScratchLeavesAFolderThatTookTheScratchNameAlone) {
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  platform::FolderLock lock;
  // PrepareScratch leaves an empty folder locked; it is then renamed and a new folder takes the
  // name before RemoveScratch runs.
  ASSERT_EQ(PrepareScratch("C:\\~tefpack.tmp", &lock), platform::FolderLock::Result::kLocked);
  fs::rename(HostScratch('C'), dir_.host("C/moved"));
  fs::create_directory(HostScratch('C'));
  RemoveScratch('C', std::move(lock));
  EXPECT_TRUE(fs::exists(HostScratch('C')));
  // The renamed folder was the one locked and stays as it is, empty; the new folder at the name is
  // kept.
  EXPECT_TRUE(fs::is_empty(dir_.host("C/moved")));
}

// The running copy's lock is taken here through an open of our own: flock
// locks belong to the open description, so it conflicts as another
// process's would.
TEST_F(UnpackPackageTest, AFolderARunningCopyHoldsStopsTheRunBeforeAnyLeftoverGoes) {
  // All three drives have equal room; the walk meets C's leftover before D's held folder, so a run
  // that removed leftovers as it went would already have touched C.
  for (char letter : std::string("CDE")) AddDrive(letter, platform::kDriveFixed, 1u << 30);
  // A leftover on C, before the running copy's folder on D in the walk.
  MakeLeftover('C', "left over");
  MakeLeftover('D', "being unpacked");
  platform::FolderLock running;
  ASSERT_EQ(platform::FolderLock::Take("D:\\~tefpack.tmp", &running),
            platform::FolderLock::Result::kLocked);
  // The snapshot lets the test prove the refused run changed nothing on any drive, C's leftover
  // included.
  const auto before = Drives();

  EXPECT_EQ(Unpack(package_), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                              " Обновление уже выполняется другой копией программы (папка "
                              "D:\\~tefpack.tmp занята). #Дождитесь её завершения и повторите "
                              "обновление."});
  EXPECT_EQ(Drives(), before);
  EXPECT_FALSE(state_.scratch_created);

  // Once the copy has ended, its folder is a leftover like any other.
  running = {};
  testing::RecordingPresenter next_run;
  ASSERT_EQ(Unpack(package_), 0);
  EXPECT_TRUE(next_run.shown().empty());
  // All three drives tie on space, so the earliest letter wins, and D's former folder is removed
  // as a leftover.
  EXPECT_EQ(state_.scratch_letter, 'C');
  EXPECT_FALSE(fs::exists(HostScratch('D')));
  const std::uint32_t payload_offset = Get32(package_, package_.size() - 16);
  EXPECT_TRUE(dir_.ReadFile("C/~tefpack.tmp/pack") == package_.substr(payload_offset));

  // This run's folder is now the one a later copy finds locked.
  ASSERT_TRUE(state_.scratch_lock.held());
  // Another take of this run's folder now gets kBusy, the same answer this run got from D before.
  EXPECT_EQ(platform::FolderLock::Take("C:\\~tefpack.tmp", &running),
            platform::FolderLock::Result::kBusy);
  // With the lock still held by state_.scratch_lock, a lockless RemoveScratch leaves the folder;
  // passing the lock then removes it.
  RemoveScratch('C', {});
  EXPECT_TRUE(fs::exists(HostScratch('C')));
  RemoveScratch('C', std::move(state_.scratch_lock));
  EXPECT_FALSE(AnyScratch());
}

TEST_F(UnpackPackageTest, PrepareScratchRefusesAFolderARunningCopyHolds) {
  MakeLeftover('C', "being unpacked");
  platform::FolderLock running;
  ASSERT_EQ(platform::FolderLock::Take("C:\\~tefpack.tmp", &running),
            platform::FolderLock::Result::kLocked);
  platform::FolderLock lock;
  // A busy folder leaves the out lock unheld, shows one message naming the folder as taken, and
  // its content is kept.
  EXPECT_EQ(PrepareScratch("C:\\~tefpack.tmp", &lock), platform::FolderLock::Result::kBusy);
  EXPECT_FALSE(lock.held());
  ASSERT_EQ(presenter_.shown().size(), 1u);
  EXPECT_NE(Cp1251ToUtf8(presenter_.shown()[0].text).find("занята"), std::string::npos);
  EXPECT_EQ(dir_.ReadFile("C/~tefpack.tmp/pack"), "being unpacked");
}

// A regular file or a fifo at the scratch name gets the "not a folder" message; the run returns 1
// and, like the lockless RemoveScratch after it, leaves every drive as it was.
TEST_F(UnpackPackageTest, AFileOrFifoAtTheScratchNameIsRefusedAsNotAFolder) {
  AddDrive('C', platform::kDriveFixed, 1u << 30);
  const struct {
    const char* name;
    bool fifo;  // else a regular file
  } cases[] = {{"regular file", false}, {"fifo", true}};
  for (const auto& c : cases) {
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(HostScratch('C').c_str(), 0600), 0) << c.name;
    } else {
      dir_.WriteFile(std::string("C/") + kScratchName, "someone's file");
    }
    const auto before = Drives();
    testing::RecordingPresenter presenter;
    UnpackState state;
    dir_.WriteFile("run.exe", package_);
    EXPECT_EQ(UnpackPackage(dir_.host("run.exe"), view_, &state), 1) << c.name;
    ASSERT_EQ(presenter.shown().size(), 1u) << c.name;
    EXPECT_EQ(Cp1251ToUtf8(presenter.shown()[0].text),
              " Файл C:\\~tefpack.tmp уже существует, но это не папка. #Удалите его и повторите "
              "обновление.")
        << c.name;
    RemoveScratch('C', std::move(state.scratch_lock));
    EXPECT_EQ(Drives(), before) << c.name;
    // The file or fifo is removed so the next case can create its own at the same name.
    fs::remove(HostScratch('C'));
  }
}

}  // namespace
}  // namespace tef
