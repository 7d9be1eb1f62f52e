#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/path.h"

namespace tef::platform {
namespace {

constexpr char kEmpty[1] = {};

}  // namespace

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
  if (mapped_) munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

bool MappedFile::Open(std::string_view program_path) {
  Close();
  std::string host;
  if (!ToHostPath(program_path, &host)) return false;
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  int reason = 0;
  void* mapping = MAP_FAILED;
  if (fstat(fd, &st) != 0) {
    reason = errno;
  } else if (S_ISDIR(st.st_mode)) {
    reason = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    reason = EACCES;
  } else if (static_cast<std::uintmax_t>(st.st_size) > SIZE_MAX) {
    reason = EFBIG;
  } else if (st.st_size > 0) {
    mapping = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) reason = errno;
  }
  close(fd);  // a mapping outlives its descriptor
  if (reason != 0) {
    errno = reason;
    return false;
  }
  mapped_ = mapping != MAP_FAILED;
  data_ = mapped_ ? static_cast<const char*>(mapping) : kEmpty;
  size_ = mapped_ ? static_cast<std::size_t>(st.st_size) : 0;
  return true;
}

}  // namespace tef::platform
