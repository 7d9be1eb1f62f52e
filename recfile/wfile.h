// WFile: the record file. A file of variable-length records (rec_prefix.h),
// either
//  - compound: an 8-byte header {total length, N}, a table of N logical files
//    {offset, length}, then the records of each logical file, each logical
//    file ending with its own end-of-file record; or
//  - simple: one record sequence ending with an end-of-file record, no header
//    and no table; it behaves as one logical file.
// docs/formats.md ("Compound record file") is the byte-level description.
//
// Writing is append-only. A logical file is built in a scratch copy (the
// file's name + "$$") and appended at the end of the compound file when it is
// closed; its table entry is written only after all its records, so a
// half-built logical file is never reachable. An edited record is overwritten
// in place (same length) or written anew at the end and reached through
// continuation addresses; the space left behind is dead until the file is
// reorganised.
//
// Every failure raises ZError (messages/errors.h) and abandons the operation;
// the file stays open. Numbered failures are the kW… numbers below; the rest
// carry their text with number 0. Every offset, length and count read from
// the file is checked before use: a damaged file gives a ZError whose text
// names the file and the offset ("Файл … поврежден: …"), never a crash, a hang
// or an allocation sized by the damaged number.
//
// Single-threaded. Files are opened shared for reading and writing; the class
// takes no locks.
#ifndef TEF_RECFILE_WFILE_H_
#define TEF_RECFILE_WFILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/tef_version.h"
#include "recfile/rec_prefix.h"
#include "recfile/sfile.h"
#include "recfile/wrec.h"

namespace tef {

// Layout of the compound header and table (docs/formats.md).
inline constexpr std::uint32_t kWHeaderLen = 8;      // {total length, N}
inline constexpr std::uint32_t kWTableEntryLen = 8;  // {offset, length} per logical file
inline constexpr std::uint32_t kWTotalOffset = 0;
inline constexpr std::uint32_t kWCountOffset = 4;
static_assert(kWCountOffset + 4 == kWHeaderLen);
static_assert(kWTableEntryLen == 2 * 4);

// Message numbers of the numbered failures (ZError::Number()).
inline constexpr int kWZeroLen = 9;      // a record of length 0; value: the file name
inline constexpr int kWSeekBeyond = 10;  // an offset beyond the total length; "name|offset"
inline constexpr int kWTooLong = 11;     // a record longer than UseLenRec; "name|( L)|limit"
inline constexpr int kWLenDiffers = 16;  // an overwrite with another length; the file name

// The position of a logical record of a packed logical file: the physical
// record holding it and the offset of the logical record in that body.
struct FullAdr {
  std::uint32_t Adr = 0;
  std::uint32_t Ofs = 0;
};

// Kinds of WEditFile.
enum class WEdit : std::uint8_t {
  kDelete = 1,
  kRelocate = 2,
  kInsert = 3,
  kOverwrite = 4,
  kUpdate = 5,
};

// A buffer of the process-wide pool (buf_pool.h), given back when released
// or destroyed.
class PoolRec {
 public:
  PoolRec() = default;
  ~PoolRec();
  PoolRec(const PoolRec&) = delete;
  PoolRec& operator=(const PoolRec&) = delete;

  // Takes a buffer from the pool unless one is held.
  void Take();
  // Gives the buffer back; nothing when none is held.
  void Release();
  WRec* get() const { return rec_; }

 private:
  WRec* rec_ = nullptr;
};

class WFile {
 public:
  // A compound file, existing, read/write.
  explicit WFile(const std::string& name);
  // A compound file, existing, read only (the argument is not consulted).
  WFile(const std::string& name, bool read_only);
  // mode 0: compound, existing, read/write; 1: simple, read; 2: simple, new
  // (asks before replacing a file); 3: simple, new (replaces silently);
  // 4: simple, read/write; 5: simple, append (positioned on the final
  // end-of-file record, which must be there).
  WFile(const std::string& name, ZFileMode mode);
  // A compound file, read only, over file, open for reading and taken
  // over; shown_name names it in errors. Nothing is resolved or opened by
  // name, so WCloseOpen is not for such a file.
  WFile(const std::string& shown_name, platform::OsFile file);

