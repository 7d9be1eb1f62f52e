// Resolution by owners of platform/owner_chase.h.
#include "platform/owner_chase.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/host_attributes.h"

namespace tef::platform {
namespace {

// O_PATH with O_NOFOLLOW opens the entry itself, even a symlink, without needing read permission
// on it. Links are then handled explicitly by FollowLink.
constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The calling thread's file-system uid: whoever it acts as.
uid_t ActingUid() { return static_cast<uid_t>(syscall(SYS_setfsuid, static_cast<uid_t>(-1))); }

// One counter is passed by reference through a whole resolution, including nested link targets, so
// kMaxLinks limits their total.
struct Links {
  int followed = 0;
};

// errno is left as the failing call set it; only the stop kind is recorded.
bool Failed(ChaseRefusal* refusal) {
  refusal->stop = ChaseStop::kSystem;
  return false;
}

bool Refused(ChaseRefusal* refusal, ChaseStop stop, std::string host_path, uid_t from, uid_t to) {
  refusal->stop = stop;
  refusal->host_path = std::move(host_path);
  refusal->from_owner = from;
  refusal->to_owner = to;
  errno = EPERM;
  return false;
}

std::string Joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// "/a/b" gives "/a", while "/a" and "/" both give "/".
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool Hold(Descriptor fd, std::string host_path, Chased* reached, ChaseRefusal* refusal) {
  // An invalid descriptor means openat or open failed, and its errno stays in place. On success,
  // st records the status as the descriptor was opened.
  if (!fd.valid() || fstat(fd.get(), &reached->st) != 0) return Failed(refusal);
  reached->fd = std::move(fd);
  reached->host_path = std::move(host_path);
  return true;
}

bool Duplicate(const Chased& from, Chased* to, ChaseRefusal* refusal) {
  // The copy gives the new Chased its own descriptor, so start stays usable.
  return Hold(Descriptor(fcntl(from.fd.get(), F_DUPFD_CLOEXEC, 0)), from.host_path, to, refusal);
}

bool OpenRoot(Chased* root, ChaseRefusal* refusal) {
  return Hold(Descriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), "/", root, refusal);
}

bool Step(const Chased& folder, std::string_view name, bool stay_on_device, Links& links,
          Chased* reached, ChaseRefusal* refusal);

// Resolves path from start: from "/" when it is absolute.
bool Resolve(const Chased& start, std::string_view path, bool stay_on_device, Links& links,
             Chased* reached, ChaseRefusal* refusal) {
  Chased at;
  // An absolute path restarts at a fresh "/", and a relative one starts from a copy of start.
  // ChaseFromRoot's empty start is therefore never duplicated.
  if (!(path.substr(0, 1) == "/" ? OpenRoot(&at, refusal) : Duplicate(start, &at, refusal))) {
    return false;
  }
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    // Empty names and "." are skipped: "/a//./b/" steps only through "a" and "b".
    if (name.empty() || name == ".") continue;
    // Only a folder being stepped out of must be a directory, so the last name may reach a file.
    if (!S_ISDIR(at.st.st_mode)) {
      errno = ENOTDIR;
      return Failed(refusal);
    }
    Chased next;
    if (!Step(at, name, stay_on_device, links, &next, refusal)) return false;
    at = std::move(next);
  }
  *reached = std::move(at);
  return true;
}

bool FollowLink(const Chased& folder, Chased link, Links& links, Chased* reached,
                ChaseRefusal* refusal) {
  const uid_t owner = link.st.st_uid;
  // The folder-owner alternative matters only in root's folders. In any other folder, Step's
  // SafeStep check has already required the link to belong to the folder's owner.
  if (owner != 0 && owner != ActingUid() && owner != folder.st.st_uid) {
    return Refused(refusal, ChaseStop::kForeignLink, link.host_path, folder.st.st_uid, owner);
  }
  // The count is increased before use, so the 33rd link in a resolution fails with ELOOP.
  if (++links.followed > kMaxLinks) {
    errno = ELOOP;
    return Failed(refusal);
  }
  char target[PATH_MAX];
  // An empty path on an O_PATH descriptor makes readlinkat read the link itself. The result is not
  // NUL-terminated, which is why length is carried separately. A full buffer may mean truncation,
  // so it is refused.
  const ssize_t length = readlinkat(link.fd.get(), "", target, sizeof target);
  if (length < 0) return Failed(refusal);
  if (static_cast<std::size_t>(length) == sizeof target) {
    errno = ENAMETOOLONG;
    return Failed(refusal);
  }
  Chased end;
  // The target is resolved with stay_on_device false. It shares links and starts from the folder
  // holding the link, or from "/" when the target is absolute.
  if (!Resolve(folder, std::string_view(target, static_cast<std::size_t>(length)), false, links,
               &end, refusal)) {
    return false;
  }
  // For example, a link of uid 1000 that leads to a file owned by uid 0 is refused as kLinkTarget,
  // from 1000 to 0. A root-owned link may lead anywhere.
  if (owner != 0 && end.st.st_uid != owner) {
    refusal->target = end.host_path;
    return Refused(refusal, ChaseStop::kLinkTarget, link.host_path, owner, end.st.st_uid);
  }
  *reached = std::move(end);
  return true;
}

