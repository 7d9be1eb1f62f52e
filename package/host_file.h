// HostFile: a file named by a host path (UTF-8) over the platform's files
// (platform/file.h, platform/publish.h), raising the library's error object
// on every failure.
//
// It serves files that are named by host paths rather than program paths:
// the update package (the program's own image, found through
// /proc/self/exe), the files of the scratch folder once their folder is
// known to be ours, and the files of the vendor's tool.
#ifndef TEF_PACKAGE_HOST_FILE_H_
#define TEF_PACKAGE_HOST_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/byte_stream.h"
#include "platform/file.h"
#include "platform/publish.h"

namespace tef {

class HostFile : public ByteSource, public ByteSink {
 public:
  enum class Mode {
    kRead,       // an existing file, read only
    kCreateNew,  // a new file (never an existing name, never through a
                 // symbolic link), read and write, owner-only permissions
    kReplace,    // a new file staged beside host_path (platform/publish.h),
                 // read and write, that Close puts in its place
  };

  // Failures raise ZError with number 99 (OutSystemError) naming shown_name,
  // or the host path converted to Windows-1251 when shown_name is empty.
  // Only regular files are opened (a folder gives EISDIR, a device, socket
  // or fifo EACCES).
  HostFile(const std::string& host_path, Mode mode, const std::string& shown_name = "");
  // Takes over file, already open; raises as above when it is invalid (a
  // failed open, its reason still the last error).
  HostFile(platform::OsFile file, const std::string& shown_name);
  ~HostFile() override = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  std::size_t Read(char* buf, std::size_t n) override;
  void Write(const char* buf, std::size_t n) override;
  // whence: 0 from the start, 1 from the current position, 2 from the end.
  // Returns the new position.
  std::int64_t Seek(std::int64_t distance, int whence);
  std::int64_t Size();
  // Closes the descriptor and reports a failure of the close (data that
  // could not reach the disk); the destructor closes silently. In kReplace
  // the file is published: made durable, renamed over host_path (a link
  // there is replaced, never written through) and its folder synced; on a
  // failure host_path is as it was, unless only the folder sync failed. A
  // kReplace file never closed is removed by the destructor.
  void Close();
  // kReplace: the permissions the published file gets (platform::StagedFile
  // ::SetPermissions), instead of the replaced file's or a new file's.
  void SetPermissions(mode_t permissions) { staged_.SetPermissions(permissions); }

  const std::string& shown_name() const { return shown_name_; }
  // The open file, for what needs its descriptor (a loader, say).
  const platform::OsFile& file() const { return file_; }

 private:
  [[noreturn]] void RaiseSystemError() const;

  // kReplace: the staged file, which Close publishes; file_ is then a
  // descriptor of its own for it, sharing its position.
  platform::StagedFile staged_;
  platform::OsFile file_;
  std::string shown_name_;  // Windows-1251
};

}  // namespace tef

#endif  // TEF_PACKAGE_HOST_FILE_H_
