// The drive table of a machine without TEF_DRIVES: its mount table
// (platform/mountinfo.h).
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "platform/mountinfo.h"

namespace tef::platform {
namespace {

constexpr std::string_view kRamTypes[] = {"tmpfs", "ramfs"};
constexpr std::string_view kOpticalTypes[] = {"iso9660", "udf", "squashfs", "erofs"};
// Network file systems; with every type that begins "nfs" or "9p".
constexpr std::string_view kRemoteTypes[] = {
    "cifs",        "smb3",      "smbfs",          "afs",        "ncpfs",       "glusterfs",
    "fuse.sshfs",  "sshfs",     "fuse.curlftpfs", "davfs",      "fuse.davfs2", "fuse.rclone",
    "fuse.s3fs",   "lustre"};
constexpr std::string_view kRemotePrefixes[] = {"nfs", "9p"};
// The kernel's and the desktop's plumbing: no drives, nor is anything
// mounted inside them.
constexpr std::string_view kPseudoTypes[] = {
    "anon_inodefs",    "apparmorfs",          "autofs",          "bdev",
    "binder",          "binfmt_misc",         "bpf",             "cgroup",
    "cgroup2",         "configfs",            "cpuset",          "debugfs",
    "devfs",           "devpts",              "devtmpfs",        "dlmfs",
    "dmabuf",          "drm",                 "efivarfs",        "fuse",
    "fuse.archivemount", "fuse.avfsd",        "fuse.dumpfs",     "fuse.encfs",
    "fuse.gvfs-fuse-daemon", "fuse.gvfsd-fuse", "fuse.lxcfs",    "fuse.rofiles-fuse",
    "fuse.vmware-vmblock", "fuse.xwmfs",      "fusectl",         "hugetlbfs",
    "ipathfs",         "mqueue",              "none",            "nsfs",
    "pipefs",          "proc",                "pstore",          "resctrl",
    "rootfs",          "rpc_pipefs",          "securityfs",      "selinuxfs",
    "smackfs",         "sockfs",              "spufs",           "sysfs",
    "tracefs",         "vboxsf",              "virtiofs"};

template <std::size_t N>
bool OneOf(std::string_view type, const std::string_view (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

bool IsRemote(std::string_view type) {
  return OneOf(type, kRemoteTypes) ||
         std::any_of(std::begin(kRemotePrefixes), std::end(kRemotePrefixes),
                     [type](std::string_view prefix) { return type.starts_with(prefix); });
}

// A FUSE file system mounted by someone other than root: its files are
// whatever that user's program serves, owners and bytes alike.
bool IsUserFuse(const MountInfo& mount) {
  const std::string_view type = mount.fs_type;
  if (type != "fuse" && type != "fuseblk" && !type.starts_with("fuse.")) return false;
  return OptionValue(mount.super_options, "user_id") != "0";
}

// A mounted filesystem that may get a letter.
struct Mount {
  std::string target;   // where it is mounted
  std::string fs_root;  // the folder of its filesystem mounted there
  std::string source;
  dev_t devno = 0;
  DriveKind kind = DriveKind::kFixed;
  bool holds_scratch = false;
};

// The sysfs folder of the block device devno; empty when sysfs knows no
// such block device.
std::optional<std::filesystem::path> BlockDeviceFolder(dev_t devno, const std::string& sys_root) {
  if (devno == 0) return std::nullopt;
  std::error_code ec;
  std::filesystem::path device = std::filesystem::canonical(
      sys_root + "/dev/block/" + std::to_string(major(devno)) + ":" + std::to_string(minor(devno)),
      ec);
  if (ec) return std::nullopt;
  return device;
}

// The block device the mount's files lie on: the device number it shows,
// when that is a block device; else the device its source names (btrfs
// shows an anonymous number of its own for every subvolume). Empty for a
// file system on no block device (tmpfs, overlay, FUSE, NFS...).
std::optional<dev_t> BackingDevice(const MountInfo& mount, const std::string& sys_root) {
  const dev_t shown = makedev(mount.major, mount.minor);
  if (mount.major != 0 && BlockDeviceFolder(shown, sys_root)) return shown;
  struct stat st;
  if (mount.source.starts_with("/") && stat(mount.source.c_str(), &st) == 0 &&
      S_ISBLK(st.st_mode) && BlockDeviceFolder(st.st_rdev, sys_root)) {
    return st.st_rdev;
  }
  return std::nullopt;
}

bool IsRemovableBlockDevice(std::optional<dev_t> devno, const std::string& sys_root) {
  std::optional<std::filesystem::path> device;
  if (devno) device = BlockDeviceFolder(*devno, sys_root);
  if (!device) return false;
  std::error_code ec;
  // A partition's flag is kept by the disk it belongs to.
  if (std::filesystem::exists(*device / "partition", ec)) device = device->parent_path();
  std::ifstream flag(*device / "removable");
  char value = 0;
  return flag.get(value) && value == '1';
}

std::optional<DriveKind> Classify(const MountInfo& mount, std::optional<dev_t> backing,
                                  const std::string& sys_root) {
  const std::string_view type = mount.fs_type;
  if (OneOf(type, kRamTypes)) return DriveKind::kRamdisk;
  if (IsRemote(type)) return DriveKind::kRemote;
  if (OneOf(type, kPseudoTypes)) return std::nullopt;
  if (OneOf(type, kOpticalTypes)) return DriveKind::kCdrom;
  if (IsRemovableBlockDevice(backing, sys_root)) return DriveKind::kRemovable;
  return DriveKind::kFixed;
}

std::vector<Mount> ReadMounts(const std::string& mountinfo_path, const std::string& sys_root) {
  std::vector<Mount> mounts;
  std::vector<std::string> pseudo_targets;
  for (const MountInfo& info : ReadMountInfo(mountinfo_path)) {
    const std::string& target = info.mount_point;
    // A file mounted over a file (as containers do with /etc/hosts) is no
    // drive; a folder that cannot be examined is taken on trust.
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) continue;
    // Mounts inside the system's own pseudo filesystems (/dev/shm,
    // /sys/fs/cgroup, ...) are plumbing, not drives.
    const bool in_pseudo =
        std::any_of(pseudo_targets.begin(), pseudo_targets.end(), [&target](const std::string& p) {
          std::string_view below;
          return RootHolds(p, target, &below);
        });
    const std::optional<dev_t> backing = BackingDevice(info, sys_root);
    const std::optional<DriveKind> kind =
        in_pseudo ? std::nullopt : Classify(info, backing, sys_root);
    if (!kind && !in_pseudo && target != "/") pseudo_targets.push_back(target);
    // Only the last mount on a folder is visible there.
    std::erase_if(mounts, [&target](const Mount& m) { return m.target == target; });
    if (!kind) continue;
    // Only root can mount an overlay, over folders of file systems it
    // chose: a container's "/" is one.
    const bool holds_scratch =
        !IsUserFuse(info) && (backing.has_value() || info.fs_type == "overlay");
    mounts.push_back(Mount{target, info.root, info.source, makedev(info.major, info.minor), *kind,
                           holds_scratch});
  }
  return mounts;
}

std::string Join(const std::string& folder, std::string_view rest) {
  if (rest.empty()) return folder;
  return folder == "/" ? "/" + std::string(rest) : folder + "/" + std::string(rest);
}

// The host folder through which an already lettered, real drive reaches the
// files of this mount, or nothing.
std::optional<std::string> ReachedThrough(const Mount& mount, const std::vector<Mount>& lettered) {
  for (const Mount& other : lettered) {
    std::string_view rest;
    if (other.devno == mount.devno && RootHolds(other.fs_root, mount.fs_root, &rest)) {
      return Join(other.target, rest);
    }
  }
  return std::nullopt;
}

Drive MakeDrive(char letter, const Mount& mount) {
  Drive drive;
  drive.letter = letter;
  drive.kind = mount.kind;
  drive.root = mount.target;
  drive.device = mount.source;
  drive.holds_scratch = mount.holds_scratch;
  return drive;
}

}  // namespace

DriveTable DriveTableFromMountInfo(const std::string& mountinfo_path, const std::string& sys_root) {
  std::vector<Mount> mounts = ReadMounts(mountinfo_path, sys_root);
  // "/" comes first whatever its place in the table, so it is C: and the
  // other mounts can be recognised as parts of it.
  std::stable_partition(mounts.begin(), mounts.end(),
                        [](const Mount& m) { return m.target == "/"; });
  std::vector<Drive> drives;
  std::vector<Mount> lettered;  // real drives, for recognising substitutes
  char next = 'D';
  for (const Mount& mount : mounts) {
    const bool is_root = mount.target == "/";
    const char letter = is_root ? 'C' : next;
    if (letter > 'Z') break;
    if (!is_root) ++next;
    Drive drive = MakeDrive(letter, mount);
    if (std::optional<std::string> target = ReachedThrough(mount, lettered)) {
      drive.kind = DriveKind::kSubst;
      drive.subst_target = *target;
    } else {
      lettered.push_back(mount);
    }
    drives.push_back(std::move(drive));
  }
  return DriveTable(std::move(drives));
}

}  // namespace tef::platform
