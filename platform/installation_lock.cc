#include "platform/installation_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tef::platform {
namespace {

using Result = InstallationLock::Result;

// A name that changes between our open and our lock each time is another
// run's doing: it counts as busy after these tries.
constexpr int kTries = 4;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Root's lock folder at path, created when missing, into *folder.
Result OpenRootFolder(const std::string& path, Descriptor* folder) {
  const bool created = mkdir(path.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return Result::kFailed;
  *folder = Descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder->valid()) return errno == ELOOP || errno == ENOTDIR ? Result::kUntrusted
                                                                  : Result::kFailed;
  struct stat st;
  if (fstat(folder->get(), &st) != 0) return Result::kFailed;
  // The umask may only have narrowed what mkdir asked for.
  if (created && st.st_uid == 0 && fchmod(folder->get(), 0700) != 0) return Result::kFailed;
  if (st.st_uid != 0 || st.st_gid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EPERM;
    return Result::kUntrusted;
  }
  return Result::kLocked;
}

}  // namespace

InstallationLock& InstallationLock::operator=(InstallationLock&& other) noexcept {
  if (this != &other) {
    Release();
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    file_ = std::move(other.file_);
  }
  return *this;
}

InstallationLock::~InstallationLock() { Release(); }

void InstallationLock::Release() {
  if (!file_.valid()) return;
  const int saved = errno;
  struct stat named;
  struct stat locked;
  if (fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      fstat(file_.get(), &locked) == 0 && SameFile(named, locked)) {
    unlinkat(folder_.get(), name_.c_str(), 0);
  }
  file_ = Descriptor();
  folder_ = Descriptor();
  errno = saved;
}

InstallationLock::Result InstallationLock::Take(int installation,
                                                const std::string& root_lock_folder,
                                                InstallationLock* lock, std::string* place) {
  lock->Release();
  InstallationLock taken;
  struct stat st;
  if (fstat(installation, &st) != 0) return Result::kFailed;
  if (geteuid() == 0) {
    *place = root_lock_folder;
    if (const Result opened = OpenRootFolder(root_lock_folder, &taken.folder_);
        opened != Result::kLocked) {
      return opened;
    }
    taken.name_ = std::to_string(major(st.st_dev)) + "." + std::to_string(minor(st.st_dev)) +
                  "." + std::to_string(st.st_ino) + ".lock";
    *place = root_lock_folder + "/" + taken.name_;
  } else {
    taken.folder_ = Descriptor(fcntl(installation, F_DUPFD_CLOEXEC, 0));
    if (!taken.folder_.valid()) return Result::kFailed;
    taken.name_ = kLockName;
    *place = kLockName;
  }
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor file(openat(taken.folder_.get(), taken.name_.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.valid()) return errno == ELOOP ? Result::kUntrusted : Result::kFailed;
    struct stat opened;
    if (fstat(file.get(), &opened) != 0) return Result::kFailed;
    // Anyone else who could open it could hold a lock that keeps ours off.
    if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid() || opened.st_nlink != 1 ||
        (opened.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      errno = EPERM;
      return Result::kUntrusted;
    }
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(file.get(), F_OFD_SETLK, &whole) != 0) {
      if (errno != EAGAIN && errno != EACCES) return Result::kFailed;
      errno = EWOULDBLOCK;
      return Result::kBusy;
    }
    // Locked in vain when the name was removed or replaced meanwhile: whoever
    // takes the name next never meets this lock.
    struct stat named;
    if (fstatat(taken.folder_.get(), taken.name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(named, opened)) {
      taken.file_ = std::move(file);
      *lock = std::move(taken);
      return Result::kLocked;
    }
  }
  errno = EWOULDBLOCK;
  return Result::kBusy;
}

}  // namespace tef::platform
