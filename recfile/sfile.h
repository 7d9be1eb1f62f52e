// SFile: a plain file over an operating-system handle that raises the
// library's error object on every failure and never returns an error code.
//
// It is the file underneath the record file and the class the update driver
// reads the package and writes the product's files with.
#ifndef TEF_RECFILE_SFILE_H_
#define TEF_RECFILE_SFILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "messages/creat_msg.h"
#include "platform/file.h"

namespace tef {

// Open modes shared by SFile and the record file. The numbers are the
// contract (callers store and pass them as bytes).
enum class ZFileMode : std::uint8_t {
  kCompound = 0,   // record file only: compound, existing, read/write
  kRead = 1,       // an existing file, read only
  kCreate = 2,     // a new file for writing; asks before replacing one
  kReplace = 3,    // a new file for writing; an existing one is deleted silently
  kReadWrite = 4,  // an existing file, read and write, at position 0
  kAppend = 5,     // record file only: simple, appending
};

// Message numbers of the error objects SFile raises (ZError::Number()).
inline constexpr int kSFileMissing = kMissingFileMessage;      // modes 1 and 4: the file does not exist
inline constexpr int kSFileReadDenied = 17;   // SRead in a write-only mode (2, 3)
inline constexpr int kSFileWriteDenied = 18;  // SWrite in the read-only mode 1
inline constexpr int kSFileRefused = 999;     // mode 2: the user kept the existing file

// Mode 2's question before a file is replaced: when name (resolved) is an
// existing regular file, OutSel(name, 1) is asked, and a no raises
// ZError(name, kSFileRefused).
void ConfirmReplace(const std::string& name);

class SFile {
 public:
  // Resolves the name (GetRealName) and opens it as the mode says:
  //  1, 4: a missing file raises ZError(name, kSFileMissing) before any open;
  //  2: an existing file is replaced only when OutSel(name, 1) is answered
  //     yes, else ZError(name, kSFileRefused) and the file stays untouched;
  //  3: an existing file is deleted, then created anew.
  // In modes 2 and 3 whatever entry is at the name is removed (a link
  // itself, never what it leads to) and the file is created exclusively, so
  // no write goes through a link. Any other mode raises ZError (number 0) and opens nothing. A name holding
  // a NUL byte, a failed delete and a refused open raise through
  // OutSystemError(name).
  SFile(const std::string& name, ZFileMode mode);
  // Takes over a file already open for reading and writing, in mode 4,
  // shown in errors as shown_name; nothing is resolved or opened.
  SFile(const std::string& shown_name, platform::OsFile file);

  SFile(SFile&&) noexcept;
  SFile& operator=(SFile&&) noexcept;
  // Closes silently: a writer that must know its bytes reached the file
  // calls Close.
  ~SFile();

  // Closes the file; a close that reports an error (a write that could not
  // reach the disk) raises through OutSystemError(name). Any later use of
  // the object raises.
  void Close();

  // Reads up to n bytes; fewer only at the end of the file (0 there, no
  // error). Raises kSFileReadDenied in modes 2 and 3.
  int SRead(char* buf, int n);
  // Writes all n bytes or raises (a full disk included). Raises
  // kSFileWriteDenied in mode 1.
  void SWrite(const char* buf, int n);
  // Writes the text followed by CR LF.
  void SWrite(const std::string& line);

  // Seeks from the start (method 0), the current position (1) or the end (2)
  // and returns the new position. A negative result or another method raises.
  std::int64_t Seek(std::int64_t pos);
  std::int64_t Seek(std::int64_t dist, std::uint32_t method);
  std::int64_t Tell();

  // The file's last write time, in seconds since 1970 (UTC); 0 when the
  // system cannot tell.
  std::int64_t WriteTime() const;

  // The name after alias resolution.
  const std::string& name() const { return name_; }
  ZFileMode mode() const { return mode_; }

 private:
  // Reads are served from a buffer. Invariant: buffer_[0, buffer_len_) are
  // the file's bytes just before the handle's position, and the caller's
  // position is buffer_pos_ bytes into them; writes and seeks outside the
  // buffer empty it first.
  [[noreturn]] void RaiseSystemError() const;
  void RequireBuffer(const void* buf, int n) const;
  void WriteBytes(const char* buf, std::size_t n);
  // Puts the handle back at the caller's position and empties the buffer.
  void DropBuffer();
  // Reads from the handle until count bytes or the end of the file; the
  // buffer must be empty.
  std::int64_t ReadHandle(char* buf, std::int64_t count);

  std::string name_;
  platform::OsFile file_;
  ZFileMode mode_;
  std::unique_ptr<char[]> buffer_;
  std::int64_t buffer_pos_ = 0;
  std::int64_t buffer_len_ = 0;
};

}  // namespace tef

#endif  // TEF_RECFILE_SFILE_H_
