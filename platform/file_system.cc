// The default FileSystem: the system calls themselves.
#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace tef::platform {
namespace {

FileSystem host_file_system;
// Atomic, so a test can install or remove its file system while other threads call
// CurrentFileSystem.
std::atomic<FileSystem*> installed{nullptr};

// renameat2 without replacing, where the file system lacks RENAME_NOREPLACE:
// a hard link fails on an existing name just the same.
bool LinkThenRemove(int folder, const std::string& from, const std::string& to) {
  // linkat fails with EEXIST when to exists, which keeps the no-replace rule; if the unlink then
  // fails, both names remain and false is returned.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return false;
  return ::unlinkat(folder, from.c_str(), 0) == 0;
}

}  // namespace

int FileSystem::OpenFolder(const std::string& host_folder) {
  return ::open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int FileSystem::CreateNew(int folder, const std::string& name, mode_t permissions) {
  return ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  permissions);
}

int FileSystem::CreateUnnamed(int folder, mode_t permissions) {
  return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
}

bool FileSystem::Write(int fd, const void* bytes, std::size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  while (count > 0) {
    // Each write is capped at SSIZE_MAX; a partial write advances next and loops for the rest.
    const ssize_t done = ::write(fd, next, count > SSIZE_MAX ? SSIZE_MAX : count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write of zero bytes is taken as a full disk, so the loop cannot spin.
      if (done == 0) errno = ENOSPC;
      return false;
    }
    next += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

void FileSystem::StartWriteBack(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

bool FileSystem::Sync(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool FileSystem::Close(int fd) {
  // Linux releases the descriptor even when close fails (EINTR included),
  // so it is never retried.
  return ::close(fd) == 0;
}

bool FileSystem::Rename(int folder, const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS means the kernel or filesystem lacks RENAME_NOREPLACE; any other error,
  // EEXIST included, is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  return LinkThenRemove(folder, from, to);
}

bool FileSystem::Remove(int folder, const std::string& name) {
  return ::unlinkat(folder, name.c_str(), 0) == 0;
}

bool FileSystem::TryLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool FileSystem::TryWriteLock(int fd) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // The lock belongs to the open description, so two descriptors opened separately in one process
  // conflict. Zero l_start and l_len cover the whole file, however it grows.
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
  // A held lock gives EAGAIN or EACCES; both become EWOULDBLOCK, as from TryLock.
  if (errno == EAGAIN || errno == EACCES) errno = EWOULDBLOCK;
  return false;
}

FileSystem& CurrentFileSystem() {
  FileSystem* file_system = installed.load();
  return file_system != nullptr ? *file_system : host_file_system;
}

// exchange returns the previous file system, so a test can restore it afterwards.
FileSystem* SetFileSystem(FileSystem* file_system) { return installed.exchange(file_system); }

}  // namespace tef::platform
