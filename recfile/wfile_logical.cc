// WFile: logical files of a compound file: opening, building, clearing and
// appending a group.
#include "base/real_name.h"
#include "messages/out.h"
#include "platform/file.h"
#include "recfile/byte_view.h"
#include "recfile/wfile.h"
#include "recfile/wfile_errors.h"

namespace tef {

namespace errors = wfile_errors;

namespace {

constexpr const char* kScratchSuffix = "$$";

// Removes the scratch copy however its copying ends; it is ours and holds
// nothing that is not in the main file or lost with the failure.
class ScratchRemover {
 public:
  explicit ScratchRemover(std::string name) : name_(std::move(name)) {}
  ~ScratchRemover() { platform::DeleteFile(name_); }
  ScratchRemover(const ScratchRemover&) = delete;
  ScratchRemover& operator=(const ScratchRemover&) = delete;

 private:
  std::string name_;
};

}  // namespace

std::uint32_t WFile::WOpen_file(std::uint32_t n) {
  if (!compound_) errors::CannotOpen(name_);
  const LogInfo& info = CheckedLogInfo(n);
  MoveTo(info.offset);
  last_record_ = info.offset;
  return info.length;
}

std::uint32_t WFile::WOpen_file(std::uint32_t n, int& pos) {
  const std::uint32_t length = WOpen_file(n);
  pos = static_cast<int>(position_);
  return length;
}

void WFile::WCreat_file(std::uint32_t n) {
  RequireCompound();
  CheckLogNumber(n);
  if (in_build_ != EmptyAdr) {
    const std::uint32_t m = in_build_;
    // Records WPut still gathers belong to the file being closed, not the next one.
    WCommit();
    CloseBuild(m);
    if (close_check_) errors::NotClosed(name_, m);
  }
  written_ = 0;
  in_build_ = n;
  const std::string scratch_name = GetRealName(name_ + kScratchSuffix);
  if (platform::FileExists(scratch_name) && !platform::DeleteFile(scratch_name)) {
    OutSystemError(scratch_name);
  }
  scratch_ = std::make_unique<SFile>(name_ + kScratchSuffix, ZFileMode::kCreate);
}

void WFile::WClose_file(std::uint32_t n) {
  RequireCompound();
  if (in_build_ == EmptyAdr) errors::NotCreated(name_, n);
  const std::uint32_t m = in_build_;
  CloseBuild(m);
  if (m != n) errors::WrongNumber(name_, n, m);
}

void WFile::CloseBuild(std::uint32_t m) {
  std::unique_ptr<SFile> scratch = std::move(scratch_);
  in_build_ = EmptyAdr;
  if (!scratch) errors::NoScratchToClose();
  const std::string scratch_name = scratch->name();
  const ScratchRemover remover(scratch_name);

  scratch->SWrite(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
  written_ += LenEof;
  scratch.reset();
  SFile copy(name_ + kScratchSuffix, ZFileMode::kRead);
  MainSeek(total_);
  written_ = 0;
  CopyScratch(&copy, scratch_name);

  const std::uint32_t offset = total_;
  AddToTotal(written_);
  table_[m] = {offset, written_};
  WriteTotal();
  WriteLogEntry(m);
  WCloseOpen();
}

// Copies the scratch copy's records to the main file's position, up to and
// including the first end-of-file record.
void WFile::CopyScratch(SFile* scratch, const std::string& scratch_name) {
  WRec rec;
  std::uint64_t at = 0;
  for (;;) {
    char prefix[kRecPrefixLen];
    if (scratch->SRead(prefix, kRecPrefixLen) != kRecPrefixLen) {
      errors::NoEofRecord(scratch_name, at);
    }
    const RecPrefix fields = DecodeRecPrefix(prefix);
    rec.Type = fields.type;
    rec.Adr = fields.adr;
    rec.Len = fields.len;
    if (rec.Len == 0) errors::ZeroLength(scratch_name);
    if (rec.Len > UseLenRec) errors::TooLong(scratch_name, rec.Len, UseLenRec);
    if (scratch->SRead(rec.Buf, rec.Len) != rec.Len) errors::NoEofRecord(scratch_name, at);
    at += WWriteEdit(&rec);
    if (IsEofBody(rec.Len, rec.Buf)) return;
  }
}

void WFile::WClear_file(std::uint32_t n) {
  if (!compound_) errors::CannotClear(name_);
  const std::uint32_t offset = CheckedLogInfo(n).offset;
  table_[n].length = LenEof;
  char length[4];
  StoreLe32(length, LenEof);
  MainWriteAt(kWHeaderLen + kWTableEntryLen * n + 4, length, 4);
  MainWriteAt(offset, reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
}

void WFile::WAppendGroup(int n, const std::string& name) {
  if (!compound_) errors::CannotOpen(name_);
  const std::uint32_t number = CheckLogNumber(n);
  WRec rec;
  bool has_last = false;
  std::uint32_t last = 0;
  if (WOpen_file(number) != static_cast<std::uint32_t>(LenEof)) {
    while (WRead(&rec)) {
      last = last_record_;
      has_last = true;
    }
  }
  const std::uint32_t join = position_;

  WFile source(name, ZFileMode::kRead);
  const std::uint32_t old_total = total_;
  std::uint32_t sum = 0;
  std::uint32_t last_copied = EmptyAdr;
  MainSeek(old_total);
  while (source.WRead(&rec)) {
    // Addresses of the source file mean nothing here: the copies follow one
    // another.
    rec.Adr = EmptyAdr;
    last_copied = old_total + sum;
    sum += WWriteEdit(&rec);
  }
  if (last_copied == EmptyAdr) return;

  // The total covers the copies before the chain links to them, so a stop
  // between the steps leaves a file that reads.
  AddToTotal(sum);
  WriteTotal();
  WUpdatePrefix(last_copied, join, 0);
  if (has_last) {
    WUpdatePrefix(last, old_total, 0);
  } else {
    table_[number].offset = old_total;
  }
  SetLogLen(number, sum);
  WriteLogEntry(number);
  WCloseOpen();
}

}  // namespace tef
