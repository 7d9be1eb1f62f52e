// Files named by program path texts (Windows-1251, "X:\folder\name.ext",
// resolved by platform/path.h), over POSIX descriptors.
//
// Every call that fails returns a failure value and leaves the reason in the
// last error (platform/error.h); none of them raises.
//
// Only regular files are opened (a folder gives EISDIR, a device, socket or
// fifo EACCES). Read-only (kAttrReadOnly) is enforced for every caller, root
// included: such a file is not opened for writing, replaced, copied over or
// deleted (EACCES). A symbolic link named directly is followed, except by
// DeleteFile and MoveFile, which act on the link itself, by CopyFile, which
// replaces a link at its target, and by kCreateNew, which never creates
// through one.
#ifndef TEF_PLATFORM_FILE_H_
#define TEF_PLATFORM_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace tef::platform {

enum class Access { kRead, kWrite, kReadWrite };

// As the Windows creation dispositions.
enum class Creation {
  kOpenExisting,  // fails when missing
  kCreateNew,     // fails when present (a link included: EEXIST)
  kCreateAlways,  // creates or truncates
  kOpenAlways,    // opens or creates
};

// An open file. Move-only; the destructor closes it (unchecked: a writer
// that must know its bytes reached the file calls Close).
// What OsFile::OpenAppendHost refused to trust.
struct UntrustedPlace {
  std::string host_path;  // empty when nothing was refused for trust
  bool is_file = false;   // the log file itself, not a folder on the way
};

class OsFile {
 public:
  OsFile() = default;

  // An invalid object when the open fails (last error set).
  static OsFile Open(std::string_view program_path, Access access, Creation creation);
  // As Open, for a file named by a host path (UTF-8); a file it creates
  // gets permissions (as narrowed by the umask).
  static OsFile OpenHost(const std::string& host_path, Access access, Creation creation,
                         mode_t permissions = 0666);
  // A file named by a host path, opened to add lines at its end (a log).
  // Its folder is reached only through trusted folders
  // (platform/trusted_folder.h; a sticky folder such as /tmp may hold it):
  // when one on the way is not, the open fails (EPERM) and *untrusted
  // names it (a host path). The file is then opened relative to that
  // folder, never through a symbolic link at the name (ELOOP) and never
  // when it has other names (EMLINK), so lines go to no file but the one
  // named; only a regular file, as above. Created with permissions 0644,
  // whatever the umask, when absent; an existing file must be trusted as
  // well (TrustedFile: root's or the running user's, written by nobody
  // else), or the open fails (EPERM) and *untrusted names the file, as
  // host_path, with is_file set. On any other failure *untrusted is empty.
  static OsFile OpenAppendHost(const std::string& host_path, UntrustedPlace* untrusted);
  // Opens host_name in the folder open at folder, for reading, never
  // through a link at the name (ELOOP).
  static OsFile OpenAt(int folder, const std::string& host_name);
  // Creates host_name in the folder open at folder, read and write, with
  // exactly permissions whatever the umask: never an existing entry, never
  // through a link (EEXIST for both).
  static OsFile CreateAt(int folder, const std::string& host_name, mode_t permissions);
  // A descriptor of its own for the file open as fd (which stays open and
  // shares the position), so that two owners each close what they hold.
  static OsFile Duplicate(int fd);
  // A file with no name that lives only in memory (memfd_create), open for
  // reading and writing; name is what /proc shows for it.
  static OsFile CreateInMemory(const char* name);
  // A file without a name, read and write, owner-only, for data needed only
  // while it is open: nothing is left of it when it closes, however the
  // process ends. It lies in the temporary folder (TempFolder), or in
  // kSystemTempFolder when that one cannot hold it (missing, not writable).
  // Where a file system has no files without a name, a new file is created
  // under a name of its own (never an existing entry, never through a
  // link) and the name removed at once. *folder receives the host path of
  // the folder the file lies in; on failure, TempFolder() with its reason
  // as the last error.
  static OsFile CreateUnnamed(std::string* folder);

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }

  // Bytes read, 0 at end of file, -1 on failure.
  std::int64_t Read(void* buffer, std::size_t count);
  // Reads until count bytes or the end of the file: the bytes read (fewer
  // than count only at the end), or -1 on failure.
  std::int64_t ReadFully(void* buffer, std::size_t count);
  // Writes all count bytes; false on failure (a full disk included).
  bool Write(const void* buffer, std::size_t count);
  // whence: 0 from the start, 1 from the current position, 2 from the end.
  // The new position, or -1 on failure.
  std::int64_t Seek(std::int64_t distance, int whence);
  std::int64_t Tell();
  // The size in bytes, or -1 on failure.
  std::int64_t Size();
  // The last write time, in seconds since 1970 (UTC); 0 when the system
  // cannot tell.
  std::int64_t WriteTime() const;
  bool Flush();
  bool Truncate(std::int64_t size);
  // Tells the system the file will be read from start to end, so that it
  // reads ahead further. A hint: no result.
  void AdviseSequential();
  // A checked close (Descriptor::Close).
  bool Close();

 private:
  explicit OsFile(int fd) : fd_(fd) {}
  Descriptor fd_;
};

// File attributes, as the program knows them.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
// Only in folder listings: a symbolic link that does not lead to a regular
// file (to a folder, or nowhere). It has no directory bit, so no walk
// follows it, and DeleteFile removes the link itself.
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

bool FileExists(std::string_view program_path);  // a regular file
bool DirExists(std::string_view program_path);   // a folder
// Whether anything at all is at the name (a link not followed): also a
// device, a fifo or a socket, which the other queries treat as absent.
bool NameTaken(std::string_view program_path);
// kInvalidAttributes when the name does not exist.
std::uint32_t GetFileAttributes(std::string_view program_path);
// Only the read-only bit can be changed.
bool SetFileAttributes(std::string_view program_path, std::uint32_t attributes);

// Refuses a read-only file (EACCES), as the target system does.
bool DeleteFile(std::string_view program_path);
// Copies a regular file with its permissions (the read-only bit too) and
// write time. The copy is published (platform/publish.h): written beside the
// target, made durable, renamed over it and its folder synced, so a link at
// the target is replaced, never written through. A copy onto the source
// itself, or onto a name that leads to it, is refused (EINVAL); a copy that
// fails part-way leaves the target as it was. Only a folder that cannot be
// synced fails the call with the copy in place.
bool CopyFile(std::string_view from, std::string_view to, bool fail_if_exists);
// Renames, or copies and deletes across filesystems (regular files only).
// Replaces an existing target only when replace is set, and never a folder
// (EISDIR) or a read-only file (EACCES). Naming the same entry in another
// letter case changes its spelling.
bool MoveFile(std::string_view from, std::string_view to, bool replace);

// Times in seconds since 1970 (UTC).
struct FileTimes {
  std::int64_t access = 0;
  std::int64_t write = 0;
};
bool GetFileTimes(std::string_view program_path, FileTimes* times);
bool SetFileTimes(std::string_view program_path, const FileTimes& times);

// Creates the folder and every missing parent; true when it exists after.
bool CreateDirectories(std::string_view program_path);
bool CreateDir(std::string_view program_path);
// Removes an empty folder.
bool RemoveDir(std::string_view program_path);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_FILE_H_