  // Finishes what is pending: a logical file in build is committed and
  // closed (and, with the close check set, the error "не выполнено закрытие
  // файла" is raised afterwards); a simple file of mode 2 or 5 gets its
  // end-of-file record. When the object is destroyed during stack unwinding
  // the same duties are done, but no error leaves the destructor: the close
  // check is not raised, and a ZError or TZExcept raised by the duties is
  // dropped, since the exception in flight already reports the failure.
  ~WFile() noexcept(false);

  WFile(const WFile&) = delete;
  WFile& operator=(const WFile&) = delete;

  // --- Logical files (compound files only) ---

  // Positions on the first record of logical file n and returns its table
  // length. The second form also stores the offset in pos.
  std::uint32_t WOpen_file(std::uint32_t n);
  std::uint32_t WOpen_file(std::uint32_t n, int& pos);
  // Starts building logical file n (n < N) in the scratch copy; a logical
  // file still in build is closed first (and, with the close check set,
  // reported after the close). Record writes go to the scratch copy.
  void WCreat_file(std::uint32_t n);
  // Appends the logical file in build, with its end-of-file record, at the
  // total length, then writes the new total length and table entry n and
  // reopens the handle. The previous content of logical file n becomes dead
  // space. A failure leaves no logical file in build and the table as it was.
  // When another logical file m is in build, m is closed and the mismatch
  // is raised.
  void WClose_file(std::uint32_t n);
  // Empties logical file n in place (table length 8, an end-of-file record at
  // its offset); the total length does not change.
  void WClear_file(std::uint32_t n);
  // Appends every record of the simple file name (deleted ones skipped, in
  // reading order) to the end of logical file n, linked by continuation
  // addresses. A file without records changes nothing.
  void WAppendGroup(int n, const std::string& name);

  // --- Reading ---

  // Reads the next record of the logical file into rec; false at the
  // end-of-file record, where the position stays (a further call is false
  // again). Deleted records are skipped; continuation addresses are
  // followed. The body must fit rec (message kWTooLong otherwise). A chain
  // that visits more bytes than the file holds since the last explicit
  // positioning (WOpen_file, WSeek, WAbsSeek) is reported as a loop.
  bool WRead(WRec* rec);
  // Reads the record at the current handle position as it is: no deleted,
  // continuation or end handling and no position update. False only when
  // nothing could be read (the end of the file).
  bool WRead(WRec* rec, bool raw);
  // WSeek(pos), then WRead(rec).
  bool WRead(std::uint32_t pos, WRec* rec);
  // WSeek(pos), WRead(rec), then pos = the new position.
  bool WRead(WRec* rec, int& pos);
  // Positions reading at pos; pos beyond the total length raises kWSeekBeyond.
  void WSeek(std::uint32_t pos);
  // The same without the check (a record read there is still checked).
  void WAbsSeek(std::uint32_t pos);

  // --- Writing records ---
  // Bodies of length 0, above UseLenRec or exactly "@" (which would read as
  // the end of the logical file) are refused.

  // To the scratch copy of the logical file in build (compound) or at the
  // end of the data of a simple file in mode 2 or 5. The address is forced
  // to EmptyAdr (also in rec). Returns the bytes written (L + 7).
  int WWrite(WRec* rec);
  // A text record: type 0, body = 16-bit length + the characters.
  int WWrite(const std::string& text);
  int WWrite(char type, std::uint16_t len, const char* data);
  // The record as it is, its address included, at the main file's current
  // position (mode 4: a compound file opened read/write counts as mode 4).
  int WWriteEdit(WRec* rec);
  // Simple files: at the end of the data, address EmptyAdr. The end of the
  // data is where the end-of-file record stands or will stand: in modes 2
  // and 5 the record goes where the destructor writes that record; in the
  // other modes, a file that ends with it gets the record before it and the
  // end-of-file record again after, so the record is read and nothing is
  // written over; a file without one gets the record at its physical end.
  void WWriteAppend(WRec* rec);
  // Mode 4: overwrites the body of the record at pos, which must have rec's
  // length (kWLenDiffers otherwise); then positions at rec's address when it
  // is not EmptyAdr.
  void WUpdate(std::uint32_t pos, WRec* rec);
  // Simple files: positions on the final end-of-file record.
  void WSeekEnd();
  // ORs flags into the type byte of the record at pos (and replaces its
  // address in the second form), reopens the handle and returns the
  // record's body length.
  std::uint16_t WUpdatePrefix(std::uint32_t pos, char flags);
  std::uint16_t WUpdatePrefix(std::uint32_t pos, std::uint32_t adr, char flags);
  // Sets the table offset of logical file n; the offset must leave room for
  // a record below the total length (kWSeekBeyond otherwise).
  void WUpdateLogInfo(int n, std::uint32_t offset);
  // Closes and reopens the main file's handle (same access), so that what
  // was written is on disk; the handle keeps its position.
  void WCloseOpen();

