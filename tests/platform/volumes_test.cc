/*
 * Checks CurrentVolumes against drive letters that ScopedDrives maps onto TempDir folders: the
 * drive mask, drive types, device names, free space and the scratch root. A subst drive reports
 * the type of the drive its target lies on. FakeVolumes installs itself as CurrentVolumes for its
 * lifetime and restores the previous one when it goes away.
 */
#include "platform/volumes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/cp1251.h"
#include "tests/support/fake_volumes.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using namespace tef::literals;
using tef::testing::FakeVolumes;
using tef::testing::ScopedDrives;
using tef::testing::TempDir;

// Creates the folders the drive specs point at. "gone" is deliberately not created.
class HostVolumesTest : public ::testing::Test {
 protected:
  HostVolumesTest() {
    for (const char* folder : {"c/Data", "d", "n", "e"}) {
      std::filesystem::create_directories(dir_.path() / folder);
    }
  }

  TempDir dir_;
};

// Bit n of the mask stands for letter 'A' + n: C=2, D=3, E=4, N=13, R=17 and S=18. R is in the
// mask even though its folder is missing, and its type is then kDriveNoRootDir. A lowercase letter
// is accepted.
TEST_F(HostVolumesTest, MaskAndTypes) {
  ScopedDrives drives("C=fixed:" + dir_.host("c") + ";D=removable:" + dir_.host("d") +
                      ";N=remote:" + dir_.host("n") + ";E=cdrom:" + dir_.host("e") +
                      ";S=subst:" + dir_.host("c/Data") + ";R=ramdisk:" + dir_.host("gone"));
  Volumes& volumes = CurrentVolumes();
  EXPECT_EQ(volumes.LogicalDrives(),
            (1u << 2) | (1u << 3) | (1u << 4) | (1u << 13) | (1u << 17) | (1u << 18));
  struct Case {
    char letter;
    unsigned type;
  };
  const Case cases[] = {
      {'C', kDriveFixed},     {'D', kDriveRemovable}, {'N', kDriveRemote},
      {'E', kDriveCdrom},     {'S', kDriveFixed},  // the type of the drive it lies on
      {'R', kDriveNoRootDir},                      // its folder does not exist
      {'Z', kDriveNoRootDir}, {'c', kDriveFixed},
  };
  for (const Case& c : cases) EXPECT_EQ(volumes.DriveType(c.letter), c.type) << c.letter;
}

TEST_F(HostVolumesTest, SubstitutedDriveOnRemovableHasItsType) {
  ScopedDrives drives("D=removable:" + dir_.host("d") + ";S=subst:" + dir_.host("d"));
  EXPECT_EQ(CurrentVolumes().DriveType('S'), kDriveRemovable);
}

TEST_F(HostVolumesTest, DeviceNameTellsSubstitutedDrives) {
  ScopedDrives drives("C=fixed:" + dir_.host("c") + ";S=subst:" + dir_.host("c/Data") +
                      ";T=subst:" + dir_.host("n"));
  Volumes& volumes = CurrentVolumes();
  EXPECT_EQ(volumes.DeviceName('S'), "\\??\\C:\\Data");
  // A target no real drive holds is named by its host path.
  EXPECT_EQ(volumes.DeviceName('T'), "\\??\\" + dir_.host("n"));
  const std::string real = volumes.DeviceName('C');
  EXPECT_EQ(real.rfind("\\Device\\", 0), 0u) << real;
  EXPECT_EQ(volumes.DeviceName('Q'), "");
}

// The expected value is f_bavail * f_frsize, the space open to an unprivileged caller. An unknown
// letter reports 0.
TEST_F(HostVolumesTest, FreeSpaceIsWhatTheFilesystemGivesTheCaller) {
  ScopedDrives drives("C=fixed:" + dir_.host("c"));
  struct statvfs vfs;
  ASSERT_EQ(statvfs(dir_.host("c").c_str(), &vfs), 0);
  const std::uint64_t expected = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  const std::uint64_t free = CurrentVolumes().FreeBytesAvailable('C');
  // Other processes write meanwhile; allow a little drift.
  EXPECT_NEAR(static_cast<double>(free), static_cast<double>(expected), 64.0 * 1024 * 1024);
  EXPECT_EQ(CurrentVolumes().FreeBytesAvailable('Q'), 0u);
}

TEST_F(HostVolumesTest, ScratchRootIsTheDriveRootWhenWritable) {
  ScopedDrives drives("C=fixed:" + dir_.host("c"));
  EXPECT_EQ(CurrentVolumes().ScratchRoot('C'), "C:\\");
  EXPECT_EQ(CurrentVolumes().ScratchRoot('Q'), "");
}

// An ordinary user cannot create a folder in "/": the scratch root is then
// the home folder, when it lies on that filesystem.
TEST_F(HostVolumesTest, ScratchRootFallsBackToHomeThenTemp) {
  // Root can create folders even in read-only ones, so the fallbacks could not be reached.
  if (geteuid() == 0) GTEST_SKIP() << "root may write everywhere";
  std::filesystem::create_directories(dir_.path() / "c/Home/Дом");
  ScopedDrives drives("C=fixed:" + dir_.host("c"));
  // Making the drive root read-only forces ScratchRoot to fall back to HOME.
  chmod(dir_.host("c").c_str(), 0555);
  const std::string old_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", dir_.host("c/Home/Дом").c_str(), 1);
  // HOME lies on drive C, so its program path with a trailing backslash becomes the scratch root.
  EXPECT_EQ(CurrentVolumes().ScratchRoot('C'), "C:\\Home\\Дом\\"_w);
  chmod(dir_.host("c/Home/Дом").c_str(), 0555);
  // With HOME read-only as well, TMPDIR is the next candidate.
  setenv("TMPDIR", dir_.host("c/Home").c_str(), 1);
  EXPECT_EQ(CurrentVolumes().ScratchRoot('C'), "C:\\Home\\");
  chmod(dir_.host("c/Home").c_str(), 0555);
  // When no candidate is writable, the scratch root is "" and the free space is reported as 0.
  EXPECT_EQ(CurrentVolumes().ScratchRoot('C'), "");
  EXPECT_EQ(CurrentVolumes().FreeBytesAvailable('C'), 0u);
  unsetenv("TMPDIR");
  setenv("HOME", old_home.c_str(), 1);
}

// The mask 0b1100 has bits 2 and 3 set, for C and D. D reports 0 free bytes despite its 1000
// because its scratch root is empty.
TEST(FakeVolumesTest, InstallsAndRestores) {
  Volumes* before = &CurrentVolumes();
  {
    FakeVolumes fake;
    fake.Add('C', {kDriveFixed, 1000, "\\Device\\HarddiskVolume1", "C:\\"});
    fake.Add('D', {kDriveFixed, 1000, "\\Device\\HarddiskVolume2", ""});
    EXPECT_EQ(&CurrentVolumes(), &fake);
    EXPECT_EQ(CurrentVolumes().LogicalDrives(), 0b1100u);
    EXPECT_EQ(CurrentVolumes().FreeBytesAvailable('C'), 1000u);
    EXPECT_EQ(CurrentVolumes().FreeBytesAvailable('D'), 0u);  // no scratch root
    EXPECT_EQ(CurrentVolumes().DriveType('E'), kDriveNoRootDir);
  }
  EXPECT_EQ(&CurrentVolumes(), before);
}

}  // namespace
}  // namespace tef::platform
