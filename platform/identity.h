// Acting as the owner of a folder tree: when root works inside a folder
// that belongs to another user, the calling thread takes that user's
// file-system identity (uid, gid and supplementary groups), so the kernel
// lets it do there exactly what the owner could do. A link the owner
// planted then leads only where the owner could go, and every file created
// is the owner's.
//
// Only the calling thread changes: the file-system ids and the groups are
// set with the raw system calls, which act on one thread (the C library's
// setgroups would change every thread of the process). Other threads, the
// scratch folder's writers among them, keep root's identity; a thread
// started by the calling thread while it acts as another inherits that
// identity, so none is started meanwhile.
#ifndef TEF_PLATFORM_IDENTITY_H_
#define TEF_PLATFORM_IDENTITY_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

namespace tef::platform {

class ActAsOwner {
 public:
  // Takes owner's identity on this thread when the process runs as root
  // (effective uid 0) and owner is not root; otherwise, and inside another
  // ActAsOwner of the same thread, nothing changes.
  // The gid and groups are those the user and group files give owner
  // (platform/user_files.h); a uid they do not know gets group as its gid
  // and no other groups. acting() tells
  // whether the identity was taken; failed() whether taking it failed
  // (errno then holds the reason, and the thread is back as it was).
  ActAsOwner(uid_t owner, gid_t group);
  // Gives the thread its own identity back.
  ~ActAsOwner();
  ActAsOwner(const ActAsOwner&) = delete;
  ActAsOwner& operator=(const ActAsOwner&) = delete;

  bool acting() const { return acting_; }
  bool failed() const { return failed_; }

 private:
  void Restore();

  bool acting_ = false;
  bool failed_ = false;
  std::vector<gid_t> own_groups_;
};

// Whether the calling thread acts as another user (an ActAsOwner is in
// force on it).
bool ActingAsOwner();

// Whether the user this thread acts as may write a file with status st,
// judged by the permission bits that apply to that user (the owner's, the
// group's or everyone else's). True when the thread acts as itself.
bool ActingOwnerMayWrite(const struct stat& st);

// Whether the user this thread acts as may create and rename entries in
// the folder open at fd: by the permission bits that apply to that user
// and by the system's own judgement (a read-only filesystem, say). *owner
// gets the folder's owner. False with errno set when the folder cannot be
// looked at; *may_write is then false.
bool MayWriteIntoFolder(int fd, uid_t* owner, bool* may_write);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_IDENTITY_H_
