// The lock that keeps two runs of the update off one installation, and that
// nobody who may only read the installation can hold.
//
// A flock needs no more than a descriptor open for reading, so a lock taken
// on the installation's folder itself could be held, for as long as they
// like, by anyone who may read that folder. The lock is a write lock
// (fcntl F_OFD_SETLK, F_WRLCK) on a lock file instead, which takes a
// descriptor open for writing:
//  - root locks a file of kRootLockFolder, a folder of root's own (created
//    root:root 0700 when missing; refused when it is a link, belongs to
//    another user or group, or its group or others may write in it), named
//    after the installation folder's device and inode, so that every name
//    of one installation leads to one lock;
//  - any other user locks kLockName in the installation folder, created
//    owner-only (0600) when missing: only who may write in the installation
//    (who could spoil it anyway) can create or open it, and nobody else can
//    even read it, so nobody else can hold a read lock that would keep ours
//    off.
// A file found at the name is taken only when it is a regular file with no
// other name, of the running user's or root's, and the lock is held only
// once the name still leads to the file locked: a file removed or replaced
// meanwhile is tried again. Like a flock, the lock belongs to the open
// description: a second take in this process or another conflicts with it,
// and it ends with the process however the process ends. On release the
// lock file's name is removed (while it still is that file) before the lock
// ends.
#ifndef TEF_PLATFORM_INSTALLATION_LOCK_H_
#define TEF_PLATFORM_INSTALLATION_LOCK_H_

#include <string>

#include "platform/descriptor.h"

namespace tef::platform {

inline constexpr char kRootLockFolder[] = "/run/tef5";
inline constexpr char kLockName[] = ".tef5-update.lock";

class InstallationLock {
 public:
  enum class Result {
    kLocked,
    kBusy,        // another run holds it
    kUntrusted,   // root's lock folder is not root's own, or the lock file not ours
    kFailed,      // another system failure, in the last error
  };

  InstallationLock() = default;
  InstallationLock(InstallationLock&& other) noexcept = default;
  InstallationLock& operator=(InstallationLock&& other) noexcept;
  // Release.
  ~InstallationLock();

  // Locks the installation whose folder is open at installation, without
  // waiting: as root in root_lock_folder (kRootLockFolder but in tests),
  // otherwise in the installation folder. *lock holds the lock only on
  // kLocked; any lock it held before is released first. *place receives
  // the host path of the lock file, or of root's lock folder when it is
  // refused, for messages.
  static Result Take(int installation, const std::string& root_lock_folder,
                     InstallationLock* lock, std::string* place);

  bool held() const { return file_.valid(); }
  // Removes the lock file's name while it still is that file, then lets go
  // of the lock.
  void Release();

 private:
  Descriptor folder_;  // the folder holding the lock file
  std::string name_;
  Descriptor file_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_INSTALLATION_LOCK_H_
