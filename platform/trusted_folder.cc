#include "platform/trusted_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace tef::platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The kernel's own bound on the links one lookup follows.
constexpr int kMaxLinks = 40;

bool TrustedOwner(uid_t uid) { return uid == 0 || uid == geteuid(); }

// A folder on the way: a sticky one stays trusted when others may write.
bool TrustedOnTheWay(const struct stat& st) {
  return TrustedFile(st) || (TrustedOwner(st.st_uid) && (st.st_mode & S_ISVTX) != 0);
}

// Puts the names of path on the stack of names still to walk (the next one
// last), so that path's first name comes next. Empty names and "." are
// none.
void PushNames(std::string_view path, std::vector<std::string>* pending) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(at, end - at);
    if (!name.empty() && name != ".") names.emplace_back(name);
    at = end + 1;
  }
  pending->insert(pending->end(), names.rbegin(), names.rend());
}

// The folder the walk stands in, trusted, with its path. A step that fails
// returns false: with *untrusted naming what it refused, or with the
// system's reason in the last error.
class Walk {
 public:
  bool ToRoot(std::string* untrusted) {
    names_.clear();
    return Enter(Descriptor(open("/", kFolderFlags)), untrusted);
  }
  // Steps into name when it is a folder, not a link.
  bool Down(const std::string& name, std::string* untrusted) {
    Descriptor child(openat(current_.get(), name.c_str(), kFolderFlags));
    if (!child.valid()) return false;
    names_.push_back(name);
    return Enter(std::move(child), untrusted);
  }
  bool Up(std::string* untrusted) {
    if (!names_.empty()) names_.pop_back();
    return Enter(Descriptor(openat(current_.get(), "..", kFolderFlags)), untrusted);
  }
  // The target of the link at name, when it is a link of a trusted owner.
  bool ReadLink(const std::string& name, std::string* target, std::string* untrusted) const {
    struct stat st;
    if (fstatat(current_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISLNK(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    if (!TrustedOwner(st.st_uid)) {
      *untrusted = PathOf(name);
      errno = EPERM;
      return false;
    }
    char buffer[PATH_MAX];
    const ssize_t size = readlinkat(current_.get(), name.c_str(), buffer, sizeof buffer);
    if (size <= 0) {
      if (size == 0) errno = ENOENT;
      return false;
    }
    if (static_cast<std::size_t>(size) == sizeof buffer) {
      errno = ENAMETOOLONG;
      return false;
    }
    target->assign(buffer, static_cast<std::size_t>(size));
    return true;
  }
  // Whether the folder the walk stands in is trusted for itself, not only
  // on the way.
  bool EndTrusted(std::string* untrusted) const {
    struct stat st;
    if (fstat(current_.get(), &st) != 0) return false;
    if (!TrustedFile(st)) {
      *untrusted = Path();
      errno = EPERM;
      return false;
    }
    return true;
  }
  Descriptor Take() { return std::move(current_); }

 private:
  // Moves to the folder opened (invalid: the open's failure), judged on
  // the descriptor itself; names_ already names it.
  bool Enter(Descriptor folder, std::string* untrusted) {
    struct stat st;
    if (!folder.valid() || fstat(folder.get(), &st) != 0) return false;
    if (!TrustedOnTheWay(st)) {
      *untrusted = Path();
      errno = EPERM;
      return false;
    }
    current_ = std::move(folder);
    return true;
  }
  std::string Path() const {
    std::string path;
    for (const std::string& name : names_) path += "/" + name;
    return path.empty() ? "/" : path;
  }
  std::string PathOf(const std::string& name) const {
    return names_.empty() ? "/" + name : Path() + "/" + name;
  }

  Descriptor current_;
  std::vector<std::string> names_;  // below "/"
};

}  // namespace

Descriptor OpenTrustedFile(int folder, const std::string& host_name) {
  Descriptor file(openat(folder, host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!file.valid() || fstat(file.get(), &st) != 0) return Descriptor();
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    return Descriptor();
  }
  if (!TrustedFile(st)) {
    errno = EPERM;
    return Descriptor();
  }
  // Opened without waiting, so that a fifo planted at the name could not
  // hold the open; a regular file reads as usual.
  if (fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
    return Descriptor();
  }
  return file;
}

bool TrustedFile(const struct stat& st) {
  return TrustedOwner(st.st_uid) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

TrustedFolder OpenTrustedFolder(const std::string& host_path, StickyEnd sticky_end) {
  TrustedFolder result;
  if (host_path.empty()) {
    errno = ENOENT;
    return result;
  }
  std::vector<std::string> pending;
  PushNames(host_path, &pending);
  if (host_path.front() != '/') {
    // The current folder is walked first, from "/" like any other.
    const std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
    if (current == nullptr) return result;
    PushNames(current.get(), &pending);
  }
  Walk walk;
  if (!walk.ToRoot(&result.untrusted)) return result;
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == "..") {
      if (!walk.Up(&result.untrusted)) return result;
      continue;
    }
    if (walk.Down(name, &result.untrusted)) continue;
    // Refused, or no folder there: perhaps a link, which is read instead.
    if (!result.untrusted.empty() || (errno != ELOOP && errno != ENOTDIR)) return result;
    std::string target;
    if (!walk.ReadLink(name, &target, &result.untrusted)) return result;
    if (++links > kMaxLinks) {
      errno = ELOOP;
      return result;
    }
    if (target.front() == '/' && !walk.ToRoot(&result.untrusted)) return result;
    PushNames(target, &pending);
  }
  if (sticky_end == StickyEnd::kRefused && !walk.EndTrusted(&result.untrusted)) return result;
  result.folder = walk.Take();
  return result;
}

}  // namespace tef::platform
