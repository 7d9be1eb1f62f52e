// ActAsOwner of platform/identity.h.
#include "platform/identity.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/user_files.h"

namespace tef::platform {
namespace {

// The identity the thread acts as, while acting_as_owner holds.
thread_local bool acting_as_owner = false;
thread_local uid_t acting_uid = 0;
thread_local gid_t acting_gid = 0;
thread_local std::vector<gid_t> acting_groups;

// The raw calls: they change the calling thread only.
int ThreadSetGroups(const std::vector<gid_t>& groups) {
  return static_cast<int>(syscall(SYS_setgroups, groups.size(), groups.data()));
}

// setfsuid and setfsgid report the previous id, never an error: asking
// with an invalid id tells the current one.
bool ThreadSetFsIds(uid_t uid, gid_t gid) {
  syscall(SYS_setfsgid, gid);
  syscall(SYS_setfsuid, uid);
  return static_cast<gid_t>(syscall(SYS_setfsgid, static_cast<gid_t>(-1))) == gid &&
         static_cast<uid_t>(syscall(SYS_setfsuid, static_cast<uid_t>(-1))) == uid;
}

// The gid and groups the user and group files give uid; group and no
// others for a uid they do not know.
void GroupsOf(uid_t uid, gid_t group, gid_t* gid, std::vector<gid_t>* groups) {
  const std::optional<UserEntry> user = FindUser(ReadSystemFile(kPasswdFile), uid);
  if (!user) {
    *gid = group;
    groups->clear();
    return;
  }
  *gid = user->gid;
  *groups = GroupsOfUser(ReadSystemFile(kGroupFile), user->name, user->gid);
}

}  // namespace

ActAsOwner::ActAsOwner(uid_t owner, gid_t group) {
  if (geteuid() != 0 || owner == 0 || acting_as_owner) return;
  const int own_count = getgroups(0, nullptr);
  if (own_count < 0) {
    failed_ = true;
    return;
  }
  own_groups_.resize(static_cast<std::size_t>(own_count));
  if (getgroups(own_count, own_groups_.data()) != own_count) {
    failed_ = true;
    return;
  }
  gid_t gid = group;
  std::vector<gid_t> groups;
  GroupsOf(owner, group, &gid, &groups);
  // Groups first: once the uid is another's, root's rights to change them
  // over files are gone, though not the right to change ids.
  acting_ = true;
  acting_as_owner = true;
  acting_uid = owner;
  acting_gid = gid;
  acting_groups = groups;
  if (ThreadSetGroups(groups) != 0 || !ThreadSetFsIds(owner, gid)) {
    const int reason = errno != 0 ? errno : EPERM;
    Restore();
    failed_ = true;
    errno = reason;
  }
}

ActAsOwner::~ActAsOwner() { Restore(); }

void ActAsOwner::Restore() {
  if (!acting_) return;
  const int reason = errno;
  ThreadSetFsIds(geteuid(), getegid());
  ThreadSetGroups(own_groups_);
  acting_ = false;
  acting_as_owner = false;
  errno = reason;
}

bool ActingAsOwner() { return acting_as_owner; }

bool MayWriteIntoFolder(int fd, uid_t* owner, bool* may_write) {
  *may_write = false;
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  *owner = st.st_uid;
  if (!ActingOwnerMayWrite(st)) return true;
  *may_write = faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ||
               (errno != EACCES && errno != EROFS && errno != EPERM);
  return true;
}

bool ActingOwnerMayWrite(const struct stat& st) {
  if (!acting_as_owner) return true;
  if (st.st_uid == acting_uid) return (st.st_mode & S_IWUSR) != 0;
  const bool member = st.st_gid == acting_gid ||
                      std::find(acting_groups.begin(), acting_groups.end(), st.st_gid) !=
                          acting_groups.end();
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

}  // namespace tef::platform