  // Edits the record of logical file n at pos and returns the address of the
  // record now holding the data (0 for a kind outside WEdit):
  //  kDelete: marks it deleted and returns pos;
  //  kRelocate: appends rec continuing at next, the old record becomes a
  //    deleted forwarder to it;
  //  kInsert: appends rec continuing at next and links it after pos (pos
  //    EmptyAdr: it becomes the logical file's first record);
  //  kOverwrite: WUpdate(pos, rec), returns pos;
  //  kUpdate: kOverwrite for the same length, else kRelocate continuing where
  //    the old record continued.
  // Every kind but kOverwrite needs a compound file.
  std::uint32_t WEditFile(WEdit kind, int n, std::uint32_t pos, std::uint32_t next, WRec* rec);

  // --- Record packing: many short logical records per physical record ---
  // Kinds: fixed >= 0: records stored as they are; else a non-empty delim:
  // each record followed by delim; else each preceded by a 16-bit length.

  // Starts building logical file n as WCreat_file does (compound), and
  // takes a pool buffer.
  void WBCreatFile(std::uint32_t n, const char* delim, int fixed);
  void WBCreatFile(std::uint32_t n, const char* delim);
  void WBCreatFile(std::uint32_t n, int fixed);
  // Adds one logical record. A record that cannot fit one physical record
  // (UseLenRec - 1 bytes with its delimiter or length) is refused.
  void WPut(const char* data, int len);
  // Writes the accumulated records as one physical record.
  void WCommit();
  // WCommit, releases the pool buffer, and for a compound file WClose_file(n).
  void WBCloseFile(std::uint32_t n);
  // Positions on logical file n (compound) or the start (simple) for WGet and
  // returns its length (the total length for a simple file).
  std::uint32_t WBOpenFile(std::uint32_t n, const char* delim, int fixed);
  std::uint32_t WBOpenFile(std::uint32_t n, const char* delim);
  std::uint32_t WBOpenFile(std::uint32_t n, int fixed);
  // The next logical record: *out points at its first byte inside the pool
  // buffer (valid until the next WGet), len is its length; false with len 0
  // at the end of the logical file. With at, reading goes to *at first.
  // The body of a physical record is zero-terminated when it has room.
  bool WGet(char** out, int& len, FullAdr* at = nullptr);
  // Copies the record into dst (which must hold it).
  bool WGet(char* dst, int& len);
  // These return the length, 0 at the end.
  int WGet(char* dst);
  int WGet(char** out);
  int WGet(char** out, FullAdr* at);
  // Where the logical record returned last began.
  const FullAdr& GLastGet() const { return get_start_; }

  // The version text of logical file 0's first record, compared with the
  // program's own (STEFVER::CompareVersion).
  int CompareVersion();

  // --- State ---
  const std::string& GFName() const { return name_; }
  bool GIsCompound() const { return compound_; }
  std::uint32_t GTotalLen() const { return total_; }
  std::uint32_t GCountFile() const { return count_; }
  // Table entry n; 0 for a number outside the table.
  std::uint32_t GLogOffset(std::uint32_t n) const;
  std::uint32_t GLogLen(std::uint32_t n) const;
  std::uint32_t GPos() const { return position_; }
  std::uint32_t GLastRec() const { return last_record_; }
  std::uint32_t GWriteLen() const { return written_; }
  // EmptyAdr when no logical file is in build.
  std::uint32_t GFileInBuild() const { return in_build_; }
  bool GCloseCheck() const { return close_check_; }
  void SCloseCheck(bool on) { close_check_ = on; }
  // The file's time when a compound file was opened (seconds since 1970):
  // its last write, as the host keeps no creation time reliably.
  std::int64_t GCreatTime() const { return creat_time_; }
  STEFVER& GVersion() { return version_; }

