// HeldTree: a folder tree reached only through descriptors, every name
// resolved once by who owns each step of the way (platform/owner_chase.h).
//
// The root is resolved from "/" by the owners on the way, as whoever runs
// the program; a folder that everyone may write is refused. Below it every
// name is looked up in the folder already open that holds it and opened
// relative to that folder, without entering another filesystem by a plain
// name; a symbolic link there is followed only under the owners' rules (a
// link of the folder's owner to what that owner owns, anywhere). A folder
// opened once is held until the tree is closed, so a folder of the tree
// renamed or replaced while the tree is in use never redirects an access:
// what was opened stays what is used, wherever its name now leads.
//
// Names are program names (Windows-1251), found without regard to letter
// case under the program's rule: the exact spelling when the folder holds
// it, else the folder's first case variant, else the name as given (which a
// new file then takes). Each folder's listing is read once, when a name in
// it is first looked up, and the first lookup of a name decides its
// spelling for good: a later lookup in another case (or with another case
// variant now present) names the same file.
//
// Relative texts name folders and files below the root: program names
// joined by "\" ("Rus\LBN", "Cfg\cfg.tef"), "" for the root itself.
// Functions that fail return -1, false or an invalid object and leave the
// reason in the last error: EPERM when the owners' rules refuse a step
// (refusal() then says which), ENOTDIR for a file where a folder is looked
// for, EXDEV for a mount point, ENOENT, EINVAL for a name that is no valid
// program name, ENAMETOOLONG for one over the host's limit.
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
#include <utility>

#include "platform/file.h"
#include "platform/folder_walk.h"
#include "platform/owner_chase.h"

namespace tef::platform {

class HeldTree {
 public:
  HeldTree() = default;
  HeldTree(const HeldTree&) = delete;
  HeldTree& operator=(const HeldTree&) = delete;

  // Resolves and opens the root folder at host_root, an absolute host path
  // (closing what the tree held); program_root is its program path, ending
  // in "\", used to name what lies below in messages. A folder everyone may
  // write is refused (EPERM, ChaseStop::kOpenToAll).
  bool Open(const std::string& host_root, std::string program_root);

  const std::string& program_root() const { return program_root_; }
  // Names the root otherwise in messages from now on (its program path as
  // resolved, say).
  void SetProgramRoot(std::string program_root) { program_root_ = std::move(program_root); }
  // The host path of the root folder as resolved, every link on the way
  // replaced by where it led.
  const std::string& host_root() const { return host_root_; }
  // The root folder's identity.
  FileId root_id() const;
  // Why the last call that failed was refused by the owners' rules (stop
  // kSystem or kNone when it failed for another reason).
  const ChaseRefusal& refusal() const { return refusal_; }
  bool refused() const {
    return refusal_.stop != ChaseStop::kNone && refusal_.stop != ChaseStop::kSystem;
  }
  // The root's owner and group, as they were when it was opened.
  uid_t owner() const { return owner_; }
  gid_t group() const { return group_; }

  // The descriptor of the folder at relative, held by the tree; -1 on
  // failure.
  int OpenFolder(std::string_view relative);
  // The host name under which the program name name is (or, when absent,
  // will be) found in the folder at relative.
  bool HostName(std::string_view relative, std::string_view name, std::string* host_name);
  // Opens the file at relative for reading: a regular file only (a link to
  // one under the owners' rules), never a folder (EISDIR), a device, fifo
  // or socket (EACCES).
  OsFile OpenFile(std::string_view relative);
  // Whether a regular file (or a link to one the rules let be followed) is
  // at relative.
  bool FileExists(std::string_view relative);

 private:
  // Splits relative into the folder that holds its last name and that name.
  static void Split(std::string_view relative, std::string_view* folder, std::string_view* name);

  struct Node {
    Chased at;
    Folder folder;
    bool listed = false;
    std::unordered_set<std::string> exact;                  // host names
    std::unordered_map<std::string, std::string> by_upper;  // upper-cased program name -> host name
    std::unordered_map<std::string, std::string> decided;   // upper-cased name looked up -> host name
  };

  Node* Find(std::string_view relative);
  bool Spelling(Node* node, std::string_view name, std::string* host_name);
  // Resolves the file at relative into *file.
  bool Reach(std::string_view relative, Chased* file);
  // Holds reached as node's folder.
  bool Hold(Chased reached, Node* node);

  std::string program_root_;
  std::string host_root_;
  ChaseRefusal refusal_;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  // Keyed by the upper-cased relative text; the root is "".
  std::map<std::string, std::unique_ptr<Node>> nodes_;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_HELD_TREE_H_
