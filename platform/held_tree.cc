// HeldTree of platform/held_tree.h.
#include "platform/held_tree.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/cp1251.h"
#include "platform/names.h"
#include "platform/owner_chase.h"

namespace tef::platform {
namespace {

// Upper-cases byte by byte under Windows-1251 rules; the keys of nodes_, by_upper and decided are
// built with it, so lookups ignore case.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

// The descriptor from Reopen is closed on return; the node keeps its own duplicate made through
// Adopt.
bool HeldTree::Hold(Chased reached, Node* node) {
  if (!S_ISDIR(reached.st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  const Descriptor listing = Reopen(reached, O_RDONLY);
  if (!listing.valid() || !node->folder.Adopt(listing.get())) return false;
  // Later ChaseChild calls on this folder start from at.
  node->at = std::move(reached);
  return true;
}

bool HeldTree::Open(const std::string& host_root, std::string program_root) {
  // Clearing first leaves the tree closed on any failure below, so Find then answers EBADF.
  nodes_.clear();
  auto root = std::make_unique<Node>();
  Chased reached;
  if (!ChaseFromRoot(host_root, &reached, &refusal_)) return false;
  // Only write access for others is refused; a folder its group can write passes.
  if (S_ISDIR(reached.st.st_mode) && (reached.st.st_mode & S_IWOTH) != 0) {
    refusal_ = ChaseRefusal{ChaseStop::kOpenToAll, reached.host_path, {}, 0, reached.st.st_uid};
    errno = EPERM;
    return false;
  }
  if (!Hold(std::move(reached), root.get())) return false;
  owner_ = root->at.st.st_uid;
  group_ = root->at.st.st_gid;
  host_root_ = root->at.host_path;
  program_root_ = std::move(program_root);
  // The root is stored under "" only after every check has passed.
  nodes_.emplace("", std::move(root));
  return true;
}

void HeldTree::Split(std::string_view relative, std::string_view* folder, std::string_view* name) {
  // "Cfg\cfg.tef" splits into "Cfg" and "cfg.tef"; "cfg.tef" splits into "" (the root) and
  // "cfg.tef".
  const std::size_t separator = relative.rfind('\\');
  if (separator == std::string_view::npos) {
    *folder = std::string_view();
    *name = relative;
  } else {
    *folder = relative.substr(0, separator);
    *name = relative.substr(separator + 1);
  }
}

bool HeldTree::Spelling(Node* node, std::string_view name, std::string* host_name) {
  if (!IsValidProgramName(name)) {
    errno = EINVAL;
    return false;
  }
  std::string utf8 = Cp1251ToUtf8(name);
  // The host limit applies to the UTF-8 bytes: a 200-letter Cyrillic name takes 400 bytes, which
  // is over a NAME_MAX of 255.
  if (utf8.size() > NAME_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  const std::string upper = Upper(name);
  if (const auto decided = node->decided.find(upper); decided != node->decided.end()) {
    *host_name = decided->second;
    return true;
  }
  if (!node->listed) {
    FolderListing listing;
    // Read once per node; Next ending with errno 0 means the listing is complete, and any other
    // errno leaves listed false so a later call reads it again.
    for (listing.Start(node->folder); listing.Next();) {
      node->exact.insert(listing.host_name());
      node->by_upper.emplace(Upper(listing.name()), listing.host_name());
    }
    if (errno != 0) return false;
    node->listed = true;
  }
  // With "Readme.TXT" listed, "README.txt" finds its key and takes "Readme.TXT". An absent
  // "New.txt" is added under its own spelling, so a later "NEW.TXT" names it too.
  if (node->exact.count(utf8) == 0) {
    const auto [found, added] = node->by_upper.emplace(upper, utf8);
    if (added) node->exact.insert(utf8);
    utf8 = found->second;
  }
  node->decided.emplace(upper, utf8);
  *host_name = std::move(utf8);
  return true;
}

FileId HeldTree::root_id() const {
  const auto root = nodes_.find("");
  return root != nodes_.end() ? root->second->at.id() : FileId();
}

HeldTree::Node* HeldTree::Find(std::string_view relative) {
  // Reset so that refusal() describes this call only.
  refusal_ = ChaseRefusal();
  const auto root = nodes_.find("");
  if (root == nodes_.end()) {
    errno = EBADF;
    return nullptr;
  }
  Node* node = root->second.get();
  std::string key;
  while (!relative.empty()) {
    // Empty parts from a leading or doubled "\" are skipped.
    const std::size_t end = std::min(relative.find('\\'), relative.size());
    const std::string_view name = relative.substr(0, end);
    relative.remove_prefix(std::min(end + 1, relative.size()));
    if (name.empty()) continue;
    // "Rus\lbn" gives the key "RUS\LBN", matching how nodes_ is keyed.
    if (!key.empty()) key += '\\';
    key += Upper(name);
    const auto held = nodes_.find(key);
    if (held != nodes_.end()) {
      node = held->second.get();
      continue;
    }
    std::string host_name;
    if (!Spelling(node, name, &host_name)) return nullptr;
    auto child = std::make_unique<Node>();
    Chased reached;
    if (!ChaseChild(node->at, host_name, /*stay_on_device=*/true, &reached, &refusal_) ||
        !Hold(std::move(reached), child.get())) {
      return nullptr;
    }
    node = child.get();
    // Held until the next Open; later lookups reuse it wherever its name now leads.
    nodes_.emplace(key, std::move(child));
  }
  return node;
}

int HeldTree::OpenFolder(std::string_view relative) {
  Node* node = Find(relative);
  return node != nullptr ? node->folder.descriptor() : -1;
}

bool HeldTree::HostName(std::string_view relative, std::string_view name, std::string* host_name) {
  Node* node = Find(relative);
  return node != nullptr && Spelling(node, name, host_name);
}

bool HeldTree::Reach(std::string_view relative, Chased* file) {
  std::string_view folder;
  std::string_view name;
  Split(relative, &folder, &name);
  std::string host_name;
  if (!HostName(folder, name, &host_name)) return false;
  // HostName already found this folder, so Find now returns the held node without a new chase.
  return ChaseChild(Find(folder)->at, host_name, /*stay_on_device=*/true, file, &refusal_);
}

OsFile HeldTree::OpenFile(std::string_view relative) {
  Chased file;
  if (!Reach(relative, &file)) return OsFile();
  if (!S_ISREG(file.st.st_mode)) {
    errno = S_ISDIR(file.st.st_mode) ? EISDIR : EACCES;
    return OsFile();
  }
  const Descriptor opened = Reopen(file, O_RDONLY | O_NOCTTY);
  // opened is closed on return either way.
  return opened.valid() ? OsFile::Duplicate(opened.get()) : OsFile();
}

bool HeldTree::FileExists(std::string_view relative) {
  Chased file;
  // The same chase as OpenFile, with nothing opened.
  return Reach(relative, &file) && S_ISREG(file.st.st_mode);
}

}  // namespace tef::platform
