/*
 * Open takes the file's size, maps it read-only and closes the descriptor, since the mapping
 * outlives it; empty files are never mapped and point at kEmpty instead. mapped_ tells Close
 * whether there is anything to munmap.
 */
#include "platform/mapped_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

#include "platform/file.h"

namespace tef::platform {
namespace {

// It gives an empty file a non-null data pointer, so is_open holds; it is never unmapped because
// mapped_ stays false.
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
  // A mapping outlives its descriptor: the file is closed on the way out.
  OsFile file = OsFile::Open(program_path, Access::kRead, Creation::kOpenExisting);
  if (!file.valid()) return false;
  const std::int64_t size = file.Size();
  if (size < 0) return false;
  // On a system with a 32-bit size_t, a file larger than SIZE_MAX cannot be mapped whole.
  if (static_cast<std::uintmax_t>(size) > SIZE_MAX) {
    errno = EFBIG;
    return false;
  }
  void* mapping = MAP_FAILED;
  // mmap refuses a zero length, so empty files skip it.
  if (size > 0) {
    mapping = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, file.fd(), 0);
    if (mapping == MAP_FAILED) return false;
  }
  mapped_ = mapping != MAP_FAILED;
  data_ = mapped_ ? static_cast<const char*>(mapping) : kEmpty;
  size_ = mapped_ ? static_cast<std::size_t>(size) : 0;
  return true;
}

}  // namespace tef::platform