 private:
  struct LogInfo {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  enum class PackKind : std::uint8_t { kDelimited = 0, kLengthPrefixed = 1, kFixed = 2 };

  void CreatWFile(ZFileMode mode, bool read_only);
  void OpenCompound(bool read_only);
  void OpenSimple(ZFileMode mode);
  void Finish(bool unwinding);

  // The main file, with handle_pos_ kept equal to its position.
  void MainSeek(std::uint32_t pos);
  int MainRead(char* buf, int n);
  void MainWrite(const char* buf, int n);
  void MainWriteAt(std::uint32_t pos, const char* buf, int n);
  // Whether the end-of-file record stands at pos of the main file.
  bool EofRecordAt(std::uint32_t pos);
  std::uint64_t MainSize();

  // Reading.
  std::uint32_t ReadLimit() const;
  // Positions for an explicit read start: the loop budget starts anew.
  void MoveTo(std::uint32_t pos);
  // Follows a continuation address (checked as WSeek checks).
  void FollowTo(std::uint32_t adr);
  void CheckRecordLen(std::uint16_t len, const WRec& rec) const;
  void CheckInside(std::uint32_t at, std::uint16_t len) const;
  RecPrefix ReadPrefix();
  RecPrefix ReadPrefixAt(std::uint32_t pos);
  void ReadBody(WRec* rec, std::uint16_t len);

  // Writing.
  bool IsMode4() const;
  void CheckStorable(std::uint16_t len, const char* body) const;
  void CheckWritable(bool exact_text) const;
  int WriteRecord(std::uint8_t type, std::uint16_t len, const char* body);
  void WriteLogEntry(std::uint32_t n);
  void WriteTotal();
  void AddToTotal(std::uint32_t n);
  void CloseBuild(std::uint32_t m);
  void CopyScratch(SFile* scratch, const std::string& scratch_name);
  std::uint32_t AppendEdited(std::uint32_t n, WRec* rec, std::uint32_t next);
  void SetLogLen(std::uint32_t n, std::int64_t delta);

  // Checks.
  void RequireCompound() const;
  std::uint32_t CheckLogNumber(std::int64_t n) const;
  const LogInfo& CheckedLogInfo(std::uint32_t n) const;

  // Packing.
  void StartPacking(PoolRec* buf, const char* delim, int fixed, std::string* pack_delim,
                    PackKind* kind);
  bool LoadPhysical(const FullAdr* at);

  bool close_check_ = true;
  std::uint32_t total_ = 0;
  std::uint32_t count_ = 0;
  std::vector<LogInfo> table_;
  std::string name_;
  bool compound_ = false;
  std::unique_ptr<SFile> main_;
  std::unique_ptr<SFile> scratch_;
  std::uint32_t written_ = 0;
  std::uint32_t position_ = EmptyAdr;
  std::uint32_t last_record_ = EmptyAdr;
  std::uint32_t in_build_ = EmptyAdr;
  ZFileMode mode_ = ZFileMode::kCompound;
  bool read_only_ = false;

  // The main file's position as far as this object moved it, and the end of
  // its bytes (for a simple file, the bound of what can be read).
  std::uint32_t handle_pos_ = 0;
  std::uint64_t file_end_ = 0;
  // Bytes of records consumed by WRead since the last explicit positioning.
  std::uint64_t visited_ = 0;

  PoolRec get_buf_;
  FullAdr get_start_;
  FullAdr get_cur_;
  std::string get_delim_;
  std::uint32_t get_next_ = EmptyAdr;
  PackKind get_kind_ = PackKind::kLengthPrefixed;
  int get_fixed_ = 0;
  bool get_loaded_ = false;

  PoolRec put_buf_;
  std::uint32_t put_len_ = 0;
  std::string put_delim_;
  PackKind put_kind_ = PackKind::kLengthPrefixed;

  std::int64_t creat_time_ = 0;
  STEFVER version_;
  int uncaught_at_creation_ = 0;
};

}  // namespace tef

#endif  // TEF_RECFILE_WFILE_H_
