// Find-first/next: the entries of one folder whose names match a mask.
//
//   FileFind find;
//   for (bool found = find.First("C:\\Data\\*.*", kAttrDirectory); found;
//        found = find.Next()) {
//     Use(find.name(), find.is_directory());
//   }
//
// The pattern is a program path whose last name is the mask ("*" any run of
// characters, "?" one character, case-insensitive; "*.*" matches every
// name; platform/names.h). A mask without wildcards names one entry, found
// as path resolution finds it (exact spelling first, then the first case
// variant).
//
// The attribute filter works as the classic one: ordinary files (read-only
// and archive ones included) are always returned; folders and hidden entries
// only when the filter holds kAttrDirectory or kAttrHidden.
//
// What a listing shows is the rule of platform/folder_walk.h: no "." or
// "..", no name that cannot be a program text, no socket, device or fifo,
// no folder on which another filesystem is mounted (that filesystem is a
// drive of its own); a symbolic link to a regular file is listed as that
// file, any other link as kAttrReparsePoint without the directory bit.
// Entries are returned in the order the filesystem gives them.
//
// Cost: name() and is_directory() come from the listing itself; the first
// call of attributes(), size() or write_time() for a file or a link queries
// it once. No allocation per entry while names fit the reused name buffer.
#ifndef TEF_PLATFORM_FIND_H_
#define TEF_PLATFORM_FIND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder_walk.h"

namespace tef::platform {

class FileFind {
 public:
  FileFind() = default;
  ~FileFind() = default;
  FileFind(const FileFind&) = delete;
  FileFind& operator=(const FileFind&) = delete;

  // Starts a listing (closing one still open) and moves to its first entry.
  // False when nothing matches (last error ENOENT) or the folder cannot be
  // listed (the system's reason: ENOENT, ENOTDIR, EACCES, EINVAL for a bad
  // mask...).
  bool First(std::string_view pattern, std::uint32_t filter);
  // The next entry; false at the end (last error ENOENT) or on a failure.
  bool Next();
  void Close();

  // The current entry. Valid after First or Next returned true.
  const std::string& name() const { return listing_.name(); }  // Windows-1251
  bool is_directory() const;
  std::uint32_t attributes();
  std::int64_t size();        // 0 for a folder
  std::int64_t write_time();  // seconds since 1970, UTC

 private:
  // Whether the listing's current entry matches and passes the filter.
  bool Consider();
  bool Scan();
  // Reads the current entry's data; false when it is no longer there.
  bool Query();

  Folder folder_;
  FolderListing listing_;
  std::string mask_;
  bool literal_ = false;  // a mask without wildcards: one entry at most
  std::uint32_t filter_ = 0;

  std::uint32_t attributes_ = 0;  // without read-only until queried
  bool queried_ = false;
  std::int64_t size_ = 0;
  std::int64_t write_time_ = 0;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_FIND_H_
