// HeldTree: a folder tree reached only through descriptors opened below
// its root, never through a name resolved again from the drive's root.
//
// The root is opened once, by its path, following the links on the way:
// whoever names the path chose them. Below it every name is looked up in
// the folder already open that holds it and opened relative to that
// folder, without following a symbolic link and without entering another
// filesystem; a folder opened once is held until the tree is closed. So a
// folder of the tree renamed or replaced by a link while the tree is in use
// never redirects an access: what was opened stays what is used, wherever
// its name now leads.
//
// Names are program names (Windows-1251), found without regard to letter
// case under the program's rule: the exact spelling when the folder holds
// it, else the folder's first case variant, else the name as given (which a
// new file then takes). Each folder's listing is read once, when a name in
// it is first looked up; a name a lookup found absent is remembered, so a
// later case variant of it in the same folder names the same file.
//
// Relative texts name folders and files below the root: program names
// joined by "\" ("Rus\LBN", "Cfg\cfg.tef"), "" for the root itself.
// Functions that fail return -1, false or an invalid object and leave the
// reason in the last error: ELOOP or ENOTDIR for a link or a file where a
// folder is looked for, EXDEV for a mount point, ENOENT, EINVAL for a name
// that is no valid program name, ENAMETOOLONG for one over the host's limit.
#ifndef TEF_PLATFORM_HELD_TREE_H_
#define TEF_PLATFORM_HELD_TREE_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/file.h"
#include "platform/folder_walk.h"

namespace tef::platform {

class HeldTree {
 public:
  HeldTree() = default;
  HeldTree(const HeldTree&) = delete;
  HeldTree& operator=(const HeldTree&) = delete;

  // Opens the root folder at host_root (closing what the tree held);
  // program_root is its program path, ending in "\", used to name what lies
  // below in messages.
  bool Open(const std::string& host_root, std::string program_root);

  const std::string& program_root() const { return program_root_; }
  // The root's owner and group, as they were when it was opened.
  uid_t owner() const { return owner_; }
  gid_t group() const { return group_; }

  // Locks the root folder (flock, exclusive, without waiting) for as long
  // as the tree holds it. False with EWOULDBLOCK when another open of the
  // same folder, in this process or another, holds the lock.
  bool Lock();

  // The descriptor of the folder at relative, held by the tree; -1 on
  // failure.
  int OpenFolder(std::string_view relative);
  // The host name under which the program name name is (or, when absent,
  // will be) found in the folder at relative.
  bool HostName(std::string_view relative, std::string_view name, std::string* host_name);
  // Opens the file at relative for reading: a regular file only, never
  // through a link (ELOOP), never a folder (EISDIR), a device, fifo or
  // socket (EACCES).
  OsFile OpenFile(std::string_view relative);
  // Whether a regular file (not a link to one) is at relative.
  bool FileExists(std::string_view relative);

 private:
  // Splits relative into the folder that holds its last name and that name.
  static void Split(std::string_view relative, std::string_view* folder, std::string_view* name);

  struct Node {
    Folder folder;
    bool listed = false;
    std::unordered_set<std::string> exact;                  // host names
    std::unordered_map<std::string, std::string> by_upper;  // upper-cased program name -> host name
  };

  Node* Find(std::string_view relative);
  bool Spelling(Node* node, std::string_view name, std::string* host_name);

  std::string program_root_;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  // Keyed by the upper-cased relative text; the root is "".
  std::map<std::string, std::unique_ptr<Node>> nodes_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_HELD_TREE_H_
