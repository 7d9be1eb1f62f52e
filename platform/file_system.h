// The system calls with which files are created, made durable and
// published, and folders locked, behind one interface: the default makes
// them directly, and a test installs its own to record what has reached the
// disk, to fail a sync or a close, to cut the power at a chosen call, or to
// change names between two calls.
//
// Descriptors are plain POSIX descriptors; folders are opened once and the
// calls that name an entry are made relative to them, so a folder renamed
// or replaced meanwhile never redirects a write. Every call that fails
// returns -1 or false and leaves the reason in errno.
#ifndef TEF_PLATFORM_FILE_SYSTEM_H_
#define TEF_PLATFORM_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tef::platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a folder for the calls below. A folder reached through a symbolic
  // link is followed: which folders the installation links is its owner's
  // choice.
  virtual int OpenFolder(const std::string& host_folder);
  // Creates name in folder, read and write, with O_CREAT|O_EXCL|O_NOFOLLOW:
  // never an existing entry, never through a link (EEXIST for both).
  virtual int CreateNew(int folder, const std::string& name, mode_t permissions);
  // Creates a file without a name in folder, read and write (O_TMPFILE):
  // it is gone when its last descriptor closes. EOPNOTSUPP where folder's
  // file system has no such files.
  virtual int CreateUnnamed(int folder, mode_t permissions);
  // Writes all count bytes (a write that makes no progress is ENOSPC).
  virtual bool Write(int fd, const void* bytes, std::size_t count);
  // Asks the kernel to start writing the file's dirty pages now, so that a
  // later Sync mostly waits for work already under way. A hint: no result.
  virtual void StartWriteBack(int fd);
  // fsync of a file or a folder.
  virtual bool Sync(int fd);
  // Closes; false when the close reports an error (a write that could not
  // reach the disk), and the descriptor is gone either way.
  virtual bool Close(int fd);
  // Renames within folder. With replace, an existing entry at to (a link
  // included, never what it leads to) is replaced in one step; without it,
  // an existing entry gives EEXIST.
  virtual bool Rename(int folder, const std::string& from, const std::string& to, bool replace);
  // Removes the entry name (a link itself, never what it leads to).
  virtual bool Remove(int folder, const std::string& name);
  // flock(LOCK_EX) of the open description without waiting (EWOULDBLOCK
  // while another holds it).
  virtual bool TryLock(int fd);
  // A write lock of the open description (fcntl F_OFD_SETLK, F_WRLCK) on
  // the whole file, which fd must be open for writing, without waiting
  // (EWOULDBLOCK while another holds a lock on the file).
  virtual bool TryWriteLock(int fd);
};

// The file system in use: the default one unless a test installed another.
FileSystem& CurrentFileSystem();
// Installs file_system (not owned; must outlive its use) and returns the
// one it replaces (null for the default); null restores the default.
FileSystem* SetFileSystem(FileSystem* file_system);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_FILE_SYSTEM_H_
