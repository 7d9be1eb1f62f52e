// The lock that keeps two runs of the update off one installation, and that
// nobody who may only read the installation can hold.
//
// A flock needs no more than a descriptor open for reading, so a lock taken
// on the installation's folder itself could be held, for as long as they
// like, by anyone who may read that folder. The lock is a write lock
// (fcntl F_OFD_SETLK, F_WRLCK) on a lock file instead, which takes a
// descriptor open for writing, on a file nobody else may even read (so
// nobody else can hold a read lock that keeps ours off):
//  - the installation's: kLockName in the installation folder, the folder
//    owner's, owner-only (0600), created when missing. Only who may write
//    in the installation (who could spoil it anyway) can create or open it.
//    A user's run takes it on the user's own installation; root's run takes
//    it on an installation of another user's, creating it as that user's,
//    so that the owner's own runs and root's exclude each other;
//  - root's: a file of kRootLockFolder, a folder of root's own (created
//    root:root 0700 when missing; refused when it is a link, belongs to
//    another user or group, or its group or others may write in it), named
//    after the installation folder's device and inode, so that every name
//    of one installation leads to one lock. Every root run takes it, and on
//    root's own installations (which nobody else may write) nothing else,
//    so nothing is added to them.
// A file found at a lock's name is taken only when it is a regular file
// with no other name that belongs to whom the lock file should and that
// nobody else may read or write, and the lock is held only once the name
// still leads to the file locked: a file removed or replaced meanwhile is
// tried again. Like a flock, the lock belongs to the open description: a
// second take in this process or another conflicts with it, and it ends
// with the process however the process ends. On release each lock file's
// name is removed (while it still is that file) before its lock ends.
#ifndef TEF_PLATFORM_INSTALLATION_LOCK_H_
#define TEF_PLATFORM_INSTALLATION_LOCK_H_

#include <sys/types.h>

#include <string>

#include "platform/descriptor.h"

namespace tef::platform {

inline constexpr char kRootLockFolder[] = "/run/tef5";
inline constexpr char kLockName[] = ".tef5-update.lock";

class InstallationLock {
 public:
  enum class Result {
    kLocked,
    kBusy,       // another run holds it
    kUntrusted,  // root's lock folder is not root's own, or the lock file not ours
    kFailed,     // another system failure, in the last error
  };

  InstallationLock() = default;
  InstallationLock(InstallationLock&& other) noexcept = default;
  InstallationLock& operator=(InstallationLock&& other) noexcept;
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;
  // Release.
  ~InstallationLock();

  // Locks the installation whose folder is open at installation, without
  // waiting (root's lock folder is root_lock_folder: kRootLockFolder but in
  // tests). *lock holds the lock only on kLocked; any lock it held before
  // is released first. Otherwise *place names what was refused or failed,
  // for messages: the host path of root's lock folder or lock file, or
  // kLockName for the one in the installation folder.
  static Result Take(int installation, const std::string& root_lock_folder, InstallationLock* lock,
                     std::string* place);

  bool held() const { return root_.file.valid() || installation_.file.valid(); }
  // Removes each lock file's name while it still is that file, then lets go
  // of its lock.
  void Release();

 private:
  // One lock file and the folder that holds it.
  struct Part {
    Descriptor folder;
    std::string name;
    Descriptor file;
    void Release();
  };

  // Locks part->name in part->folder, a file that must belong to owner
  // (root creates it as owner:group).
  static Result TakePart(Part* part, uid_t owner, gid_t group);

  Part root_;
  Part installation_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_INSTALLATION_LOCK_H_
