// OsFile: an open file over a POSIX descriptor.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/trusted_folder.h"
#include "platform/volumes.h"

namespace tef::platform {
namespace {

int OpenFlags(Access access, Creation creation) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kWrite:
      flags |= O_WRONLY;
      break;
    case Access::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  switch (creation) {
    case Creation::kOpenExisting:
      break;
    case Creation::kCreateNew:
      flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case Creation::kCreateAlways:
    case Creation::kOpenAlways:
      flags |= O_CREAT;
      break;
  }
  return flags;
}

// Whether the descriptor may be kept: a regular file, and not one marked
// read-only when writing.
// *st receives the file's status.
bool Acceptable(int fd, Access access, struct stat* st) {
  if (fstat(fd, st) != 0) return false;
  if (S_ISDIR(st->st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(st->st_mode) || (access != Access::kRead && (st->st_mode & S_IWUSR) == 0)) {
    errno = EACCES;
    return false;
  }
  return true;
}

// Opens name relative to folder (AT_FDCWD: name is a host path).
Descriptor OpenRelative(int folder, const char* name, int flags, mode_t permissions) {
  int opened;
  do {
    opened = openat(folder, name, flags, permissions);
  } while (opened < 0 && errno == EINTR);
  return Descriptor(opened);
}

// Keeps a descriptor opened with O_NONBLOCK, so that a fifo could not block
// the open, only when it is Acceptable and, with sole_name, when the file
// has no other name (EMLINK). The descriptor blocks again once kept.
Descriptor Kept(Descriptor fd, Access access, bool sole_name) {
  if (!fd.valid()) return fd;
  struct stat st;
  if (!Acceptable(fd.get(), access, &st)) return Descriptor();
  if (sole_name && st.st_nlink > 1) {
    errno = EMLINK;
    return Descriptor();
  }
  if (fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) return Descriptor();
  return fd;
}

constexpr mode_t kLogPermissions = 0644;

// Opens name in folder to add to its end, creating it when absent. An
// existing file that is not TrustedFile is refused, *untrusted then set.
Descriptor OpenAppendIn(int folder, const char* name, bool* untrusted) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  // Only a file this call created gets its permissions set, so creation is
  // tried alone first. A name removed between the two opens is tried again;
  // in a trusted folder only a trusted user can keep doing that.
  constexpr int kTries = 3;
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor created = OpenRelative(folder, name, kFlags | O_CREAT | O_EXCL, kLogPermissions);
    if (created.valid()) {
      // The umask has narrowed what the creation asked for.
      if (fchmod(created.get(), kLogPermissions) != 0) return Descriptor();
      return Kept(std::move(created), Access::kWrite, /*sole_name=*/true);
    }
    if (errno != EEXIST) return created;
    Descriptor existing = OpenRelative(folder, name, kFlags, 0);
    if (existing.valid()) {
      // Someone else's file in a sticky folder would take, and show, what
      // is written for us.
      struct stat st;
      if (fstat(existing.get(), &st) != 0) return Descriptor();
      if (!TrustedFile(st)) {
        *untrusted = true;
        errno = EPERM;
        return Descriptor();
      }
    }
    if (existing.valid() || errno != ENOENT) {
      return Kept(std::move(existing), Access::kWrite, /*sole_name=*/true);
    }
  }
  return Descriptor();
}

// Tries for a name of its own before giving up: each name taken already
// is someone else's file.
constexpr int kNamedAttempts = 16;

// A file without a name in the folder open at folder (OsFile::CreateUnnamed).
Descriptor UnnamedIn(int folder) {
  FileSystem& file_system = CurrentFileSystem();
  Descriptor file(file_system.CreateUnnamed(folder, 0600));
  // EOPNOTSUPP: the file system has no files without a name; EISDIR: the
  // kernel predates them and took the folder for the file.
  if (file.valid() || (errno != EOPNOTSUPP && errno != EISDIR)) return file;
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < kNamedAttempts; ++attempt) {
    const std::string name =
        ".tef-unnamed-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    Descriptor named(file_system.CreateNew(folder, name, 0600));
    if (!named.valid() && errno == EEXIST) continue;
    if (named.valid() && !file_system.Remove(folder, name)) return Descriptor();
    return named;
  }
  return Descriptor();
}

}  // namespace

OsFile OsFile::Open(std::string_view program_path, Access access, Creation creation) {
  std::string host;
  if (!ToHostPath(program_path, &host)) return OsFile();
  return OpenHost(host, access, creation);
}

