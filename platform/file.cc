// OsFile: an open file over a POSIX descriptor.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/file_system.h"
#include "platform/path.h"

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

// Opens host_path with flags, which hold O_NONBLOCK so that a fifo cannot
// block the open (it is refused after), and keeps the descriptor only when
// it is Acceptable and, with sole_name, when the file has no other name
// (EMLINK). The descriptor blocks again once kept.
Descriptor OpenAcceptable(const std::string& host_path, int flags, mode_t permissions,
                          Access access, bool sole_name) {
  int opened;
  do {
    opened = open(host_path.c_str(), flags, permissions);
  } while (opened < 0 && errno == EINTR);
  Descriptor fd(opened);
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

}  // namespace

OsFile OsFile::Open(std::string_view program_path, Access access, Creation creation) {
  std::string host;
  if (!ToHostPath(program_path, &host)) return OsFile();
  return OpenHost(host, access, creation);
}

OsFile OsFile::OpenHost(const std::string& host_path, Access access, Creation creation,
                        mode_t permissions) {
  Descriptor fd =
      OpenAcceptable(host_path, OpenFlags(access, creation), permissions, access, false);
  // Truncation waits for the checks, so a refused open changes nothing. A
  // descriptor let go keeps the reason in the last error.
  if (!fd.valid() || (creation == Creation::kCreateAlways && ftruncate(fd.get(), 0) != 0)) {
    return OsFile();
  }
  return OsFile(fd.release());
}

OsFile OsFile::OpenAppendHost(const std::string& host_path) {
  Descriptor fd = OpenAcceptable(
      host_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644,
      Access::kWrite, /*sole_name=*/true);
  return fd.valid() ? OsFile(fd.release()) : OsFile();
}

OsFile OsFile::Duplicate(int fd) { return OsFile(fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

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

bool OsFile::Flush() { return fsync(fd()) == 0; }

bool OsFile::Truncate(std::int64_t size) { return ftruncate(fd(), size) == 0; }

void OsFile::AdviseSequential() { posix_fadvise(fd(), 0, 0, POSIX_FADV_SEQUENTIAL); }

bool OsFile::Close() { return fd_.Close(); }

}  // namespace tef::platform
