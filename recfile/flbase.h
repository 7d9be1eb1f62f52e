// TFLBase and TSFile: a plain file over an operating-system handle that
// records the reason of a failure in the object (GNumErr, GIsErr) and raises
// TZExcept only when IsThrow is set.
//
// Error numbers are system error codes (errno) or kOwnCodeBase + one of the
// kFl… numbers below. Names are taken as given (no alias resolution) and
// held in a fixed buffer of kFlNameSize bytes.
#ifndef TEF_RECFILE_FLBASE_H_
#define TEF_RECFILE_FLBASE_H_

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace tef {

// Open modes of TFLBase. The numbers differ from ZFileMode's and are the
// contract; 1 and 6 and above are refused with kFlBadMode.
enum class EFileMode : std::uint8_t {
  kRead = 0,          // an existing file, read only
  kWriteNew = 2,      // a new file; an existing one is deleted only if the user agrees
  kWriteReplace = 3,  // a new file replacing any existing one
  kAppend = 4,        // read and write at the end; a missing file is created
  kReadWrite = 5,     // an existing file, read and write
  kClosed = 9,        // the mode of a closed object
};

// Library error numbers (stored as kOwnCodeBase + n).
inline constexpr std::uint32_t kFlBadMode = 50;
inline constexpr std::uint32_t kFlNoName = 51;
inline constexpr std::uint32_t kFlNotFound = 52;
inline constexpr std::uint32_t kFlReadDenied = 97;
inline constexpr std::uint32_t kFlWriteDenied = 98;

// Names hold at most kFlNameSize - 1 characters.
inline constexpr int kFlNameSize = 261;

// Position argument of Write(pos, …) that means "at the end of the file".
inline constexpr std::uint32_t kFlAtEnd = 0xFFFFFFFF;

class TFLBase {
 public:
  TFLBase();
  ~TFLBase();
  TFLBase(const TFLBase&) = delete;
  TFLBase& operator=(const TFLBase&) = delete;

  // Opens name[0, len) (len 0: up to the terminating zero) in the given mode
  // and returns true when the file is open. An object still open is closed
  // first, which also clears IsThrow. Failures (false):
  //  - no name, or longer than 260: kFlNoName; a NUL byte inside len: EINVAL;
  //  - an invalid mode: kFlBadMode;
  //  - modes 0 and 5 on a missing file: kFlNotFound (mode 4 creates it);
  //  - mode 2 on an existing file: QueryDeleteFile asks to delete it; a
  //    refusal fails with no error recorded;
  //  - mode 3: whatever entry is at the name is removed first (a link
  //    itself, never what it leads to) and the file is created exclusively,
  //    so a read-only file or a folder there fails with its system code;
  //  - the system refuses the open: the system error code.
  // Mode 4 leaves the position at the end of the file.
  bool Open(const char* name, int len, EFileMode mode);
  // Closes the handle; flags, error number and name are cleared, the mode
  // and the current mode become kClosed.
  void Close();

  // Reads up to n bytes and returns the count (0 at the end of the file).
  // Returns 0 without a handle or for n = 0; without read access records
  // kFlReadDenied.
  int Read(char* buf, int n);
  // The same after seeking to pos from the start.
  int Read(std::uint32_t pos, char* buf, int n);
  // Writes n bytes and returns n, or 0 on failure (a full disk included).
  // Without write access records kFlWriteDenied.
  int Write(const char* buf, int n);
  // The same after seeking to pos from the start, or to the end for kFlAtEnd.
  int Write(std::uint32_t pos, const char* buf, int n);

  // Positions: the new or current one; 0 without a handle, -1 on failure
  // (the system error recorded). method: 0 start, 1 current, 2 end.
  std::int64_t Seek(std::int64_t dist, std::uint32_t method);
  std::int64_t SeekEnd();
  std::int64_t SeekBegin();
  std::int64_t CurrentPos();
  // The file size; 0 without a handle, -1 on failure.
  std::int64_t GetLen();
  // Flushes the file to the disk; false without a handle, without write
  // access (kFlWriteDenied) or on failure.
  bool Flash();

  // Records an error: the last system error when n is 0, else
  // kOwnCodeBase + n; sets IsErr and returns the number. When IsThrow is
  // set, raises TZExcept(number, file name) instead of returning.
  std::uint32_t OutErr(std::uint32_t n);

  std::string GFName() const { return name_; }
  // The descriptor, -1 when closed.
  int GhFile() const { return file_.fd(); }
  EFileMode GFMode() const { return mode_; }
  // Stores the mode and recomputes the open parameters; does not reopen.
  void SFMode(EFileMode mode);
  // 1 for the writing modes 2, 3 and 4, else the mode; 9 when closed.
  std::uint8_t GFCurrMode() const { return curr_mode_; }
  std::uint32_t GNumErr() const { return num_err_; }
  // Sets IsErr exactly when number is not 0.
  void SNumErr(std::uint32_t number);
  bool GIsErr() const { return Flag(kIsErr); }
  bool GIsOpen() const { return Flag(kIsOpen); }
  bool GIsExists() const { return Flag(kIsExists); }
  bool GIsThrow() const { return Flag(kIsThrow); }
  void SIsThrow(bool on) { SetFlag(kIsThrow, on); }
  bool GIsEof() const { return Flag(kIsEof); }
  void SIsEof(bool on) { SetFlag(kIsEof, on); }

 private:
  static constexpr std::uint8_t kIsThrow = 0x01;
  static constexpr std::uint8_t kIsEof = 0x02;
  static constexpr std::uint8_t kIsErr = 0x04;
  static constexpr std::uint8_t kIsExists = 0x08;
  static constexpr std::uint8_t kIsOpen = 0x10;

  static constexpr std::uint32_t kAccessRead = 0x80000000;
  static constexpr std::uint32_t kAccessWrite = 0x40000000;

  bool Flag(std::uint8_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(std::uint8_t flag, bool on);
  // Sets access, current mode and creation for mode_; false (and
  // kFlBadMode recorded) for an invalid mode.
  bool SetOptions();
  // Records EINVAL for a null buffer or a negative count; false then.
  bool CheckBuffer(const void* buf, int n);

  char name_[kFlNameSize] = {};  // zero-terminated
  platform::OsFile file_;
  EFileMode mode_ = EFileMode::kClosed;
  std::uint8_t curr_mode_ = static_cast<std::uint8_t>(EFileMode::kClosed);
  std::uint32_t num_err_ = 0;
  std::uint8_t flags_ = 0;
  std::uint32_t access_ = 0;
  platform::Creation creation_ = platform::Creation::kOpenExisting;
};

class TSFile : public TFLBase {
 public:
  using TFLBase::Read;
  using TFLBase::Write;

  // A name holding a NUL byte records EINVAL.
  bool Open(const std::string& name, EFileMode mode);
  bool Open(const char* name, EFileMode mode, int len = 0);
  // Open for writing, replacing any existing file (mode 3).
  bool OpenWRD(const char* name, int len = 0);

  // As TFLBase::Read; IsEof tells whether nothing was read.
  int Read(char* buf, int n);
  int Write(const std::string& text);
  // Writes n bytes (n < 0: up to the terminating zero), then CR LF, and
  // returns the bytes written.
  int WriteCR(const char* buf, int n);
  int WriteCR(const std::string& text);
  // As TFLBase::Seek; a successful seek sets IsEof exactly for (0, from end).
  std::int64_t Seek(std::int64_t dist, std::uint32_t method);
};

}  // namespace tef

#endif  // TEF_RECFILE_FLBASE_H_
