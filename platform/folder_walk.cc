/*
 * Opens folders as descriptors and lists their entries with getdents64 under the show rule of
 * folder_walk.h. A Folder records the device of the folder it opened, and OpenChild passes that
 * device down to the child. FolderListing checks each folder entry against that device through
 * IsMountRoot, so mount points are left out. OpenChild tries openat2 first; once any call reports
 * ENOSYS, it switches for the whole process to openat followed by a statx check. FolderListing
 * reads raw records into a reused buffer, checks each one, and hands every name to Take, which
 * decides its kind and whether it is shown.
 */
#include "platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/file.h"
#include "platform/host_attributes.h"
#include "platform/names.h"

namespace tef::platform {
namespace {

// Queries the entry itself, never a link's target, and never triggers an automount.
constexpr int kNoFollow = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
// The fields that Take and Query read: type, mode, size and modification time.
constexpr unsigned kQueryMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;
constexpr int kChildFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The bytes before d_name in a record; a record no longer than this cannot hold a name.
constexpr std::size_t kNameOffset = offsetof(struct dirent64, d_name);

// Kernels before 5.6 (and some sandboxes) lack openat2; once it is known
// missing, children are opened and checked in two steps.
std::atomic<bool> openat2_missing{false};

// name[2] is read only when name[1] is '.', so a one-character name stops at its terminator.
bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// C libraries older than the call (Linux 5.6) have no name for its number,
// which is the same on every architecture.
#ifndef SYS_openat2
#define SYS_openat2 437
#endif

// The kernel refuses, in one step, a link and a mount crossing anywhere on
// the way (the name itself included), bind mounts of the same filesystem too.
Descriptor OpenChildInOneStep(int parent_fd, const char* host_name) {
  // Zero-initialized so mode is 0, which openat2 requires when O_CREAT is absent.
  struct open_how how {};
  how.flags = kChildFlags;
  how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  // A failure gives -1 with errno, held as an invalid Descriptor; ENOSYS tells OpenChild the call
  // is missing.
  return Descriptor(static_cast<int>(syscall(SYS_openat2, parent_fd, host_name, &how, sizeof how)));
}

// A descriptor let go keeps the reason in the last error.
Descriptor OpenChildInTwoSteps(int parent_fd, dev_t parent_device, const char* host_name) {
  // O_NOFOLLOW refuses a link at the name with ELOOP; the mount check is then made on what was
  // opened, so a swap between the steps cannot slip past it.
  Descriptor fd(openat(parent_fd, host_name, kChildFlags));
  if (!fd.valid()) return fd;
  struct statx sx;
  // On failure the opened descriptor is closed on return and errno keeps statx's reason.
  if (statx(fd.get(), "", AT_EMPTY_PATH, STATX_TYPE, &sx) != 0) return Descriptor();
  if (IsMountRoot(sx, parent_device)) {
    errno = EXDEV;
    return Descriptor();
  }
  return fd;
}

}  // namespace

// Assigning an empty Descriptor closes the one held.
void Folder::Close() { fd_ = Descriptor(); }

bool Folder::OpenPath(const std::string& host_path) {
  // Closing first leaves the Folder closed on every failure below.
  Close();
  Descriptor fd(open(host_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat st;
  // A failed fstat closes fd on return; device_ is set only together with fd_.
  if (fstat(fd.get(), &st) != 0) return false;
  fd_ = std::move(fd);
  device_ = st.st_dev;
  return true;
}

bool Folder::OpenChild(const Folder& parent, const char* host_name) {
  Close();
  // Relaxed order is enough: the flag only picks a path, and a stale false costs one more ENOSYS.
  if (!openat2_missing.load(std::memory_order_relaxed)) {
    fd_ = OpenChildInOneStep(parent.fd_.get(), host_name);
    // Only ENOSYS marks the call missing; ELOOP, EXDEV and the like are answers and end in false
    // below.
    if (!fd_.valid() && errno == ENOSYS) openat2_missing.store(true, std::memory_order_relaxed);
  }
  // Read again so the very call that found ENOSYS retries in two steps.
  if (openat2_missing.load(std::memory_order_relaxed)) {
    fd_ = OpenChildInTwoSteps(parent.fd_.get(), parent.device_, host_name);
  }
  if (!fd_.valid()) return false;
  device_ = parent.device_;  // no mount was crossed
  return true;
}

bool Folder::Id(FileId* id) const {
  struct stat st;
  if (fstat(fd_.get(), &st) != 0) return false;
  *id = FileId{st.st_dev, st.st_ino};
  return true;
}

bool Folder::Adopt(int fd) {
  Close();
  // The duplicate shares the caller's open description, read position included; the caller keeps
  // and closes fd.
  Descriptor own(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  struct stat st;
  if (!own.valid() || fstat(own.get(), &st) != 0) return false;
  // fd may be any kind of file, so the type is checked here; the duplicate is closed on return.
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  fd_ = std::move(own);
  device_ = st.st_dev;
  return true;
}

bool Folder::OpenParentOf(const std::string& host_path, std::string* name) {
  // "/srv/c/x" opens "/srv/c" and gives "x"; "/x" opens "/"; "x" and "/srv/" fail with EINVAL.
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos || slash + 1 == host_path.size()) {
    errno = EINVAL;
    return false;
  }
  *name = host_path.substr(slash + 1);
  return OpenPath(slash == 0 ? "/" : host_path.substr(0, slash));
}

bool RemoveChildEntry(const Folder& parent, const char* host_name) {
  return unlinkat(parent.descriptor(), host_name, 0) == 0;
}

bool RemoveChildFolder(const Folder& parent, const char* host_name, const Folder& child) {
  struct stat named;
  struct stat opened;
  // The name itself is examined, so a link placed at the name never matches the child folder.
  if (fstatat(parent.descriptor(), host_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      fstat(child.descriptor(), &opened) != 0) {
    return false;
  }
  if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
    errno = ESTALE;
    return false;
  }
  return unlinkat(parent.descriptor(), host_name, AT_REMOVEDIR) == 0;
}

void FolderListing::Start(const Folder& folder) {
  // Not filled before it is read into, and only for a listing used.
  if (buffer_ == nullptr) buffer_.reset(new char[buffer_size_]);
  // The descriptor is borrowed, not owned.
  fd_ = folder.descriptor();
  device_ = folder.device();
  // filled_ equal to at_ makes the first Next read a block.
  filled_ = 0;
  at_ = 0;
  host_name_ = nullptr;
}

bool FolderListing::Next() {
  for (;;) {
    if (at_ == filled_) {
      const ssize_t got = getdents64(fd_, buffer_.get(), buffer_size_);
      if (got < 0) return false;
      // errno 0 tells the end apart from a failure, as the caller in held_tree.cc relies on.
      if (got == 0) {
        errno = 0;
        return false;
      }
      filled_ = static_cast<std::size_t>(got);
      at_ = 0;
      // A count larger than the buffer cannot be trusted and is treated as EIO.
      if (filled_ > buffer_size_) {
        filled_ = 0;
        errno = EIO;
        return false;
      }
    }
    const char* record = buffer_.get() + at_;
    const auto* entry = reinterpret_cast<const struct dirent64*>(record);
    const std::size_t left = filled_ - at_;
    // A record must hold its header and a terminated name within itself.
    if (left <= kNameOffset || entry->d_reclen <= kNameOffset || entry->d_reclen > left ||
        std::memchr(entry->d_name, '\0', entry->d_reclen - kNameOffset) == nullptr) {
      // Drops the rest of the block, so no later call walks the malformed bytes.
      at_ = filled_;
      errno = EIO;
      return false;
    }
    // Moves past the record before Take, so an entry Take refuses is skipped and the loop goes on.
    at_ += entry->d_reclen;
    // host_name_ then points into buffer_ and stays valid only until the next getdents64 refills
    // it.
    if (Take(entry->d_name, entry->d_type)) return true;
  }
}

Lookup FolderListing::Find(const std::string& host_name) {
  found_host_name_ = host_name;
  // The copy keeps host_name_ valid after the caller's string is gone; any statx failure counts as
  // kAbsent.
  if (statx(fd_, host_name.c_str(), kNoFollow, kQueryMask, &stat_) != 0) return Lookup::kAbsent;
  // kNotShown means the name is there but hidden, for example a socket or a mount point.
  return Take(found_host_name_.c_str(), kTypeQueried) ? Lookup::kShown : Lookup::kNotShown;
}

bool FolderListing::Take(const char* host_name, unsigned char type) {
  // These are hidden before any query is made.
  if (IsDotOrDotDot(host_name) || !HostNameToProgram(host_name, &name_)) return false;
  stat_known_ = false;
  // DT_REG and DT_LNK are believed without statx; stat_known_ stays false, so Query asks later.
  if (type == DT_REG) {
    kind_ = EntryKind::kFile;
  } else if (type == DT_LNK) {
    kind_ = EntryKind::kLink;
  } else if (type == DT_DIR || type == DT_UNKNOWN || type == kTypeQueried) {
    if (type != kTypeQueried && statx(fd_, host_name, kNoFollow, kQueryMask, &stat_) != 0) {
      return false;
    }
    if (S_ISREG(stat_.stx_mode)) {
      kind_ = EntryKind::kFile;
    } else if (S_ISLNK(stat_.stx_mode)) {
      kind_ = EntryKind::kLink;
    } else if (S_ISDIR(stat_.stx_mode) && !IsMountRoot(stat_, device_)) {
      kind_ = EntryKind::kFolder;
    } else {
      // Sockets, devices, fifos and mount roots are not shown.
      return false;
    }
    stat_known_ = true;
  } else {
    return false;
  }
  host_name_ = host_name;
  return true;
}

std::uint32_t FolderListing::listed_attributes() const {
  switch (kind_) {
    case EntryKind::kFolder:
      // Take always queried a folder, so stat_ is current here.
      return HostAttributes(stat_.stx_mode, host_name_);
    case EntryKind::kFile:
      // A file's read-only bit would need its mode, which has not been queried.
      return kAttrArchive | HiddenAttribute(host_name_);
    case EntryKind::kLink:
      break;
  }
  return HiddenAttribute(host_name_);
}

bool FolderListing::Query(EntryData* data) const {
  struct statx sx = stat_;
  // Reuses Take's status when there is one; the entry may have vanished since it was listed.
  if (!stat_known_ && statx(fd_, host_name_, kNoFollow, kQueryMask, &sx) != 0) return false;
  // Checked again because a mount may have appeared after the listing.
  if (S_ISDIR(sx.stx_mode) && IsMountRoot(sx, device_)) return false;
  if (S_ISLNK(sx.stx_mode)) {
    struct statx target;
    // Without AT_SYMLINK_NOFOLLOW this follows the link; only a regular target replaces sx, so a
    // dangling link or a link to a folder stays a link.
    if (statx(fd_, host_name_, AT_NO_AUTOMOUNT, kQueryMask, &target) == 0 &&
        S_ISREG(target.stx_mode)) {
      sx = target;
    }
  }
  data->size = S_ISREG(sx.stx_mode) ? static_cast<std::int64_t>(sx.stx_size) : 0;
  data->write_time = sx.stx_mtime.tv_sec;
  if (S_ISLNK(sx.stx_mode)) {
    data->attributes = kAttrReparsePoint | HiddenAttribute(host_name_);
    return true;
  }
  data->attributes = HostAttributes(sx.stx_mode, host_name_);
  // False when HostAttributes gives kInvalidAttributes for the mode.
  return data->attributes != kInvalidAttributes;
}

}  // namespace tef::platform
