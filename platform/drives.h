// The drive letters of the machine: which host folder each letter stands
// for and what kind of drive it is.
//
// The table is built once, on first use: from the environment variable
// TEF_DRIVES when it is set (it is then the whole table), otherwise from the
// mount table. TEF_DRIVES holds entries "L=type:/host/folder" separated by
// ";", for example
//
//   C=fixed:/srv/c;D=removable:/media/usb;S=subst:/srv/c/data
//
// with the types fixed, removable, remote, cdrom, ramdisk and subst. An
// entry that does not parse (no letter, unknown type, a folder not starting
// with "/") and a second entry for a letter are ignored.
//
// From the mount table: "/" is C:, every other mounted filesystem takes the
// next free letter from D: in mount order (up to Z:). tmpfs and ramfs are
// RAM disks; network filesystems are remote; iso9660, udf and read-only
// image filesystems (squashfs, erofs) are optical drives; a block device
// whose sysfs entry says "removable" is removable; pseudo filesystems (proc,
// sysfs, cgroup, devpts, ...), mounts inside them (/dev/shm, /sys/fs/cgroup)
// and mounts of single files are no drives; the rest (ext4, xfs, btrfs,
// overlay, ...) is fixed. A mount whose folder is already reached through a lettered
// drive (a bind mount of a sub-folder, a second mount of one filesystem) is
// a substituted drive standing for that folder. A bind mount whose
// filesystem has no lettered mount covering it is a drive of its own, since
// nothing else would reach its files. When a folder is mounted over, only
// the last mount there counts.
//
// A drive of the mount table may hold the scratch folder (holds_scratch)
// only when its file system lies on a block device and root mounted it,
// since what unpacking writes there is read back and installed. On a block
// device: the device number the mount shows is one sysfs knows under
// dev/block, or its source is a device node of such a block device (btrfs
// shows an anonymous number for each subvolume, and its source names the
// disk). Mounted by root: every mount of a kernel file system is, as only
// root may make one in this mount namespace; a FUSE file system (fuse,
// fuseblk, fuse.*) counts only when its user_id= option is 0, as a user's
// mount serves whatever its program chooses, owners and bytes alike. An
// overlay is taken as root's too (only root mounts one, over folders of its
// choosing: a container's "/" is one). tmpfs, network file systems and
// file systems on no block device (zfs datasets among them) hold no
// scratch folder. Every drive of TEF_DRIVES may: that table is the
// administrator's own.
#ifndef TEF_PLATFORM_DRIVES_H_
#define TEF_PLATFORM_DRIVES_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tef::platform {

enum class DriveKind { kFixed, kRemovable, kRemote, kCdrom, kRamdisk, kSubst };

struct Drive {
  char letter = 0;  // 'A'..'Z'
  DriveKind kind = DriveKind::kFixed;
  // Host folder that "X:\" maps to (UTF-8, absolute, no trailing "/" except
  // for "/" itself).
  std::string root;
  // For a substituted drive: the same folder as reached through the drive it
  // lies on (equal to root when the table came from TEF_DRIVES).
  std::string subst_target;
  // The host's name for what is mounted there: the mount source (such as
  // "/dev/sda1"), or the folder for a TEF_DRIVES entry.
  std::string device;
  // Whether unpacking may put its scratch folder on this drive (above).
  bool holds_scratch = true;
};

class DriveTable {
 public:
  DriveTable() = default;
  // Drives in letter order; letters must be unique.
  explicit DriveTable(std::vector<Drive> drives);

  const std::vector<Drive>& drives() const { return drives_; }
  // Null when the letter (either case) has no drive.
  const Drive* Find(char letter) const;

  // The drive holding a host path (absolute, without "." or ".." parts):
  // among the real drives whose root is a whole-name prefix of it, the one
  // with the longest root (the earlier letter on equal roots); only when no
  // real drive holds it, a substituted one chosen the same way. So a folder
  // is named through the drive it really lies on, as a substituted drive's
  // target is. *rest receives the part after the root, without a leading
  // "/". Null when no root holds the path.
  const Drive* DriveOfHostPath(std::string_view host_path, std::string_view* rest) const;
  // As DriveOfHostPath, among real drives only.
  const Drive* RealDriveOfHostPath(std::string_view host_path, std::string_view* rest) const;

 private:
  const Drive* Lookup(std::string_view host_path, std::string_view* rest, bool subst) const;

  std::vector<Drive> drives_;
};

// Whether host_path lies in the folder root (whole names; both absolute and
// lexically normal). *rest receives the part below root, without a leading
// "/".
bool RootHolds(std::string_view root, std::string_view host_path, std::string_view* rest);

// Parses a TEF_DRIVES text.
DriveTable ParseDriveSpec(std::string_view table_text);

// Reads a mount table in /proc/self/mountinfo form. sys_root is where the
// sysfs tree is ("/sys"); tests pass a fake one.
DriveTable DriveTableFromMountInfo(const std::string& mountinfo_path, const std::string& sys_root);

// The process's drive table, built on first use.
std::shared_ptr<const DriveTable> Drives();
// Builds the table again from the current environment (tests change
// TEF_DRIVES between cases).
void ReloadDrives();

}  // namespace tef::platform

#endif  // TEF_PLATFORM_DRIVES_H_
