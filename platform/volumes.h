// Volume services by drive letter: which letters exist, their types, free
// space, device names and scratch roots.
//
// The services sit behind an interface so that tests can describe any
// machine (ties in free space, removable and network drives) with a fake
// (tests/support/fake_volumes.h). The default implementation works over the
// drive table (platform/drives.h) and the host's filesystems.
#ifndef TEF_PLATFORM_VOLUMES_H_
#define TEF_PLATFORM_VOLUMES_H_

#include <cstdint>
#include <string>

namespace tef::platform {

// Drive types, numbered as the classic system numbers them.
inline constexpr unsigned kDriveUnknown = 0;
inline constexpr unsigned kDriveNoRootDir = 1;
inline constexpr unsigned kDriveRemovable = 2;
inline constexpr unsigned kDriveFixed = 3;
inline constexpr unsigned kDriveRemote = 4;
inline constexpr unsigned kDriveCdrom = 5;
inline constexpr unsigned kDriveRamdisk = 6;

class Volumes {
 public:
  virtual ~Volumes() = default;

  // Bit i set when drive 'A' + i exists.
  virtual std::uint32_t LogicalDrives() = 0;
  // One of the kDrive... values; kDriveNoRootDir for a letter without a
  // drive. A substituted drive has the type of the drive it lies on (fixed
  // when none holds it).
  virtual unsigned DriveType(char letter) = 0;
  // Bytes the caller may still write on the drive's filesystem; 0 when the
  // drive has no scratch root or cannot be queried (last error set).
  virtual std::uint64_t FreeBytesAvailable(char letter) = 0;
  // The device name behind the letter: "\??\" and the program path of the
  // folder a substituted drive stands for, "\Device\..." for a real drive,
  // empty for a letter without a drive.
  virtual std::string DeviceName(char letter) = 0;
  // A folder on the drive's filesystem where the caller may create the
  // scratch folder, as a program path ending in "\": the drive root when
  // the caller can create a folder there, else the caller's home folder,
  // else the temporary folder ($TMPDIR, else /tmp), the first that lies on
  // the drive's filesystem, is writable and has a program path. Empty when
  // there is none, and for a drive that may hold no scratch folder
  // (Drive::holds_scratch, platform/drives.h: EPERM).
  virtual std::string ScratchRoot(char letter) = 0;
};

inline constexpr char kSystemTempFolder[] = "/tmp";
// The host's folder for temporary files: $TMPDIR, else kSystemTempFolder.
std::string TempFolder();

// The volumes in use: the default implementation unless a test installed
// another.
Volumes& CurrentVolumes();
// Installs volumes (not owned; must outlive its use) and returns the one it
// replaces (null for the default); null restores the default.
Volumes* SetVolumes(Volumes* volumes);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_VOLUMES_H_
