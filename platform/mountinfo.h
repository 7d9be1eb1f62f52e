// The kernel's table of mounts, as /proc/self/mountinfo shows it (proc(5)):
// one line per mount,
//
//   36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue
//   (1)(2) (3)  (4)   (5)     (6)       (7)   (8) (9)   (10)       (11)
//
// mount id, parent id, major:minor of the file system's device, the folder
// of the file system mounted there, the mount point, the mount's options,
// optional fields ("tag" or "tag:value") ended by "-", the file system type,
// the mount source and the file system's own (super block) options. Fields
// are separated by one space; the kernel writes a space, tab, newline or
// backslash inside a field as a backslash and three octal digits ("\040"),
// which are decoded here.
//
// A line that breaks the form (a missing or empty field, a number that does
// not parse or overflows, no "-", a NUL byte or an escape that is not three
// octal digits or decodes to a NUL, a mount point not starting with "/",
// fields left over) is skipped: nothing read from it is used.
#ifndef TEF_PLATFORM_MOUNTINFO_H_
#define TEF_PLATFORM_MOUNTINFO_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tef::platform {

struct MountInfo {
  std::uint32_t mount_id = 0;
  std::uint32_t parent_id = 0;
  // The device number st_dev shows for files of the mount; major 0 is an
  // anonymous device (tmpfs, overlay, FUSE, NFS, btrfs subvolumes...).
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  // Decoded. root is usually a path ("/", "/home/u/data" for a bind mount
  // of a sub-folder) but need not be one ("net:[4026531840]" for nsfs).
  std::string root;
  std::string mount_point;                   // absolute
  std::string mount_options;                 // "rw,nosuid,relatime"
  std::vector<std::string> optional_fields;  // "shared:1", "master:2", "unbindable"
  std::string fs_type;                       // "ext4", "fuse.sshfs"
  std::string source;                        // "/dev/sda1", "server:/share", "none"
  std::string super_options;                 // "rw,user_id=1000,group_id=1000"
};

// One line (without its newline); empty when it breaks the form.
std::optional<MountInfo> ParseMountInfoLine(std::string_view line);

// Every well-formed line of the file at path, in order; empty when the file
// cannot be read.
std::vector<MountInfo> ReadMountInfo(const std::string& path);

// The value of the option name in a comma-separated option list
// ("rw,user_id=1000"): "" for an option without a value, empty when the
// list lacks it. The last occurrence counts.
std::optional<std::string> OptionValue(std::string_view options, std::string_view name);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_MOUNTINFO_H_