OsFile OsFile::OpenHost(const std::string& host_path, Access access, Creation creation,
                        mode_t permissions) {
  Descriptor fd = Kept(
      OpenRelative(AT_FDCWD, host_path.c_str(), OpenFlags(access, creation), permissions), access,
      /*sole_name=*/false);
  // Truncation waits for the checks, so a refused open changes nothing. A
  // descriptor let go keeps the reason in the last error.
  if (!fd.valid() || (creation == Creation::kCreateAlways && ftruncate(fd.get(), 0) != 0)) {
    return OsFile();
  }
  return OsFile(fd.release());
}

OsFile OsFile::OpenAppendHost(const std::string& host_path, UntrustedPlace* untrusted) {
  *untrusted = UntrustedPlace();
  const std::size_t slash = host_path.rfind('/');
  const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = host_path.empty() ? ENOENT : EISDIR;
    return OsFile();
  }
  TrustedFolder folder = OpenTrustedFolder(slash == std::string::npos ? "."
                                           : slash == 0               ? "/"
                                                                      : host_path.substr(0, slash),
                                           StickyEnd::kAllowed);
  if (!folder.folder.valid()) {
    untrusted->host_path = std::move(folder.untrusted);
    return OsFile();
  }
  bool file_untrusted = false;
  Descriptor fd = OpenAppendIn(folder.folder.get(), name.c_str(), &file_untrusted);
  if (file_untrusted) *untrusted = {host_path, true};
  return fd.valid() ? OsFile(fd.release()) : OsFile();
}

OsFile OsFile::OpenAt(int folder, const std::string& host_name) {
  Descriptor fd = Kept(OpenRelative(folder, host_name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0),
                       Access::kRead, /*sole_name=*/false);
  return fd.valid() ? OsFile(fd.release()) : OsFile();
}

OsFile OsFile::CreateAt(int folder, const std::string& host_name, mode_t permissions) {
  Descriptor fd = OpenRelative(folder, host_name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  // The umask may only narrow the permissions; they are made exact.
  if (!fd.valid() || fchmod(fd.get(), permissions) != 0) return OsFile();
  return OsFile(fd.release());
}

OsFile OsFile::Duplicate(int fd) { return OsFile(fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

OsFile OsFile::CreateInMemory(const char* name) { return OsFile(memfd_create(name, MFD_CLOEXEC)); }

OsFile OsFile::CreateUnnamed(std::string* folder) {
  const std::string preferred = TempFolder();
  std::vector<std::string> candidates = {preferred};
  if (preferred != kSystemTempFolder) candidates.emplace_back(kSystemTempFolder);
  int reason = 0;
  for (const std::string& candidate : candidates) {
    const Descriptor in(CurrentFileSystem().OpenFolder(candidate));
    Descriptor file = in.valid() ? UnnamedIn(in.get()) : Descriptor();
    if (file.valid()) {
      *folder = candidate;
      return OsFile(file.release());
    }
    if (candidate == preferred) reason = errno;
  }
  // The folder asked for, and why it failed, tell more than the fallback's.
  *folder = preferred;
  errno = reason;
  return OsFile();
}

std::int64_t OsFile::Read(void* buffer, std::size_t count) {
  if (buffer == nullptr && count != 0) {
    errno = EINVAL;
    return -1;
  }
  if (count > SSIZE_MAX) count = SSIZE_MAX;
  ssize_t done;
  do {
    done = read(fd(), buffer, count);
  } while (done < 0 && errno == EINTR);
  return done;
}

std::int64_t OsFile::ReadFully(void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t total = 0;
  while (total < count) {
    const std::int64_t got = Read(bytes + total, count - total);
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(total);
}

bool OsFile::Write(const void* buffer, std::size_t count) {
  if (buffer == nullptr && count != 0) {
    errno = EINVAL;
    return false;
  }
  return CurrentFileSystem().Write(fd(), buffer, count);
}

std::int64_t OsFile::Seek(std::int64_t distance, int whence) {
  if (whence < 0 || whence > 2) {
    errno = EINVAL;
    return -1;
  }
  constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return lseek(fd(), distance, kWhence[whence]);
}

std::int64_t OsFile::Tell() { return lseek(fd(), 0, SEEK_CUR); }

std::int64_t OsFile::Size() {
  struct stat st;
  return fstat(fd(), &st) == 0 ? st.st_size : -1;
}

std::int64_t OsFile::WriteTime() const {
  struct stat st;
  return fstat(fd(), &st) == 0 ? st.st_mtim.tv_sec : 0;
}

bool OsFile::Flush() { return fsync(fd()) == 0; }

bool OsFile::Truncate(std::int64_t size) { return ftruncate(fd(), size) == 0; }

void OsFile::AdviseSequential() { posix_fadvise(fd(), 0, 0, POSIX_FADV_SEQUENTIAL); }

bool OsFile::Close() { return fd_.Close(); }

}  // namespace tef::platform
