// Lines of /proc/self/mountinfo as kernels write them, and lines that break
// the form.
#include "platform/mountinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tef::platform {
namespace {

// Each expected MountInfo is filled by position in braces, so its members must keep the order the
// values assume: ids, device numbers, root, mount point, options, optional fields, fs type,
// source, super options. Octal escapes decode to single bytes, for example \040 is 32, a space,
// \011 is a tab and \134 is a backslash. The nsfs case shows that the root field need not start
// with '/', unlike the mount point.
TEST(MountInfoTest, ReadsTheFieldsOfRealLines) {
  const struct {
    const char* line;
    MountInfo expected;
  } cases[] = {
      {"25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro",
       {25,
        1,
        8,
        2,
        "/",
        "/",
        "rw,relatime",
        {"shared:1"},
        "ext4",
        "/dev/sda2",
        "rw,errors=remount-ro"}},
      // Escaped space, tab and backslash; no optional fields.
      {"31 25 8:17 / /media/u/My\\040Disk\\011x\\134y rw,nosuid - vfat /dev/sdb1 rw,uid=1000",
       {31,
        25,
        8,
        17,
        "/",
        "/media/u/My Disk\tx\\y",
        "rw,nosuid",
        {},
        "vfat",
        "/dev/sdb1",
        "rw,uid=1000"}},
      // A bind mount of a sub-folder, peer and slave at once.
      {"40 25 8:2 /home/u/data /srv/data rw shared:5 master:2 - ext4 /dev/sda2 rw",
       {40,
        25,
        8,
        2,
        "/home/u/data",
        "/srv/data",
        "rw",
        {"shared:5", "master:2"},
        "ext4",
        "/dev/sda2",
        "rw"}},
      {"41 25 0:45 / /home/u/remote rw,nosuid,nodev shared:30 - fuse.sshfs u@host:/ "
       "rw,user_id=1000,group_id=1000,allow_other",
       {41,
        25,
        0,
        45,
        "/",
        "/home/u/remote",
        "rw,nosuid,nodev",
        {"shared:30"},
        "fuse.sshfs",
        "u@host:/",
        "rw,user_id=1000,group_id=1000,allow_other"}},
      {"1520 1480 0:120 / / rw,relatime master:9 - overlay overlay "
       "rw,lowerdir=/var/lib/docker/overlay2/l/A:/var/lib/docker/overlay2/l/B,"
       "upperdir=/var/lib/docker/overlay2/x/diff,workdir=/var/lib/docker/overlay2/x/work",
       {1520,
        1480,
        0,
        120,
        "/",
        "/",
        "rw,relatime",
        {"master:9"},
        "overlay",
        "overlay",
        "rw,lowerdir=/var/lib/docker/overlay2/l/A:/var/lib/docker/overlay2/l/B,"
        "upperdir=/var/lib/docker/overlay2/x/diff,workdir=/var/lib/docker/overlay2/x/work"}},
      {"33 25 0:30 / /proc/sys/fs/binfmt_misc rw,relatime shared:14 - autofs systemd-1 "
       "rw,fd=29,pgrp=1,timeout=0,minproto=5,maxproto=5,direct",
       {33,
        25,
        0,
        30,
        "/",
        "/proc/sys/fs/binfmt_misc",
        "rw,relatime",
        {"shared:14"},
        "autofs",
        "systemd-1",
        "rw,fd=29,pgrp=1,timeout=0,minproto=5,maxproto=5,direct"}},
      // btrfs subvolumes have anonymous device numbers; the source names the disk.
      {"60 25 0:52 /@home /home rw,relatime shared:40 - btrfs /dev/nvme0n1p3 "
       "rw,ssd,space_cache=v2,subvolid=257,subvol=/@home",
       {60,
        25,
        0,
        52,
        "/@home",
        "/home",
        "rw,relatime",
        {"shared:40"},
        "btrfs",
        "/dev/nvme0n1p3",
        "rw,ssd,space_cache=v2,subvolid=257,subvol=/@home"}},
      {"26 25 0:23 / /run rw,nosuid,nodev,noexec unbindable - tmpfs tmpfs rw,size=1600k,mode=755",
       {26,
        25,
        0,
        23,
        "/",
        "/run",
        "rw,nosuid,nodev,noexec",
        {"unbindable"},
        "tmpfs",
        "tmpfs",
        "rw,size=1600k,mode=755"}},
      {"70 25 0:60 / /mnt/nfs rw,relatime shared:50 propagate_from:3 - nfs4 srv:/export "
       "rw,vers=4.2,addr=10.0.0.2",
       {70,
        25,
        0,
        60,
        "/",
        "/mnt/nfs",
        "rw,relatime",
        {"shared:50", "propagate_from:3"},
        "nfs4",
        "srv:/export",
        "rw,vers=4.2,addr=10.0.0.2"}},
      // The root of an nsfs mount is no path.
      {"80 26 0:4 net:[4026532281] /run/netns/a rw shared:60 - nsfs nsfs rw",
       {80,
        26,
        0,
        4,
        "net:[4026532281]",
        "/run/netns/a",
        "rw",
        {"shared:60"},
        "nsfs",
        "nsfs",
        "rw"}},
  };
  // Each field is compared on its own, so a failure names the field, and SCOPED_TRACE adds the
  // line it came from.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<MountInfo> got = ParseMountInfoLine(c.line);
    // ASSERT returns from the whole test, so a line that fails to parse skips the cases after it.
    ASSERT_TRUE(got.has_value());
    const MountInfo& e = c.expected;
    EXPECT_EQ(got->mount_id, e.mount_id);
    EXPECT_EQ(got->parent_id, e.parent_id);
    EXPECT_EQ(got->major, e.major);
    EXPECT_EQ(got->minor, e.minor);
    EXPECT_EQ(got->root, e.root);
    EXPECT_EQ(got->mount_point, e.mount_point);
    EXPECT_EQ(got->mount_options, e.mount_options);
    EXPECT_EQ(got->optional_fields, e.optional_fields);
    EXPECT_EQ(got->fs_type, e.fs_type);
    EXPECT_EQ(got->source, e.source);
    EXPECT_EQ(got->super_options, e.super_options);
  }
}

