// HeldTree of platform/held_tree.h.
#include "platform/held_tree.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/cp1251.h"
#include "platform/file_system.h"
#include "platform/names.h"

namespace tef::platform {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

bool HeldTree::Open(const std::string& host_root, std::string program_root) {
  nodes_.clear();
  auto root = std::make_unique<Node>();
  if (!root->folder.OpenPath(host_root)) return false;
  struct stat st;
  if (fstat(root->folder.descriptor(), &st) != 0) return false;
  owner_ = st.st_uid;
  group_ = st.st_gid;
  program_root_ = std::move(program_root);
  nodes_.emplace("", std::move(root));
  return true;
}

bool HeldTree::Lock() {
  const auto root = nodes_.find("");
  if (root == nodes_.end()) {
    errno = EBADF;
    return false;
  }
  return CurrentFileSystem().TryLock(root->second->folder.descriptor());
}

void HeldTree::Split(std::string_view relative, std::string_view* folder, std::string_view* name) {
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
  if (utf8.size() > NAME_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (!node->listed) {
    FolderListing listing;
    for (listing.Start(node->folder); listing.Next();) {
      node->exact.insert(listing.host_name());
      node->by_upper.emplace(Upper(listing.name()), listing.host_name());
    }
    if (errno != 0) return false;
    node->listed = true;
  }
  if (node->exact.count(utf8) != 0) {
    *host_name = std::move(utf8);
    return true;
  }
  const auto [found, added] = node->by_upper.emplace(Upper(name), utf8);
  if (added) node->exact.insert(utf8);
  *host_name = found->second;
  return true;
}

HeldTree::Node* HeldTree::Find(std::string_view relative) {
  const auto root = nodes_.find("");
  if (root == nodes_.end()) {
    errno = EBADF;
    return nullptr;
  }
  Node* node = root->second.get();
  std::string key;
  while (!relative.empty()) {
    const std::size_t end = std::min(relative.find('\\'), relative.size());
    const std::string_view name = relative.substr(0, end);
    relative.remove_prefix(std::min(end + 1, relative.size()));
    if (name.empty()) continue;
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
    if (!child->folder.OpenChild(node->folder, host_name.c_str())) return nullptr;
    node = child.get();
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

OsFile HeldTree::OpenFile(std::string_view relative) {
  std::string_view folder;
  std::string_view name;
  Split(relative, &folder, &name);
  std::string host_name;
  if (!HostName(folder, name, &host_name)) return OsFile();
  return OsFile::OpenAt(OpenFolder(folder), host_name);
}

bool HeldTree::FileExists(std::string_view relative) {
  std::string_view folder;
  std::string_view name;
  Split(relative, &folder, &name);
  std::string host_name;
  struct stat st;
  return HostName(folder, name, &host_name) &&
         fstatat(OpenFolder(folder), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode);
}

}  // namespace tef::platform
