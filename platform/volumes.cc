/*
 * Implements Volumes over the drive table and the host's filesystems, and holds which Volumes the
 * process uses. Each HostVolumes method looks the letter up in the table from Drives(), keeping
 * the shared_ptr in a local where it holds a Drive pointer, then asks the host through stat,
 * statvfs or access. A substituted drive is typed and named through the real drive its target lies
 * on. CurrentVolumes reads an atomic pointer a test may set with SetVolumes and falls back to the
 * static HostVolumes.
 */
#include "platform/volumes.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/path.h"

namespace tef::platform {
namespace {

// kSubst gives kDriveFixed here, matching the rule that a substituted drive on no real drive
// counts as fixed.
unsigned TypeOfKind(DriveKind kind) {
  switch (kind) {
    case DriveKind::kFixed:
      return kDriveFixed;
    case DriveKind::kRemovable:
      return kDriveRemovable;
    case DriveKind::kRemote:
      return kDriveRemote;
    case DriveKind::kCdrom:
      return kDriveCdrom;
    case DriveKind::kRamdisk:
      return kDriveRamdisk;
    case DriveKind::kSubst:
      break;
  }
  return kDriveFixed;
}

// The device test keeps the folder on the drive's own filesystem; access checks the real user's
// right to create entries and enter.
bool IsUsableFolder(const std::string& host, dev_t device) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device &&
         access(host.c_str(), W_OK | X_OK) == 0;
}

// A non-empty HOME wins; otherwise the real user's passwd entry, and empty when neither gives a
// folder.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

class HostVolumes : public Volumes {
 public:
  std::uint32_t LogicalDrives() override {
    std::uint32_t mask = 0;
    // The bit is the letter's distance from 'A': drive C sets bit 2, value 4.
    for (const Drive& drive : Drives()->drives()) mask |= 1u << (drive.letter - 'A');
    return mask;
  }

  unsigned DriveType(char letter) override {
    const std::shared_ptr<const DriveTable> drives = Drives();
    const Drive* drive = drives->Find(letter);
    struct stat st;
    // Both an unknown letter and a root that is not a folder now give kDriveNoRootDir.
    if (drive == nullptr || stat(drive->root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return kDriveNoRootDir;
    }
    if (drive->kind != DriveKind::kSubst) return TypeOfKind(drive->kind);
    std::string_view rest;
    const Drive* host = drives->RealDriveOfHostPath(drive->subst_target, &rest);
    return host != nullptr ? TypeOfKind(host->kind) : kDriveFixed;
  }

  std::uint64_t FreeBytesAvailable(char letter) override {
    const std::shared_ptr<const DriveTable> drives = Drives();
    const Drive* drive = drives->Find(letter);
    if (drive == nullptr) {
      errno = ENOENT;
      return 0;
    }
    struct statvfs vfs;
    // ScratchRoot goes first, so a drive with no scratch root reports 0; f_bavail counts blocks
    // free to unprivileged users, and 1000 of them at f_frsize 4096 give 4,096,000 bytes.
    if (ScratchRoot(letter).empty() || statvfs(drive->root.c_str(), &vfs) != 0) return 0;
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }

  std::string DeviceName(char letter) override {
    const std::shared_ptr<const DriveTable> drives = Drives();
    const Drive* drive = drives->Find(letter);
    if (drive == nullptr) {
      errno = ENOENT;
      return "";
    }
    std::string text;
    if (drive->kind != DriveKind::kSubst) {
      Utf8ToCp1251(drive->device, &text);
      return "\\Device\\" + text;
    }
    std::string_view rest;
    const Drive* host = drives->RealDriveOfHostPath(drive->subst_target, &rest);
    // The target is written as a program path on the host drive's letter when it can be.
    if (host == nullptr || !ToProgramPathOn(host->letter, drive->subst_target, &text)) {
      // The target lies on no real drive: name it by its host path.
      Utf8ToCp1251(drive->subst_target, &text);
    }
    return "\\??\\" + text;
  }

  std::string ScratchRoot(char letter) override {
    const std::shared_ptr<const DriveTable> drives = Drives();
    const Drive* drive = drives->Find(letter);
    // An existing drive barred from scratch fails with EPERM before any filesystem check.
    if (drive != nullptr && !drive->holds_scratch) {
      errno = EPERM;
      return "";
    }
    struct stat root_stat;
    if (drive == nullptr || stat(drive->root.c_str(), &root_stat) != 0) return "";
    // For letter D this is "D:\".
    const std::string root_text{drive->letter, ':', '\\'};
    if (IsUsableFolder(drive->root, root_stat.st_dev)) return root_text;
    for (const std::string& candidate : {HomeFolder(), TempFolder()}) {
      std::error_code ec;
      // canonical resolves links, so the device compared is that of the real folder; a candidate
      // that does not resolve or lies on another filesystem is passed over.
      const std::string host = std::filesystem::canonical(candidate, ec).string();
      std::string text;
      if (ec || !IsUsableFolder(host, root_stat.st_dev)) continue;
      // A path under this drive's letter is preferred, else any program path that reaches the
      // folder.
      if (ToProgramPathOn(drive->letter, host, &text) || ToProgramPath(host, &text)) {
        if (text.back() != '\\') text.push_back('\\');
        return text;
      }
    }
    errno = EACCES;
    return "";
  }
};

HostVolumes host_volumes;
// Null means the default host_volumes is in use.
std::atomic<Volumes*> installed{nullptr};

}  // namespace

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : kSystemTempFolder;
}

Volumes& CurrentVolumes() {
  Volumes* volumes = installed.load();
  return volumes != nullptr ? *volumes : host_volumes;
}

// Returns the previous instance, null when the default was in use, so a test can put it back.
Volumes* SetVolumes(Volumes* volumes) { return installed.exchange(volumes); }

}  // namespace tef::platform
