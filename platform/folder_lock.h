// Private folders and the lock that says a running process owns one.
//
// A private folder belongs to this process's effective user and nobody
// else can write in it. Such a folder under a shared root (/tmp) can be
// made by anyone first, so the lock checks what it opened, not only what
// the name showed a moment before. The owner a file system reports is
// believed: the scratch folder lies only on file systems root mounted on a
// block device (Drive::holds_scratch, platform/drives.h), never on one whose
// owners a user's program makes up, and the update archive read back from
// it is checked against the digest taken while it was written
// (package/archive_digest.h).
//
// The lock is flock(LOCK_EX) on a descriptor of the folder itself: it
// belongs to that open description, so it lasts exactly as long as the
// FolderLock (or a forked copy of the descriptor) and ends with the process
// however the process ends; a second open of the same folder, in this
// process or another, conflicts with it.
#ifndef TEF_PLATFORM_FOLDER_LOCK_H_
#define TEF_PLATFORM_FOLDER_LOCK_H_

#include <string_view>

#include "platform/descriptor.h"

namespace tef::platform {

// Creates the folder (its parent must exist) with owner-only permissions,
// whatever the umask; nothing is changed through a link that takes the name
// meanwhile. False with the reason in the last error (EEXIST when the name
// is taken, by anything).
bool CreatePrivateFolder(std::string_view program_path);

// A held lock on a private folder, or nothing. Move-only; the destructor
// releases the lock.
class FolderLock {
 public:
  enum class Result {
    kLocked,      // held, and the name leads to the folder locked
    kBusy,        // another open description holds the lock
    kAbsent,      // nothing at the name (or it cannot be resolved)
    kNotAFolder,  // a file, a fifo, a device or a socket
    kNotPrivate,  // a symbolic link, or a folder not private to us
    kMoved,       // the name changed while we looked; worth trying again
    kFailed,      // another system failure, in the last error
  };

  FolderLock() = default;

  // Opens the folder at program_path without following a link and locks it
  // without waiting. *lock holds the lock only on kLocked; any lock it held
  // before is released first.
  static Result Take(std::string_view program_path, FolderLock* lock);

  bool held() const { return fd_.valid(); }
  // The locked folder's descriptor: what its files are created and opened
  // relative to, so that renaming the folder, or putting a link at its
  // name, never redirects them.
  int fd() const { return fd_.get(); }

 private:
  // Closing the last descriptor of the open description drops the lock.
  Descriptor fd_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_FOLDER_LOCK_H_
