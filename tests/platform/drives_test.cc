#include "platform/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using tef::testing::TempDir;

TEST(DriveSpecTest, ParsesEveryKind) {
  const DriveTable table = ParseDriveSpec(
      "E=cdrom:/media/cd;C=fixed:/srv/c/;D=removable:/media/usb;S=subst:/srv/c/data;"
      "N=remote:/net/share;r=ramdisk:/run/ram");
  struct Case {
    char letter;
    DriveKind kind;
    std::string root;
  };
  const Case cases[] = {
      {'C', DriveKind::kFixed, "/srv/c"},     {'D', DriveKind::kRemovable, "/media/usb"},
      {'E', DriveKind::kCdrom, "/media/cd"},  {'N', DriveKind::kRemote, "/net/share"},
      {'R', DriveKind::kRamdisk, "/run/ram"}, {'S', DriveKind::kSubst, "/srv/c/data"},
  };
  ASSERT_EQ(table.drives().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Drive& drive = table.drives()[i];  // in letter order
    EXPECT_EQ(drive.letter, cases[i].letter);
    EXPECT_EQ(drive.kind, cases[i].kind) << cases[i].letter;
    EXPECT_EQ(drive.root, cases[i].root) << cases[i].letter;
  }
  EXPECT_EQ(table.Find('s')->subst_target, "/srv/c/data");
  EXPECT_EQ(table.Find('C')->subst_target, "");
  EXPECT_EQ(table.Find('Q'), nullptr);
}

TEST(DriveSpecTest, IgnoresEntriesThatDoNotParse) {
  const std::string refused[] = {
      "C:fixed=/srv",     "CC=fixed:/srv", "1=fixed:/srv", "C=floppy:/srv",
      "C=fixed:relative", "C=fixed:",      "C=/srv",       "",
  };
  for (const std::string& table_text : refused) {
    EXPECT_TRUE(ParseDriveSpec(table_text).drives().empty()) << table_text;
  }
  // A letter given twice keeps its first entry.
  const DriveTable table = ParseDriveSpec("C=fixed:/a;;bad;C=remote:/b");
  ASSERT_EQ(table.drives().size(), 1u);
  EXPECT_EQ(table.drives()[0].root, "/a");
}

TEST(DriveSpecTest, HostPathGoesToTheDeepestRoot) {
  const DriveTable table =
      ParseDriveSpec("C=fixed:/;D=fixed:/srv/d;S=subst:/srv/d/data;T=fixed:/srv/d");
  struct Case {
    std::string host;
    char letter;
    std::string rest;
  };
  const Case cases[] = {
      {"/", 'C', ""},
      {"/etc/passwd", 'C', "etc/passwd"},
      {"/srv/dd", 'C', "srv/dd"},  // whole names only
      {"/srv/d", 'D', ""},         // equal roots: the earlier letter
      {"/srv/d/x", 'D', "x"},
      {"/srv/d/data/f", 'D', "data/f"},  // real drives first
  };
  for (const Case& c : cases) {
    std::string_view rest;
    const Drive* drive = table.DriveOfHostPath(c.host, &rest);
    ASSERT_NE(drive, nullptr) << c.host;
    EXPECT_EQ(drive->letter, c.letter) << c.host;
    EXPECT_EQ(rest, c.rest) << c.host;
  }
  std::string_view rest;
  const DriveTable only_subst = ParseDriveSpec("D=fixed:/srv/d;S=subst:/srv/s");
  EXPECT_EQ(only_subst.DriveOfHostPath("/srv/s/f", &rest)->letter, 'S');
  EXPECT_EQ(rest, "f");
  EXPECT_EQ(only_subst.RealDriveOfHostPath("/srv/s/f", &rest), nullptr);
  EXPECT_EQ(ParseDriveSpec("D=fixed:/srv").DriveOfHostPath("/etc", &rest), nullptr);
}

// A mount table as the kernel shows it, with a fake sysfs that marks the
// disk behind 8:16 removable.
TEST(MountTableTest, ClassifiesMounts) {
  TempDir dir;
  dir.WriteFile("sys/devices/sdb/removable", "1\n");
  dir.WriteFile("sys/devices/sdb/sdb1/partition", "1\n");
  dir.WriteFile("sys/devices/sda/removable", "0\n");
  std::filesystem::create_directories(dir.path() / "sys/dev/block");
  std::filesystem::create_directory_symlink(dir.path() / "sys/devices/sdb/sdb1",
                                            dir.path() / "sys/dev/block/8:17");
  std::filesystem::create_directory_symlink(dir.path() / "sys/devices/sda",
                                            dir.path() / "sys/dev/block/8:0");
  dir.WriteFile("mountinfo",
                "20 1 0:20 / /proc rw - proc proc rw\n"
                "21 1 0:21 / /sys rw - sysfs sysfs rw\n"
                "22 21 0:22 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
                "25 1 8:0 / / rw - ext4 /dev/sda rw\n"
                "26 25 0:23 / /run rw - tmpfs tmpfs rw\n"
                "27 25 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                "28 25 0:40 / /mnt/share rw - nfs4 server:/share rw\n"
                "29 25 8:0 /home/u/data /mnt/data rw - ext4 /dev/sda rw\n"
                "30 25 7:1 / /media/cd ro - iso9660 /dev/sr0 ro\n"
                "31 25 0:50 / /var/lib/docker/x rw - overlay overlay rw\n"
                "32 25 8:48 /volumes/v /srv/vol rw - xfs /dev/sdd rw\n"
                "33 25 8:64 / /mnt/first rw - ext4 /dev/sde rw\n"
                "34 25 8:80 / /mnt/first rw - ext4 /dev/sdf rw\n");
  const DriveTable table = DriveTableFromMountInfo(dir.host("mountinfo"), dir.host("sys"));
  struct Case {
    char letter;
    std::string root;
    DriveKind kind;
    std::string subst_target;
  };
  const Case cases[] = {
      {'C', "/", DriveKind::kFixed, ""},
      {'D', "/run", DriveKind::kRamdisk, ""},
      {'E', "/media/usb", DriveKind::kRemovable, ""},
      {'F', "/mnt/share", DriveKind::kRemote, ""},
      {'G', "/mnt/data", DriveKind::kSubst, "/home/u/data"},
      {'H', "/media/cd", DriveKind::kCdrom, ""},
      {'I', "/var/lib/docker/x", DriveKind::kFixed, ""},
      // A bind mount no other drive reaches is a drive of its own.
      {'J', "/srv/vol", DriveKind::kFixed, ""},
      // Mounted over: only the last mount counts.
      {'K', "/mnt/first", DriveKind::kFixed, ""},
  };
  ASSERT_EQ(table.drives().size(), std::size(cases));
  for (const Case& c : cases) {
    const Drive* drive = table.Find(c.letter);
    ASSERT_NE(drive, nullptr) << c.letter;
    EXPECT_EQ(drive->root, c.root) << c.letter;
    EXPECT_EQ(drive->kind, c.kind) << c.letter;
    EXPECT_EQ(drive->subst_target, c.subst_target) << c.letter;
  }
  EXPECT_EQ(table.Find('K')->device, "/dev/sdf");
}

TEST(MountTableTest, MachineTableHasRootAsC) {
  const DriveTable table = DriveTableFromMountInfo("/proc/self/mountinfo", "/sys");
  const Drive* c = table.Find('C');
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->root, "/");
  for (const Drive& drive : table.drives()) {
    EXPECT_NE(drive.root, "/proc") << drive.letter;
    EXPECT_NE(drive.root, "/sys") << drive.letter;
  }
}

}  // namespace
}  // namespace tef::platform