bool Step(const Chased& folder, std::string_view name, bool stay_on_device, Links& links,
          Chased* reached, ChaseRefusal* refusal) {
  const std::string host_name(name);
  if (name == "..") {
    Chased parent;
    // ".." is opened through the held descriptor rather than by rebuilding the path text; ParentOf
    // only names the result.
    if (!Hold(Descriptor(openat(folder.fd.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC)),
              ParentOf(folder.host_path), &parent, refusal)) {
      return false;
    }
    // This rule applies upward too: stepping from a folder of uid 1000 into its root-owned parent
    // gives SafeStep(1000, 0), which is false and refused.
    if (!SafeStep(folder.st.st_uid, parent.st.st_uid)) {
      return Refused(refusal, ChaseStop::kForeignStep, parent.host_path, folder.st.st_uid,
                     parent.st.st_uid);
    }
    *reached = std::move(parent);
    return true;
  }
  Chased entry;
  if (!Hold(Descriptor(openat(folder.fd.get(), host_name.c_str(), kStepFlags)),
            Joined(folder.host_path, name), &entry, refusal)) {
    return false;
  }
  if (!SafeStep(folder.st.st_uid, entry.st.st_uid)) {
    return Refused(refusal, ChaseStop::kForeignStep, entry.host_path, folder.st.st_uid,
                   entry.st.st_uid);
  }
  if (S_ISLNK(entry.st.st_mode)) return FollowLink(folder, std::move(entry), links, reached, refusal);
  // Links returned on the line above, so the device check applies only to an entry reached by the
  // name itself.
  if (stay_on_device) {
    struct statx sx;
    if (statx(entry.fd.get(), "", AT_EMPTY_PATH, STATX_TYPE, &sx) != 0) return Failed(refusal);
    if (IsMountRoot(sx, folder.st.st_dev)) {
      errno = EXDEV;
      return Failed(refusal);
    }
  }
  *reached = std::move(entry);
  return true;
}

}  // namespace

Descriptor Reopen(const Chased& reached, int flags) {
  // A directory is reopened via "." relative to its O_PATH descriptor. Anything else goes through
  // its /proc/self/fd entry.
  Descriptor fd(S_ISDIR(reached.st.st_mode)
                    ? openat(reached.fd.get(), ".", flags | O_DIRECTORY | O_CLOEXEC)
                    : open(("/proc/self/fd/" + std::to_string(reached.fd.get())).c_str(),
                           flags | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0) return Descriptor();
  // Comparing device and inode with the status recorded at resolution catches an object that was
  // replaced in between.
  if (st.st_dev != reached.st.st_dev || st.st_ino != reached.st.st_ino) {
    errno = ESTALE;
    return Descriptor();
  }
  return fd;
}

// SafeStep(0, 1000) and SafeStep(1000, 1000) are true; SafeStep(1000, 0) is false.
bool SafeStep(uid_t from_owner, uid_t to_owner) { return from_owner == 0 || from_owner == to_owner; }

bool ChaseFromRoot(std::string_view host_path, Chased* reached, ChaseRefusal* refusal) {
  *refusal = ChaseRefusal();
  if (host_path.substr(0, 1) != "/") {
    errno = EINVAL;
    return Failed(refusal);
  }
  Links links;
  return Resolve(Chased(), host_path, false, links, reached, refusal);
}

bool ChaseChild(const Chased& folder, std::string_view host_name, bool stay_on_device,
                Chased* reached, ChaseRefusal* refusal) {
  *refusal = ChaseRefusal();
  // Only a single name is accepted. ".." is still allowed and takes Step's parent branch.
  if (host_name.empty() || host_name.find('/') != std::string_view::npos) {
    errno = EINVAL;
    return Failed(refusal);
  }
  Links links;
  return Step(folder, host_name, stay_on_device, links, reached, refusal);
}

}  // namespace tef::platform
