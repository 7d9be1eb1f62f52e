/*
 * Checks how drive letters are assigned to host folders from two sources: an administrator's text
 * spec parsed by ParseDriveSpec, and the kernel's mountinfo read with a sysfs folder by
 * DriveTableFromMountInfo. Both yield a DriveTable of Drives in letter order, each with a kind,
 * host root, subst target and holds_scratch flag; Find looks a drive up by letter and
 * DriveOfHostPath maps a host path back onto a drive. Mount-table tests build a fake mountinfo and
 * sysfs in a TempDir, where sys/dev/block/MAJ:MIN links to a device folder whose removable file
 * decides the kind.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>

#include "platform/mountinfo.h"
#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

using tef::testing::TempDir;

TEST(DriveSpecTest, ParsesEveryKind) {
  // Entries are letter=kind:root separated by ';' in any order; the lower-case r is stored as 'R'
  // and the trailing slash of /srv/c/ is dropped.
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
  // Find ignores case; only the subst drive has a subst_target, equal to its root.
  EXPECT_EQ(table.Find('s')->subst_target, "/srv/c/data");
  EXPECT_EQ(table.Find('C')->subst_target, "");
  EXPECT_EQ(table.Find('Q'), nullptr);
}

TEST(DriveSpecTest, IgnoresEntriesThatDoNotParse) {
  // Each is refused for one reason: wrong separators, a two-letter or digit name, an unknown kind,
  // a relative or empty root, no kind, or nothing at all.
  const std::string refused[] = {
      "C:fixed=/srv",     "CC=fixed:/srv", "1=fixed:/srv", "C=floppy:/srv",
      "C=fixed:relative", "C=fixed:",      "C=/srv",       "",
  };
  for (const std::string& table_text : refused) {
    EXPECT_TRUE(ParseDriveSpec(table_text).drives().empty()) << table_text;
  }
  // A letter given twice keeps its first entry.
  const DriveTable table = ParseDriveSpec("C=fixed:/a;;bad;C=remote:/b");
  // The empty and unparsable entries between the two C entries are skipped without losing the
  // rest.
  ASSERT_EQ(table.drives().size(), 1u);
  EXPECT_EQ(table.drives()[0].root, "/a");
}

TEST(DriveSpecTest, HostPathGoesToTheDeepestRoot) {
  // C at / catches every path, D and T share a root, and S, a subst, lies deeper inside D.
  const DriveTable table =
      ParseDriveSpec("C=fixed:/;D=fixed:/srv/d;S=subst:/srv/d/data;T=fixed:/srv/d");
  struct Case {
    std::string host;
    char letter;
    std::string rest;
  };
  // The longest root that matches whole path components wins; rest is the path below it with no
  // leading slash, empty when the path is the root itself.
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
  // A subst is chosen only when no real drive holds the path; RealDriveOfHostPath never returns
  // it, and a path under no root gives nullptr.
  EXPECT_EQ(only_subst.DriveOfHostPath("/srv/s/f", &rest)->letter, 'S');
  EXPECT_EQ(rest, "f");
  EXPECT_EQ(only_subst.RealDriveOfHostPath("/srv/s/f", &rest), nullptr);
  EXPECT_EQ(ParseDriveSpec("D=fixed:/srv").DriveOfHostPath("/etc", &rest), nullptr);
}

// A mount table as the kernel shows it, with a fake sysfs that marks the
// disk behind 8:16 removable.
TEST(MountTableTest, ClassifiesMounts) {
  // The removable flag is on the disk sdb while the mount names its partition 8:17, so drive E is
  // removable only if the parent disk's file is read.
  TempDir dir;
  dir.WriteFile("sys/devices/sdb/removable", "1\n");
  dir.WriteFile("sys/devices/sdb/sdb1/partition", "1\n");
  dir.WriteFile("sys/devices/sda/removable", "0\n");
  std::filesystem::create_directories(dir.path() / "sys/dev/block");
  std::filesystem::create_directory_symlink(dir.path() / "sys/devices/sdb/sdb1",
                                            dir.path() / "sys/dev/block/8:17");
  std::filesystem::create_directory_symlink(dir.path() / "sys/devices/sda",
                                            dir.path() / "sys/dev/block/8:0");
  // Each line holds id, parent, major:minor, the root within the file system, mount point and
  // options, then after "-" the type, source and super options.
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
  // Letters are given from C in table order; /proc, /sys and /sys/fs/cgroup become no drive.
  const DriveTable table = DriveTableFromMountInfo(dir.host("mountinfo"), dir.host("sys"));
  struct Case {
    char letter;
    std::string root;
    DriveKind kind;
    std::string subst_target;
  };
  // tmpfs is a ramdisk, nfs4 remote and iso9660 a cdrom; /home/u/data of 8:0, a device C already
  // shows whole, becomes a subst whose target is that folder.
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
  // The second mount at /mnt/first replaced the first, so drive K's device is /dev/sdf.
  EXPECT_EQ(table.Find('K')->device, "/dev/sdf");
}

// Only a file system on a block device that root mounted may hold the
// scratch folder, whatever its type: what unpacking writes there is read
// back and installed.
TEST(MountTableTest, OnlyRootMountedBlockDevicesHoldTheScratchFolder) {
  TempDir dir;
  // Only 8:0 and 259:3 get sysfs links below, so 8:48 is a number sysfs does not know as a block
  // device.
  std::filesystem::create_directories(dir.path() / "sys/devices/sda");
  std::filesystem::create_directories(dir.path() / "sys/devices/nvme");
  std::filesystem::create_directories(dir.path() / "sys/dev/block");
  std::filesystem::create_directory_symlink(dir.path() / "sys/devices/sda",
                                            dir.path() / "sys/dev/block/8:0");
  std::filesystem::create_directory_symlink(dir.path() / "sys/devices/nvme",
                                            dir.path() / "sys/dev/block/259:3");
  // A btrfs subvolume shows an anonymous number; its source names the disk.
  if (mknod(dir.host("nvme0n1p3").c_str(), S_IFBLK | 0600, makedev(259, 3)) != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  const std::string disk = dir.host("nvme0n1p3");
  const struct {
    const char* line;
    DriveKind kind;
    bool holds_scratch;
  } cases[] = {
      {"1 0 8:0 / / rw - ext4 /dev/sda rw", DriveKind::kFixed, true},
      {"2 1 0:52 /@home /home rw - btrfs DISK rw,subvol=/@home", DriveKind::kFixed, true},
      {"3 1 0:53 / /srv/b rw - btrfs /dev/no-such-disk rw", DriveKind::kFixed, false},
      // A device number sysfs does not know as a block device.
      {"4 1 8:48 / /srv/x rw - xfs /dev/sdd rw", DriveKind::kFixed, false},
      // FUSE mounted by a user, whatever the type or the source claims.
      {"5 1 0:60 / /home/h/big rw - fuse.bigfs bigfs rw,user_id=1000,group_id=1000",
       DriveKind::kFixed, false},
      {"6 1 259:3 / /home/h/ntfs rw - fuseblk DISK rw,user_id=1000,group_id=1000",
       DriveKind::kFixed, false},
      {"7 1 0:61 / /home/h/ssh rw - fuse.sshfs h@host:/ rw,user_id=1000,group_id=1000",
       DriveKind::kRemote, false},
      {"8 1 0:62 / /srv/noid rw - fuse.x DISK rw", DriveKind::kFixed, false},
      // ntfs-3g as root on a disk.
      {"9 1 0:70 / /mnt/win rw - fuseblk DISK rw,user_id=0,group_id=0", DriveKind::kFixed, true},
      // A FUSE file system of root's on no disk.
      {"10 1 0:63 / /mnt/r rw - fuse.rootfs r rw,user_id=0,group_id=0", DriveKind::kFixed,
       false},
      {"11 1 0:64 / /var/lib/c rw - overlay overlay rw,lowerdir=/a,upperdir=/b,workdir=/c",
       DriveKind::kFixed, true},
      {"12 1 0:65 / /mnt/nfs rw - nfs4 srv:/x rw", DriveKind::kRemote, false},
      {"13 1 0:66 / /mnt/ram rw - tmpfs tmpfs rw", DriveKind::kRamdisk, false},
      {"14 1 0:67 / /tank rw - zfs tank rw", DriveKind::kFixed, false},
  };
  std::string table_text;
  for (const auto& c : cases) {
    std::string line = c.line;
    // Each DISK in a line is replaced by the path of the device node made above.
    if (const std::size_t at = line.find("DISK"); at != std::string::npos) {
      line.replace(at, 4, disk);
    }
    table_text += line + "\n";
  }
  dir.WriteFile("mountinfo", table_text);
  // By these rows a source that is a known block device qualifies even under an anonymous btrfs
  // number, FUSE qualifies only as fuseblk with user_id=0 on such a device, overlay qualifies, and
  // nfs4, tmpfs and zfs do not.
  const DriveTable table = DriveTableFromMountInfo(dir.host("mountinfo"), dir.host("sys"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Drives are matched by mount point rather than by letter, so the check does not depend on the
    // order letters were given in.
    const std::string mount_point = ParseMountInfoLine(c.line)->mount_point;
    const Drive* drive = nullptr;
    for (const Drive& each : table.drives()) {
      if (each.root == mount_point) drive = &each;
    }
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->kind, c.kind);
    EXPECT_EQ(drive->holds_scratch, c.holds_scratch);
  }
  // The administrator's own table is believed.
  EXPECT_TRUE(ParseDriveSpec("C=fixed:/srv/c").Find('C')->holds_scratch);
}

TEST(MountTableTest, MachineTableHasRootAsC) {
  // Runs against the live machine: whatever is mounted, / must be drive C and the pseudo file
  // systems /proc and /sys never become drives.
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
