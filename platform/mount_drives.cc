// The drive table of a machine without TEF_DRIVES: its mount table, read
// with libmount.
#include <libmount.h>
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

namespace tef::platform {
namespace {

constexpr std::string_view kRamTypes[] = {"tmpfs", "ramfs"};
constexpr std::string_view kOpticalTypes[] = {"iso9660", "udf", "squashfs", "erofs"};
// Network filesystems libmount does not know as such.
constexpr std::string_view kRemoteTypes[] = {"sshfs",       "davfs",     "fuse.davfs2",
                                             "fuse.rclone", "fuse.s3fs", "lustre"};
// Real filesystems that libmount counts among its pseudo filesystems.
constexpr std::string_view kRealPseudoTypes[] = {"overlay"};

template <std::size_t N>
bool OneOf(std::string_view type, const std::string_view (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// A mounted filesystem that may get a letter.
struct Mount {
  std::string target;   // where it is mounted
  std::string fs_root;  // the folder of its filesystem mounted there
  std::string source;
  dev_t devno = 0;
  DriveKind kind = DriveKind::kFixed;
};

bool IsRemovableBlockDevice(dev_t devno, const std::string& sys_root) {
  if (devno == 0) return false;
  std::error_code ec;
  std::filesystem::path device = std::filesystem::canonical(
      sys_root + "/dev/block/" + std::to_string(major(devno)) + ":" + std::to_string(minor(devno)),
      ec);
  if (ec) return false;
  // A partition's flag is kept by the disk it belongs to.
  if (std::filesystem::exists(device / "partition", ec)) device = device.parent_path();
  std::ifstream flag(device / "removable");
  char value = 0;
  return flag.get(value) && value == '1';
}

std::optional<DriveKind> Classify(libmnt_fs* fs, const std::string& sys_root) {
  const char* fstype_text = mnt_fs_get_fstype(fs);
  const std::string_view fstype = fstype_text ? fstype_text : "";
  if (OneOf(fstype, kRamTypes)) return DriveKind::kRamdisk;
  if (mnt_fs_is_netfs(fs) || OneOf(fstype, kRemoteTypes)) return DriveKind::kRemote;
  if (mnt_fs_is_swaparea(fs) || (mnt_fs_is_pseudofs(fs) && !OneOf(fstype, kRealPseudoTypes))) {
    return std::nullopt;
  }
  if (OneOf(fstype, kOpticalTypes)) return DriveKind::kCdrom;
  if (IsRemovableBlockDevice(mnt_fs_get_devno(fs), sys_root)) return DriveKind::kRemovable;
  return DriveKind::kFixed;
}

std::vector<Mount> ReadMounts(const std::string& mountinfo_path, const std::string& sys_root) {
  std::vector<Mount> mounts;
  libmnt_table* table = mnt_new_table_from_file(mountinfo_path.c_str());
  if (table == nullptr) return mounts;
  libmnt_iter* iter = mnt_new_iter(MNT_ITER_FORWARD);
  libmnt_fs* fs = nullptr;
  std::vector<std::string> pseudo_targets;
  while (iter != nullptr && mnt_table_next_fs(table, iter, &fs) == 0) {
    const char* target = mnt_fs_get_target(fs);
    if (target == nullptr || target[0] != '/') continue;
    // A file mounted over a file (as containers do with /etc/hosts) is no
    // drive; a folder that cannot be examined is taken on trust.
    struct stat st;
    if (stat(target, &st) == 0 && !S_ISDIR(st.st_mode)) continue;
    // Mounts inside the system's own pseudo filesystems (/dev/shm,
    // /sys/fs/cgroup, ...) are plumbing, not drives.
    const bool in_pseudo =
        std::any_of(pseudo_targets.begin(), pseudo_targets.end(), [target](const std::string& p) {
          std::string_view below;
          return RootHolds(p, target, &below);
        });
    const std::optional<DriveKind> kind = in_pseudo ? std::nullopt : Classify(fs, sys_root);
    if (!kind && !in_pseudo && std::string_view(target) != "/") pseudo_targets.push_back(target);
    // Only the last mount on a folder is visible there.
    std::erase_if(mounts, [target](const Mount& m) { return m.target == target; });
    if (!kind) continue;
    const char* root = mnt_fs_get_root(fs);
    const char* source = mnt_fs_get_source(fs);
    mounts.push_back(
        Mount{target, root ? root : "/", source ? source : "", mnt_fs_get_devno(fs), *kind});
  }
  mnt_free_iter(iter);
  mnt_unref_table(table);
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
