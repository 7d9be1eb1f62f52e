#include "platform/find.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/host_attributes.h"
#include "platform/names.h"
#include "platform/path.h"

namespace tef::platform {
namespace {

// Bits the filter must name for an entry carrying them to be returned
// (hidden, system, volume label, directory).
constexpr std::uint32_t kFilteredAttributes = kAttrHidden | 0x04 | 0x08 | kAttrDirectory;

constexpr unsigned kQueryMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;

bool Fail(int code) {
  errno = code;
  return false;
}

bool IsValidMask(std::string mask) {
  for (char& c : mask) {
    if (c == '*' || c == '?') c = 'x';
  }
  return IsValidProgramName(mask);
}

}  // namespace

FileFind::~FileFind() { Close(); }

void FileFind::Close() {
  if (dir_ != nullptr) closedir(dir_);
  dir_ = nullptr;
  host_name_ = nullptr;
}

bool FileFind::First(std::string_view pattern, std::uint32_t filter) {
  Close();
  const std::size_t cut = pattern.find_last_of("\\/");
  std::string_view folder;
  if (cut != std::string_view::npos) {
    folder = pattern.substr(0, cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
  }
  mask_ = pattern.substr(folder.size());
  if (!IsValidMask(mask_)) return Fail(mask_.empty() ? ENOENT : EINVAL);
  literal_ = !HasWildcards(mask_);
  filter_ = filter;
  std::string host;
  if (!ToHostPath(folder.empty() ? std::string_view(".") : folder, &host)) return false;
  dir_ = opendir(host.c_str());
  struct stat folder_stat;
  if (dir_ == nullptr || fstat(dirfd(dir_), &folder_stat) != 0) {
    const int reason = errno;
    Close();
    return Fail(reason);
  }
  folder_device_ = folder_stat.st_dev;
  if (literal_) {
    literal_host_name_ = Cp1251ToUtf8(mask_);
    struct stat st;
    if (fstatat(dirfd(dir_), literal_host_name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      return Consider(literal_host_name_.c_str(), DT_UNKNOWN) || Fail(ENOENT);
    }
  }
  return Scan();
}

bool FileFind::Next() {
  if (dir_ == nullptr || literal_) return Fail(ENOENT);
  return Scan();
}

bool FileFind::Scan() {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir_);
    if (entry == nullptr) return Fail(errno != 0 ? errno : ENOENT);
    if (Consider(entry->d_name, entry->d_type)) return true;
  }
}

bool FileFind::Consider(const char* host_name, unsigned char type) {
  if (std::strcmp(host_name, ".") == 0 || std::strcmp(host_name, "..") == 0) return false;
  if (!HostNameToProgram(host_name, &name_)) return false;
  if (literal_ ? !SameProgramName(name_, mask_) : !MatchesMask(name_, mask_)) return false;
  host_name_ = host_name;
  queried_ = false;
  if (type == DT_REG) {
    attributes_ = kAttrArchive | (host_name[0] == '.' ? kAttrHidden : 0);
  } else if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
    // Folders need their data anyway (a mount point is skipped), and so do
    // links and entries the listing does not type.
    if (!Query()) return false;
  } else {
    return false;
  }
  return (attributes_ & ~filter_ & kFilteredAttributes) == 0;
}

bool FileFind::Query() {
  struct statx sx;
  const int dir_fd = dirfd(dir_);
  if (statx(dir_fd, host_name_, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kQueryMask, &sx) != 0) {
    return false;
  }
  if (S_ISDIR(sx.stx_mode) && IsMountRoot(sx, folder_device_)) return false;
  if (S_ISLNK(sx.stx_mode)) {
    struct statx target;
    if (statx(dir_fd, host_name_, AT_NO_AUTOMOUNT, kQueryMask, &target) == 0 &&
        S_ISREG(target.stx_mode)) {
      sx = target;
    }
  }
  size_ = S_ISREG(sx.stx_mode) ? static_cast<std::int64_t>(sx.stx_size) : 0;
  write_time_ = sx.stx_mtime.tv_sec;
  queried_ = true;
  if (S_ISLNK(sx.stx_mode)) {
    attributes_ = kAttrReparsePoint | (host_name_[0] == '.' ? kAttrHidden : 0);
    return true;
  }
  const std::uint32_t attributes = HostAttributes(sx.stx_mode, host_name_);
  if (attributes == kInvalidAttributes) return false;
  attributes_ = attributes;
  return true;
}

bool FileFind::is_directory() const { return (attributes_ & kAttrDirectory) != 0; }

std::uint32_t FileFind::attributes() {
  if (!queried_) Query();
  return attributes_;
}

std::int64_t FileFind::size() {
  if (!queried_) Query();
  return size_;
}

std::int64_t FileFind::write_time() {
  if (!queried_) Query();
  return write_time_;
}

}  // namespace tef::platform
