// Folders opened and listed under the one rule of what a listing shows;
// find-first/next, the folder utilities and the installation search all
// walk with it.
//
//   Folder root;
//   FolderListing listing;
//   if (root.OpenPath("/srv/c")) {
//     for (listing.Start(root); listing.Next();) {
//       Folder sub;
//       if (listing.kind() == EntryKind::kFolder && sub.OpenChild(root, listing.host_name())) ...
//     }
//   }
//
// What a listing shows: "." and ".." never; a host name that cannot be a
// program text (platform/names.h) never; sockets, devices and fifos never;
// a folder on which another filesystem (or a bind mount) is mounted never,
// so a walk stays on one filesystem. A symbolic link is a link of its own
// kind, never a folder, and is never followed: Query() shows a link to a
// regular file as that file and any other link (to a folder, dangling) as
// kAttrReparsePoint without the directory bit. Entries come in the order
// the filesystem gives them.
//
// Cost: the entries are read in large blocks; a regular file or a link
// costs no query while listed, since the listing says what it is; a folder
// or an entry of unknown kind costs one (a mount point must be left out).
#ifndef TEF_PLATFORM_FOLDER_WALK_H_
#define TEF_PLATFORM_FOLDER_WALK_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/descriptor.h"
#include "platform/file_id.h"

namespace tef::platform {

// An open folder: what a listing reads and what its sub-folders are opened
// relative to. Owns its descriptor.
class Folder {
 public:
  Folder() = default;

  // Opens the folder at host_path (closing the one open). Links on the way,
  // the last name included, are followed: whoever names the path chose
  // them. False with the system's reason in errno.
  bool OpenPath(const std::string& host_path);
  // Opens parent's sub-folder host_name without following a link and
  // without entering another filesystem: false (ELOOP, ENOTDIR, EXDEV...)
  // when host_name is a link, no folder, or a mount point.
  bool OpenChild(const Folder& parent, const char* host_name);
  // Opens a descriptor of its own for the folder open at fd.
  bool Adopt(int fd);
  // Opens the folder that holds the last name of host_path (an absolute
  // host path), following links on the way as OpenPath does, and gives that
  // name (EINVAL for "/" or a path ending in "/").
  bool OpenParentOf(const std::string& host_path, std::string* name);
  void Close();

  bool is_open() const { return fd_.valid(); }
  // What the open folder is; false with the reason in errno.
  bool Id(FileId* id) const;
  int descriptor() const { return fd_.get(); }
  dev_t device() const { return device_; }

 private:
  Descriptor fd_;
  dev_t device_ = 0;
};

// Removes the entry host_name of parent that is no folder (a link itself,
// never what it leads to).
bool RemoveChildEntry(const Folder& parent, const char* host_name);
// Removes the empty folder host_name of parent, but only while that name
// still is the folder open as child (the same device and inode): ESTALE,
// with nothing removed, when the name leads elsewhere now.
bool RemoveChildFolder(const Folder& parent, const char* host_name, const Folder& child);

enum class EntryKind { kFile, kFolder, kLink };

// Whether a name a listing did not show is there all the same.
enum class Lookup { kShown, kNotShown, kAbsent };

// An entry's data as a find-first reports it.
struct EntryData {
  std::uint32_t attributes = 0;
  std::int64_t size = 0;        // a regular (or linked-to) file's; 0 otherwise
  std::int64_t write_time = 0;  // seconds since 1970, UTC
};

// Reads the entries of one open folder at a time, reusing its buffer from
// folder to folder.
class FolderListing {
 public:
  static constexpr std::size_t kDefaultBufferSize = 32 * 1024;

  explicit FolderListing(std::size_t buffer_size = kDefaultBufferSize)
      : buffer_size_(buffer_size) {}
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // Lists folder from its start. The folder must stay open while listed.
  void Start(const Folder& folder);
  // Moves to the next entry shown. False at the end (errno 0) or when the
  // folder cannot be read further (the system's reason in errno).
  bool Next();
  // Makes host_name the current entry, when it is there and shown.
  Lookup Find(const std::string& host_name);

  // The current entry, valid after Next() returned true or Find() kShown,
  // until the next call of either.
  const char* host_name() const { return host_name_; }
  const std::string& name() const { return name_; }  // Windows-1251
  EntryKind kind() const { return kind_; }
  // The attributes known without a query: a folder's all; a file's all
  // but read-only; a link's hidden bit only (Query tells whether it shows
  // as a file).
  std::uint32_t listed_attributes() const;
  // The current entry's data under the rule above; false when it is no
  // longer there or no longer shown.
  bool Query(EntryData* data) const;

 private:
  // Takes the entry if the listing shows it; type is the listing's d_type,
  // or kTypeQueried when stat_ already holds the entry's status.
  static constexpr unsigned char kTypeQueried = 0xFF;  // no d_type value
  bool Take(const char* host_name, unsigned char type);

  int fd_ = -1;
  dev_t device_ = 0;
  std::size_t buffer_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t filled_ = 0;
  std::size_t at_ = 0;

  const char* host_name_ = nullptr;  // into buffer_ or found_host_name_
  std::string found_host_name_;
  std::string name_;
  EntryKind kind_ = EntryKind::kFile;
  bool stat_known_ = false;  // stat_ describes the current entry
  struct statx stat_ {};
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_FOLDER_WALK_H_
