/*
 * Take builds the whole lock in a local InstallationLock and moves it into *lock only once every
 * part it needs is held, so on any failure the local's destructor releases a part already taken.
 * Which parts are needed depends on who runs: root takes a part in root's lock folder, and anyone
 * but root on its own installation also takes kLockName in a duplicate of the installation
 * descriptor. TakePart creates or opens a part's file, checks it, locks it and confirms the name
 * still leads to it.
 */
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

// O_NOFOLLOW makes a symbolic link at the lock name fail with ELOOP, which TakePart reports as
// kUntrusted.
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Root's lock folder at path, created when missing, into *folder.
Result OpenRootFolder(const std::string& path, Descriptor* folder) {
  // EEXIST falls through to the same open and checks as a fresh folder; created only decides
  // whether fchmod is needed.
  const bool created = mkdir(path.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return Result::kFailed;
  *folder = Descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder->valid()) {
    // ELOOP comes from O_NOFOLLOW when the path ends in a link; ENOTDIR when it names something
    // that is not a folder.
    return errno == ELOOP || errno == ENOTDIR ? Result::kUntrusted : Result::kFailed;
  }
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

void InstallationLock::Part::Release() {
  if (!file.valid()) return;
  const int saved = errno;
  struct stat named;
  struct stat locked;
  // The name is removed only while it still leads to the locked file, so a file another run put
  // there meanwhile is left alone; removing it before closing keeps any run from opening the old
  // file and locking it once our lock ends.
  if (fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      fstat(file.get(), &locked) == 0 && SameFile(named, locked)) {
    unlinkat(folder.get(), name.c_str(), 0);
  }
  file = Descriptor();
  folder = Descriptor();
  // errno is restored so Release can run on failure paths without hiding their reason.
  errno = saved;
}

InstallationLock& InstallationLock::operator=(InstallationLock&& other) noexcept {
  if (this != &other) {
    // Releasing first removes this lock's file names; assigning over the parts would only close
    // their descriptors.
    Release();
    root_ = std::move(other.root_);
    installation_ = std::move(other.installation_);
  }
  return *this;
}

InstallationLock::~InstallationLock() { Release(); }

void InstallationLock::Release() {
  installation_.Release();
  root_.Release();
}

InstallationLock::Result InstallationLock::TakePart(Part* part, uid_t owner, gid_t group) {
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor file(
        openat(part->folder.get(), part->name.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600));
    if (file.valid()) {
      // fchown only when root creates the file for another user; otherwise the creator already
      // owns it.
      if (geteuid() == 0 && owner != 0 && fchown(file.get(), owner, group) != 0) {
        return Result::kFailed;
      }
    } else {
      if (errno != EEXIST) return Result::kFailed;
      file = Descriptor(openat(part->folder.get(), part->name.c_str(), kOpenFlags));
      // ENOENT after EEXIST means the file was released between the two opens, so the pass is
      // tried again.
      if (!file.valid() && errno == ENOENT) continue;
      if (!file.valid()) return errno == ELOOP ? Result::kUntrusted : Result::kFailed;
    }
    struct stat opened;
    if (fstat(file.get(), &opened) != 0) return Result::kFailed;
    // Anyone else who could open it could hold a lock that keeps ours off.
    if (!S_ISREG(opened.st_mode) || opened.st_uid != owner || opened.st_nlink != 1 ||
        (opened.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      errno = EPERM;
      return Result::kUntrusted;
    }
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // A zero l_len covers the whole file; F_OFD_SETLK never waits, and EAGAIN or EACCES mean
    // another run holds a conflicting lock.
    if (fcntl(file.get(), F_OFD_SETLK, &whole) != 0) {
      if (errno != EAGAIN && errno != EACCES) return Result::kFailed;
      errno = EWOULDBLOCK;
      return Result::kBusy;
    }
    // Locked in vain when the name was removed or replaced meanwhile:
    // whoever takes the name next never meets this lock.
    struct stat named;
    // When the name is gone or leads elsewhere, file is closed at the end of the pass, dropping
    // the lock, and the loop tries again.
    if (fstatat(part->folder.get(), part->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(named, opened)) {
      part->file = std::move(file);
      return Result::kLocked;
    }
  }
  errno = EWOULDBLOCK;
  return Result::kBusy;
}

InstallationLock::Result InstallationLock::Take(int installation,
                                                const std::string& root_lock_folder,
                                                InstallationLock* lock, std::string* place) {
  // Releasing before anything else leaves *lock empty whatever Take returns.
  lock->Release();
  InstallationLock taken;
  struct stat st;
  if (fstat(installation, &st) != 0) return Result::kFailed;
  const bool root = geteuid() == 0;
  if (root) {
    *place = root_lock_folder;
    if (const Result opened = OpenRootFolder(root_lock_folder, &taken.root_.folder);
        opened != Result::kLocked) {
      return opened;
    }
    // For example, device 8:1 and inode 1234 give the name "8.1.1234.lock".
    taken.root_.name = std::to_string(major(st.st_dev)) + "." + std::to_string(minor(st.st_dev)) +
                       "." + std::to_string(st.st_ino) + ".lock";
    *place = root_lock_folder + "/" + taken.root_.name;
    if (const Result result = TakePart(&taken.root_, 0, 0); result != Result::kLocked) {
      return result;
    }
  }
  // Root skips this part only for an installation that root owns.
  if (!root || st.st_uid != 0) {
    *place = kLockName;
    // A duplicate gives the part a folder descriptor of its own, leaving the caller's open.
    taken.installation_.folder = Descriptor(fcntl(installation, F_DUPFD_CLOEXEC, 0));
    if (!taken.installation_.folder.valid()) return Result::kFailed;
    taken.installation_.name = kLockName;
    // A user's run demands that the lock file be its own; a root run demands the folder owner's.
    const Result result = TakePart(&taken.installation_, root ? st.st_uid : geteuid(), st.st_gid);
    if (result != Result::kLocked) return result;
  }
  *lock = std::move(taken);
  return Result::kLocked;
}

}  // namespace tef::platform
