#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/path.h"

namespace tef::platform {
namespace {

bool Private(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether the host name (not followed) leads to the object open at fd.
bool SameObject(const std::string& host, int fd) {
  struct stat named;
  struct stat opened;
  return lstat(host.c_str(), &named) == 0 && fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

bool CreatePrivateFolder(std::string_view program_path) {
  std::string host;
  if (!ToHostPath(program_path, &host) || mkdir(host.c_str(), 0700) != 0) return false;
  // The umask may only narrow 0700; the explicit change makes it exact. It
  // is made on what the name leads to now, without following a link, and
  // only when that is ours: under a root others may write to, the name may
  // have been exchanged for a link since, and whatever holds it now is for
  // the lock to judge.
  const Descriptor created(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (created.valid() && fstat(created.get(), &st) == 0 && st.st_uid == geteuid()) {
    fchmod(created.get(), 0700);
  }
  return true;
}

FolderLock::Result FolderLock::Take(std::string_view program_path, FolderLock* lock) {
  *lock = FolderLock();
  std::string host;
  if (!ToHostPath(program_path, &host)) return Result::kAbsent;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return errno == ENOENT ? Result::kAbsent : Result::kFailed;
  if (S_ISLNK(st.st_mode)) return Result::kNotPrivate;
  if (!S_ISDIR(st.st_mode)) return Result::kNotAFolder;
  // O_NONBLOCK: should a fifo take the name after the lstat, the open
  // fails on O_DIRECTORY instead of waiting for a writer.
  FolderLock opened;
  opened.fd_ =
      Descriptor(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!opened.held()) {
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Result::kMoved : Result::kFailed;
  }
  const int fd = opened.fd_.get();
  // Judged on what was opened: the name may lead elsewhere by now.
  if (fstat(fd, &st) != 0) return Result::kFailed;
  if (!Private(st)) return Result::kNotPrivate;
  if (!CurrentFileSystem().TryLock(fd)) {
    return errno == EWOULDBLOCK ? Result::kBusy : Result::kFailed;
  }
  // A folder removed (or replaced) between the open and the lock is locked
  // in vain: whoever made the name anew never saw our lock.
  if (!SameObject(host, fd)) return Result::kMoved;
  *lock = std::move(opened);
  return Result::kLocked;
}

}  // namespace tef::platform