// A line is refused unless its fields are split by single spaces, a lone "-" comes before exactly
// three more fields, and nothing trails the last one. Ids must be unsigned and fit in 32 bits:
// 4294967296 is 2^32, one past the largest. The device must be digits, a colon, then digits. The
// mount point must be absolute. An escape needs exactly three octal digits, gives a value from 1
// to 255, and so rules out \000 and \400, which is 256.
TEST(MountInfoTest, RefusesLinesThatBreakTheForm) {
  const char* refused[] = {
      "",
      "25 1 8:2 / / rw",                             // nothing after the options
      "25 1 8:2 / / rw shared:1 ext4 /dev/sda2 rw",  // no separator
      "25 1 8:2 / / rw - ext4 /dev/sda2",            // a field short
      "25 1 8:2 / / rw - ext4 /dev/sda2 rw extra",   // a field over
      "25 1 8:2 / /  rw - ext4 /dev/sda2 rw",        // an empty field
      "25 1 8:2 / / rw - ext4 /dev/sda2 rw ",        // a space at the end
      "x 1 8:2 / / rw - ext4 /dev/sda2 rw",          // ids are numbers
      "-1 1 8:2 / / rw - ext4 /dev/sda2 rw",
      "25 4294967296 8:2 / / rw - ext4 /dev/sda2 rw",  // over 32 bits
      "25 1 8 / / rw - ext4 /dev/sda2 rw",             // no minor
      "25 1 8: / / rw - ext4 /dev/sda2 rw",
      "25 1 :2 / / rw - ext4 /dev/sda2 rw",
      "25 1 8:2x / / rw - ext4 /dev/sda2 rw",
      "25 1 8:2 / mnt rw - ext4 /dev/sda2 rw",     // a relative mount point
      "25 1 8:2 / /a\\04 rw - ext4 /dev/sda2 rw",  // escapes of three octal digits
      "25 1 8:2 / /a\\048x rw - ext4 /dev/sda2 rw",
      "25 1 8:2 / /a\\x20 rw - ext4 /dev/sda2 rw",
      "25 1 8:2 / /a\\ rw - ext4 /dev/sda2 rw",
      "25 1 8:2 / /a\\000b rw - ext4 /dev/sda2 rw",  // no NUL in a name
      "25 1 8:2 / /a\\400 rw - ext4 /dev/sda2 rw",   // beyond a byte
      "25 1 8:2 / / rw - ext4 /dev/sd\\9a2 rw",
  };
  for (const char* line : refused) {
    EXPECT_FALSE(ParseMountInfoLine(line).has_value()) << '"' << line << '"';
  }
  // Nor a NUL byte as it stands, which would cut the name short wherever it
  // is used.
  constexpr char kRawNul[] = "25 1 8:2 / /a\0b rw - ext4 /dev/sda2 rw";
  // The string_view takes the full length less the literal's own terminator, so the embedded NUL
  // reaches the parser. Passing the bare char pointer would end the line at "/a".
  EXPECT_FALSE(ParseMountInfoLine(std::string_view(kRawNul, sizeof kRawNul - 1)).has_value());
}

// ReadMountInfo drops every line that fails to parse and keeps the rest in file order. Here the
// /run line lacks its super options, then come "garbage" and an empty line. A last line without a
// newline is still read, and its \040 decodes to a space.
TEST(MountInfoTest, AFileKeepsItsGoodLinesInOrder) {
  tef::testing::TempDir dir;
  dir.WriteFile("mountinfo",
                "25 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                "26 25 0:23 / /run rw - tmpfs\n"
                "garbage\n"
                "\n"
                "27 25 0:24 / /r\\040un rw - tmpfs tmpfs rw");  // no closing newline
  const std::vector<MountInfo> mounts = ReadMountInfo(dir.host("mountinfo"));
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].mount_point, "/");
  EXPECT_EQ(mounts[1].mount_point, "/r un");
  // A file that cannot be opened yields an empty list, not an error.
  EXPECT_TRUE(ReadMountInfo(dir.host("absent")).empty());
}

// Names match whole comma-separated entries only, so "user" does not find user_id and xuser_id is
// not user_id. A name without '=' gives an empty value, while an absent one gives nullopt. With a
// name given twice, the last value wins.
TEST(MountInfoTest, OptionValues) {
  const struct {
    const char* options;
    const char* name;
    std::optional<std::string> value;
  } cases[] = {
      {"rw,user_id=1000,group_id=1000", "user_id", "1000"},
      {"rw,user_id=1000,group_id=1000", "rw", ""},
      {"rw,user_id=1000", "user", std::nullopt},
      {"rw,xuser_id=0", "user_id", std::nullopt},
      {"user_id=0,user_id=1000", "user_id", "1000"},
      {"", "rw", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OptionValue(c.options, c.name), c.value) << c.options << " " << c.name;
  }
}

}  // namespace
}  // namespace tef::platform
