#include "update/search_walk.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/cp1251.h"
#include "platform/folder_walk.h"
#include "platform/names.h"
#include "platform/path.h"

namespace tef {
namespace {

using platform::EntryKind;
using platform::Folder;
using platform::FolderListing;
using platform::Lookup;

constexpr std::size_t kListMaskSize = 3;  // "*.*"
constexpr std::size_t kListingBufferSize = 64 * 1024;

// One folder of the current branch.
struct Level {
  Folder folder;
  std::string path;  // program path ending in "\"
  // Host names of its sub-folders, each closed by a NUL, in listing order;
  // next is the offset of the first not yet visited.
  std::string children;
  std::size_t next = 0;
};

class Walk {
 public:
  Walk(const std::string& name, const std::function<bool()>& stop_requested,
       std::vector<std::string>* out, std::vector<FoundWay>* ways)
      : name_(name),
        exact_host_name_(Cp1251ToUtf8(name)),
        stop_requested_(stop_requested),
        out_(out),
        ways_(ways) {}

  void Run(const std::string& root) {
    std::string host_root;
    if (!platform::ToHostPath(root, &host_root)) return;
    if (stop_requested_()) return;
    Folder folder;
    if (!folder.OpenPath(host_root)) return;
    Enter(std::move(folder), root);
    while (!branch_.empty()) {
      Level& top = branch_.back();
      if (top.next == top.children.size()) {
        branch_.pop_back();
        continue;
      }
      const char* host_name = top.children.c_str() + top.next;
      top.next += std::strlen(host_name) + 1;
      if (!platform::HostNameToProgram(host_name, &program_name_)) continue;
      std::string path = top.path;
      path.append(program_name_).push_back('\\');
      if (path.size() + kListMaskSize > platform::kMaxPath) continue;
      if (stop_requested_()) return;
      Folder child;
      if (child.OpenChild(top.folder, host_name)) Enter(std::move(child), std::move(path));
    }
  }

 private:
  // What a find-first of the name would return in one folder.
  struct Probe {
    bool exact_seen = false;
    EntryKind exact = EntryKind::kFile;
    bool variant_seen = false;
    EntryKind variant = EntryKind::kFile;
    std::string variant_name;  // program name
  };

  // Lists the folder, reports its file, and pushes it onto the branch with
  // its sub-folders.
  void Enter(Folder folder, std::string path) {
    Level& level = branch_.emplace_back();
    level.folder = std::move(folder);
    level.path = std::move(path);
    Probe probe;
    // A folder that cannot be read further gives what was read.
    for (listing_.Start(level.folder); listing_.Next();) {
      if (listing_.kind() == EntryKind::kFolder) {
        level.children.append(listing_.host_name()).push_back('\0');
      }
      Consider(&probe);
    }
    Report(level.path, &probe);
  }

  void Consider(Probe* probe) {
    const char* host_name = listing_.host_name();
    const std::size_t length = std::strlen(host_name);
    // A program character takes one to three bytes in a host name.
    if (length < name_.size() || length > 3 * name_.size()) return;
    if (host_name == exact_host_name_) {
      probe->exact_seen = true;
      probe->exact = listing_.kind();
      return;
    }
    if (probe->variant_seen || !platform::SameProgramName(listing_.name(), name_)) return;
    probe->variant_seen = true;
    probe->variant = listing_.kind();
    probe->variant_name = listing_.name();
  }

  void Report(const std::string& folder_path, Probe* probe) {
    // A find-first of the name stops at its exact spelling even where the
    // listing does not show it (a fifo, say); only then is it looked up.
    if (!probe->exact_seen && probe->variant_seen) {
      const Lookup exact = listing_.Find(exact_host_name_);
      if (exact == Lookup::kNotShown) return;
      if (exact == Lookup::kShown) {
        probe->exact_seen = true;
        probe->exact = listing_.kind();
      }
    }
    const bool exact = probe->exact_seen;
    if (!exact && !probe->variant_seen) return;
    // Links count as files: none is ever entered.
    if ((exact ? probe->exact : probe->variant) == EntryKind::kFolder) return;
    const std::string& file_name = exact ? name_ : probe->variant_name;
    if (folder_path.size() + file_name.size() > platform::kMaxPath) return;
    if (ways_ != nullptr && !TakeWay()) return;
    out_->push_back(folder_path + file_name);
  }

  // Appends the folders of the current branch to *ways_; false when one of
  // them can no longer tell what it is.
  bool TakeWay() {
    FoundWay way;
    for (const Level& level : branch_) {
      platform::FileId id;
      if (!level.folder.Id(&id)) return false;
      way.push_back(FolderSeen{level.path.size(), id});
    }
    ways_->push_back(std::move(way));
    return true;
  }

  const std::string& name_;
  const std::string exact_host_name_;
  const std::function<bool()>& stop_requested_;
  std::vector<std::string>* out_;
  std::vector<FoundWay>* ways_;
  std::vector<Level> branch_;
  FolderListing listing_{kListingBufferSize};
  std::string program_name_;  // reused for every conversion
};

}  // namespace

int FindFiles(const std::string& root, const std::string& name,
              const std::function<bool()>& stop_requested, std::vector<std::string>* out,
              std::vector<FoundWay>* ways) {
  out->clear();
  if (ways != nullptr) ways->clear();
  Walk(name, stop_requested, out, ways).Run(root);
  return static_cast<int>(out->size());
}

}  // namespace tef
