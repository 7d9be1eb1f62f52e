// WFile: opening, closing, the main file's handle, positioning and the
// checks the other parts share.
#include "recfile/wfile.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "messages/errors.h"
#include "platform/file.h"
#include "recfile/buf_pool.h"
#include "recfile/byte_view.h"
#include "recfile/wfile_errors.h"

namespace tef {

namespace errors = wfile_errors;

PoolRec::~PoolRec() {
  try {
    Release();
  } catch (const ZError&) {
    // The pool was destroyed (DeInitBuf) while the buffer was held, and the
    // buffer with it: there is nothing left to give back.
  }
}

void PoolRec::Take() {
  // Calling Take again keeps the buffer already held.
  if (rec_ == nullptr) rec_ = GetBuf();
}

void PoolRec::Release() {
  // rec_ is cleared before FreeBuf, so if FreeBuf throws, nothing is left to free a second time.
  WRec* rec = rec_;
  rec_ = nullptr;
  if (rec != nullptr) FreeBuf(rec);
}

WFile::WFile(const std::string& name) : name_(name) { CreatWFile(ZFileMode::kCompound, false); }

// The flag's value is not read; this constructor always opens read-only.
WFile::WFile(const std::string& name, bool /*read_only*/) : name_(name) {
  CreatWFile(ZFileMode::kCompound, true);
}

WFile::WFile(const std::string& name, ZFileMode mode) : name_(name) { CreatWFile(mode, false); }

WFile::WFile(const std::string& shown_name, platform::OsFile file) : name_(shown_name) {
  // main_ is set before CreatWFile, so OpenCompound reads through the given handle instead of
  // opening by name.
  main_ = std::make_unique<SFile>(name_, std::move(file));
  CreatWFile(ZFileMode::kCompound, true);
}

void WFile::CreatWFile(ZFileMode mode, bool read_only) {
  // The destructor compares against this count to tell whether an exception raised after
  // construction is in flight.
  uncaught_at_creation_ = std::uncaught_exceptions();
  close_check_ = true;
  in_build_ = EmptyAdr;
  mode_ = mode;
  read_only_ = read_only;
  compound_ = mode == ZFileMode::kCompound;
  if (compound_) {
    position_ = last_record_ = EmptyAdr;
    OpenCompound(read_only);
  } else {
    position_ = last_record_ = written_ = 0;
    OpenSimple(mode);
  }
}

void WFile::OpenCompound(bool read_only) {
  if (main_ == nullptr) {
    main_ = std::make_unique<SFile>(name_, read_only ? ZFileMode::kRead : ZFileMode::kReadWrite);
  }
  // Validated in order: a full header, a table that fits the file, a total within the file and a
  // total past the table.
  const std::uint64_t size = MainSize();
  if (size < kWHeaderLen) errors::ShortHeader(name_, size);
  char header[kWHeaderLen];
  MainSeek(0);
  if (MainRead(header, kWHeaderLen) != static_cast<int>(kWHeaderLen)) {
    errors::ShortHeader(name_, size);
  }
  total_ = LoadLe32(header + kWTotalOffset);
  count_ = LoadLe32(header + kWCountOffset);
  // Computed in 64 bits, so a count near 2^32 cannot wrap the product.
  const std::uint64_t table_end = kWHeaderLen + std::uint64_t{kWTableEntryLen} * count_;
  if (table_end > size) errors::TableTooLarge(name_, count_, size);
  if (total_ > size) errors::TotalBeyondSize(name_, total_, size);
  if (total_ < table_end) errors::TotalBelowTable(name_, total_, table_end);

  // The table is known to fit the file, so its size is bounded by the file's.
  table_.resize(count_);
  constexpr std::uint32_t kChunkEntries = 1024;
  // Reading in chunks of 1024 entries bounds the stack buffer, and a short read is reported as the
  // same table error.
  char chunk[kChunkEntries * kWTableEntryLen];
  for (std::uint32_t first = 0; first < count_; first += kChunkEntries) {
    const std::uint32_t entries = std::min(kChunkEntries, count_ - first);
    const int bytes = static_cast<int>(entries * kWTableEntryLen);
    if (MainRead(chunk, bytes) != bytes) errors::TableTooLarge(name_, count_, size);
    for (std::uint32_t i = 0; i < entries; ++i) {
      table_[first + i].offset = LoadLe32(chunk + kWTableEntryLen * i);
      table_[first + i].length = LoadLe32(chunk + kWTableEntryLen * i + 4);
    }
  }
  file_end_ = size;
  creat_time_ = main_->WriteTime();
}

void WFile::OpenSimple(ZFileMode mode) {
  switch (mode) {
    case ZFileMode::kRead:
    case ZFileMode::kCreate:
    case ZFileMode::kReplace:
    case ZFileMode::kReadWrite:
      main_ = std::make_unique<SFile>(name_, mode);
      break;
    case ZFileMode::kAppend:
      main_ = std::make_unique<SFile>(name_, ZFileMode::kReadWrite);
      break;
    default:
      errors::BadMode(name_);
  }
  // A simple file counts as a single logical file.
  count_ = 1;
  // A created file starts empty, so its size is not asked for.
  const std::uint64_t size = mode == ZFileMode::kCreate ? 0 : MainSize();
  file_end_ = size;
  MainSeek(0);
  if (mode != ZFileMode::kAppend) {
    total_ = static_cast<std::uint32_t>(size);
    return;
  }
  // Appending overwrites the final end-of-file record; anything else there
  // would be data.
  if (size < static_cast<std::uint64_t>(LenEof)) errors::NoEofRecord(name_, 0);
  // total_ moves back onto the end-of-file record, so later writes overwrite it and Finish writes
  // it again at the new total_.
  const auto eof_at = static_cast<std::uint32_t>(size - LenEof);
  if (!EofRecordAt(eof_at)) errors::NoEofRecord(name_, eof_at);
  MainSeek(eof_at);
  total_ = eof_at;
}

bool WFile::EofRecordAt(std::uint32_t pos) {
  char tail[LenEof];
  MainSeek(pos);
  // A short read or any byte that differs from kEofRecord gives false.
  return MainRead(tail, LenEof) == LenEof &&
         std::string_view(tail, LenEof) ==
             std::string_view(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
}

WFile::~WFile() noexcept(false) {
  const bool unwinding = std::uncaught_exceptions() > uncaught_at_creation_;
  try {
    Finish(unwinding);
  } catch (const Exception&) {
    // A throw is passed on only when no newer exception is unwinding, since throwing then would
    // terminate the program.
    if (!unwinding) throw;
    // Dropped: see the destructor's contract in the header.
  }
}

void WFile::Finish(bool unwinding) {
  // A logical file still being built is committed and closed before NotClosed is raised, so its
  // data is kept even when the error follows.
  if (in_build_ != EmptyAdr) {
    const std::uint32_t m = in_build_;
    WCommit();
    WClose_file(m);
    put_buf_.Release();
    if (close_check_ && !unwinding) errors::NotClosed(name_, m);
  } else if (!compound_ && (mode_ == ZFileMode::kCreate || mode_ == ZFileMode::kAppend)) {
    WCommit();
    MainWriteAt(total_, reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
    put_buf_.Release();
  }
}

// --- The main file ---

std::uint64_t WFile::MainSize() {
  // Seeking to the end gives the size, and the handle then returns to handle_pos_ so the cached
  // position stays true.
  const std::int64_t size = main_->Seek(0, 2);
  main_->Seek(handle_pos_);
  // Positions are 32-bit and EmptyAdr marks "none", so a file that large is refused.
  if (static_cast<std::uint64_t>(size) >= EmptyAdr) errors::TooLarge(name_);
  return static_cast<std::uint64_t>(size);
}

void WFile::MainSeek(std::uint32_t pos) {
  main_->Seek(pos);
  // handle_pos_ mirrors the OS position; MainWriteAt skips the seek when they match, so every move
  // of main_ must update it.
  handle_pos_ = pos;
}

int WFile::MainRead(char* buf, int n) {
  const int got = main_->SRead(buf, n);
  handle_pos_ += static_cast<std::uint32_t>(got);
  return got;
}

void WFile::MainWrite(const char* buf, int n) {
  // The sum is taken in 64 bits so it cannot wrap, and the limit is checked before anything is
  // written.
  if (std::uint64_t{handle_pos_} + static_cast<std::uint32_t>(n) >= EmptyAdr) {
    errors::TooLarge(name_);
  }
  main_->SWrite(buf, n);
  handle_pos_ += static_cast<std::uint32_t>(n);
  // file_end_ follows the highest byte written, which ReadLimit uses for simple files.
  if (handle_pos_ > file_end_) file_end_ = handle_pos_;
}

void WFile::MainWriteAt(std::uint32_t pos, const char* buf, int n) {
  if (handle_pos_ != pos) MainSeek(pos);
  MainWrite(buf, n);
}

void WFile::WCloseOpen() {
  const ZFileMode access =
      read_only_ || mode_ == ZFileMode::kRead ? ZFileMode::kRead : ZFileMode::kReadWrite;
  main_.reset();
  main_ = std::make_unique<SFile>(name_, access);
  main_->Seek(handle_pos_);
}

// --- Positioning ---

std::uint32_t WFile::ReadLimit() const {
  // Compound files read up to total_, which is the data in use; simple files read up to the file
  // end.
  return compound_ ? total_ : static_cast<std::uint32_t>(file_end_);
}

void WFile::MoveTo(std::uint32_t pos) {
  MainSeek(pos);
  position_ = pos;
  // Only an explicit move resets visited_; FollowTo keeps it while following links.
  visited_ = 0;
}

void WFile::WSeek(std::uint32_t pos) {
  if (pos > total_) errors::SeekBeyond(name_, pos);
  MoveTo(pos);
}

// Unlike WSeek, no total_ check is made here.
void WFile::WAbsSeek(std::uint32_t pos) { MoveTo(pos); }

void WFile::FollowTo(std::uint32_t adr) {
  if (adr > total_) errors::SeekBeyond(name_, adr);
  MainSeek(adr);
  position_ = adr;
}

// --- Checks ---

void WFile::RequireCompound() const {
  if (!compound_) errors::NotCompound(name_);
}

std::uint32_t WFile::CheckLogNumber(std::int64_t n) const {
  // Takes an int64 so that negative numbers reach the check as negative.
  if (n < 0 || n >= count_) errors::BadLogNumber(name_, n);
  return static_cast<std::uint32_t>(n);
}

const WFile::LogInfo& WFile::CheckedLogInfo(std::uint32_t n) const {
  const LogInfo& info = table_[CheckLogNumber(n)];
  const std::uint64_t table_end = kWHeaderLen + std::uint64_t{kWTableEntryLen} * count_;
  // The entry must start past the table, leave room for an end-of-file record before total_, and
  // have a length from LenEof to total_; the offset sum uses 64 bits.
  if (info.offset < table_end || std::uint64_t{info.offset} + LenEof > total_ ||
      info.length < static_cast<std::uint32_t>(LenEof) || info.length > total_) {
    errors::BadLogEntry(name_, n, info.offset, info.length);
  }
  return info;
}

std::uint32_t WFile::GLogOffset(std::uint32_t n) const {
  // Unchecked accessors: a number outside the table gives 0 and raises no error.
  return n < table_.size() ? table_[n].offset : 0;
}

std::uint32_t WFile::GLogLen(std::uint32_t n) const {
  return n < table_.size() ? table_[n].length : 0;
}

// --- Version ---

int WFile::CompareVersion() {
  WOpen_file(0);
  WRec rec;
  const bool found = WRead(&rec);
  // The version text is the first record of logical file 0, or empty when that file has no record.
  return version_.CompareVersion(found ? std::string_view(rec.Buf, rec.Len) : std::string_view());
}

}  // namespace tef
