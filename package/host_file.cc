#include "package/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "messages/out.h"
#include "platform/cp1251.h"

namespace tef {
namespace {

// The flags of the modes that open by name (kReplace stages instead).
int OpenFlags(HostFile::Mode mode) {
  return mode == HostFile::Mode::kCreateNew ? O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW : O_RDONLY;
}

}  // namespace

HostFile::HostFile(const std::string& host_path, Mode mode, const std::string& shown_name)
    : shown_name_(shown_name) {
  if (shown_name_.empty()) Utf8ToCp1251(host_path, &shown_name_);
  if (mode == Mode::kReplace) {
    staged_ = platform::StagedFile::BeginHost(host_path);
    if (!staged_.valid()) RaiseSystemError();
    fd_ = staged_.fd();
    return;
  }
  do {
    fd_ = ::open(host_path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0600);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) RaiseSystemError();
  // Only regular files: a folder, device or fifo would read oddly or block.
  struct stat st;
  const int error = ::fstat(fd_, &st) != 0 ? errno
                    : S_ISDIR(st.st_mode)  ? EISDIR
                    : !S_ISREG(st.st_mode) ? EACCES
                                           : 0;
  if (error != 0) {
    ::close(fd_);
    fd_ = -1;
    errno = error;
    RaiseSystemError();
  }
}

HostFile::~HostFile() {
  if (fd_ >= 0 && !staged_.valid()) ::close(fd_);
}

std::size_t HostFile::Read(char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t step = ::read(fd_, buf + got, n - got);
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) RaiseSystemError();
    if (step == 0) break;
    got += static_cast<std::size_t>(step);
  }
  return got;
}

void HostFile::Write(const char* buf, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t step = ::write(fd_, buf + done, n - done);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      if (step == 0) errno = ENOSPC;
      RaiseSystemError();
    }
    done += static_cast<std::size_t>(step);
  }
}

std::int64_t HostFile::Seek(std::int64_t distance, int whence) {
  const int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
  const off_t pos = ::lseek(fd_, distance, how);
  if (pos < 0) RaiseSystemError();
  return pos;
}

std::int64_t HostFile::Size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) RaiseSystemError();
  return st.st_size;
}

void HostFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (staged_.valid()) {
    const std::string folder = staged_.host_folder();
    if (!staged_.Publish() || !platform::SyncHostFolder(folder)) RaiseSystemError();
  } else if (fd >= 0 && ::close(fd) != 0) {
    RaiseSystemError();
  }
}

void HostFile::RaiseSystemError() const { OutSystemError(shown_name_); }

}  // namespace tef
