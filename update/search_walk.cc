#include "update/search_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/cp1251.h"
#include "platform/host_attributes.h"
#include "platform/names.h"
#include "platform/path.h"

namespace tef {
namespace {

constexpr std::size_t kListMaskSize = 3;  // "*.*"
constexpr std::size_t kListingBufferSize = 64 * 1024;
constexpr unsigned kKindQuery = STATX_TYPE;
constexpr int kNoFollow = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

// What a folder listing shows of an entry (see platform/find.h): a folder
// (never a mount point), a file (a link of any kind included), or nothing.
enum class Kind { kNone, kFolder, kFile };

Kind KindOf(int folder_fd, dev_t folder_device, const char* host_name, unsigned char type) {
  if (type == DT_REG || type == DT_LNK) return Kind::kFile;
  if (type != DT_DIR && type != DT_UNKNOWN) return Kind::kNone;
  struct statx sx;
  if (statx(folder_fd, host_name, kNoFollow, kKindQuery, &sx) != 0) return Kind::kNone;
  if (S_ISREG(sx.stx_mode) || S_ISLNK(sx.stx_mode)) return Kind::kFile;
  if (!S_ISDIR(sx.stx_mode) || platform::IsMountRoot(sx, folder_device)) return Kind::kNone;
  return Kind::kFolder;
}

// One folder of the current branch.
struct Level {
  int fd = -1;
  std::string folder;  // program path ending in "\"
  // Host names of the entries that may be sub-folders, each closed by a NUL,
  // in listing order; next is the offset of the first not yet visited.
  std::string children;
  std::size_t next = 0;
};

class Walk {
 public:
  Walk(const std::string& name, const std::function<bool()>& stop_requested,
       std::vector<std::string>* out)
      : name_(name),
        exact_host_name_(Cp1251ToUtf8(name)),
        stop_requested_(stop_requested),
        out_(out) {}

  ~Walk() {
    for (const Level& level : branch_) close(level.fd);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  void Run(const std::string& root) {
    std::string host_root;
    if (!platform::ToHostPath(root, &host_root)) return;
    if (stop_requested_()) return;
    const int fd = open(host_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) != 0) {
      close(fd);
      return;
    }
    device_ = st.st_dev;
    Enter(fd, root);
    while (!branch_.empty()) {
      Level& top = branch_.back();
      if (top.next == top.children.size()) {
        close(top.fd);
        branch_.pop_back();
        continue;
      }
      const char* host_name = top.children.c_str() + top.next;
      top.next += std::strlen(host_name) + 1;
      if (KindOf(top.fd, device_, host_name, DT_UNKNOWN) != Kind::kFolder ||
          !platform::HostNameToProgram(host_name, &program_name_)) {
        continue;
      }
      std::string folder = top.folder;
      folder.append(program_name_).push_back('\\');
      if (folder.size() + kListMaskSize > platform::kMaxPath) continue;
      if (stop_requested_()) return;
      const int child = openat(top.fd, host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) Enter(child, std::move(folder));
    }
  }

 private:
  // What a find-first of the name would return in one folder.
  struct Probe {
    bool exact_seen = false;
    Kind exact = Kind::kNone;
    bool variant_seen = false;
    Kind variant = Kind::kNone;
    std::string variant_name;  // program name
  };

  // Lists the folder open at fd, reports its file, and pushes it onto the
  // branch with the entries that may be its sub-folders.
  void Enter(int fd, std::string folder) {
    Level& level = branch_.emplace_back();
    level.fd = fd;
    level.folder = std::move(folder);
    Probe probe;
    for (;;) {
      const ssize_t got = getdents64(fd, listing_.data(), listing_.size());
      if (got <= 0) break;  // the end, or a folder that cannot be read further
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(listing_.data() + at);
        at += entry->d_reclen;
        const char* host_name = entry->d_name;
        if (host_name[0] == '.' &&
            (host_name[1] == '\0' || (host_name[1] == '.' && host_name[2] == '\0'))) {
          continue;
        }
        if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) {
          level.children.append(host_name).push_back('\0');
        }
        Consider(level, host_name, entry->d_type, &probe);
      }
    }
    Report(level.folder, probe);
  }

  void Consider(const Level& level, const char* host_name, unsigned char type, Probe* probe) {
    const std::size_t length = std::strlen(host_name);
    // A program character takes one to three bytes in a host name.
    if (length < name_.size() || length > 3 * name_.size()) return;
    if (host_name == exact_host_name_) {
      probe->exact_seen = true;
      probe->exact = KindOf(level.fd, device_, host_name, type);
      return;
    }
    if (probe->variant_seen || !platform::HostNameToProgram(host_name, &program_name_) ||
        !platform::SameProgramName(program_name_, name_)) {
      return;
    }
    const Kind kind = KindOf(level.fd, device_, host_name, type);
    if (kind == Kind::kNone) return;
    probe->variant_seen = true;
    probe->variant = kind;
    probe->variant_name = program_name_;
  }

  void Report(const std::string& folder, const Probe& probe) {
    const bool exact = probe.exact_seen;
    if ((exact ? probe.exact : probe.variant) != Kind::kFile) return;
    const std::string& file_name = exact ? name_ : probe.variant_name;
    if (folder.size() + file_name.size() > platform::kMaxPath) return;
    out_->push_back(folder + file_name);
  }

  const std::string& name_;
  const std::string exact_host_name_;
  const std::function<bool()>& stop_requested_;
  std::vector<std::string>* out_;
  // Every folder walked lies on the root's device: mount points are never
  // entered.
  dev_t device_ = 0;
  std::vector<Level> branch_;
  std::vector<char> listing_ = std::vector<char>(kListingBufferSize);
  std::string program_name_;  // reused for every conversion
};

}  // namespace

int FindFiles(const std::string& root, const std::string& name,
              const std::function<bool()>& stop_requested, std::vector<std::string>* out) {
  out->clear();
  Walk(name, stop_requested, out).Run(root);
  return static_cast<int>(out->size());
}

}  // namespace tef
