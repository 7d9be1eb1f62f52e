// WFile: writing records, prefixes and the header and table.
#include <string>

#include "recfile/byte_view.h"
#include "recfile/wfile.h"
#include "recfile/wfile_errors.h"

namespace tef {

namespace errors = wfile_errors;

// Compound files allow editing unless opened read-only; simple files allow it only in read-write
// mode.
bool WFile::IsMode4() const { return compound_ ? !read_only_ : mode_ == ZFileMode::kReadWrite; }

void WFile::CheckStorable(std::uint16_t len, const char* body) const {
  if (len == 0) errors::ZeroLength(name_);
  if (len > UseLenRec) errors::TooLong(name_, len, UseLenRec);
  if (body == nullptr) errors::NoRecordBuffer(name_);
  // A body that reads as the EOF marker is refused, since WRead would stop there as if at the
  // file's end.
  if (IsEofBody(len, body)) errors::EofBody(name_);
}

// Compound files write through the scratch copy; simple files write only in create or append mode,
// with exact_text only choosing the error.
void WFile::CheckWritable(bool exact_text) const {
  if (compound_) {
    if (!scratch_) errors::NoScratchToWrite();
    return;
  }
  if (mode_ == ZFileMode::kCreate || mode_ == ZFileMode::kAppend) return;
  if (exact_text) errors::NotForWriteOnly(name_);
  errors::NotForWrite(name_);
}

// Writes a checked record with address EmptyAdr where records of this file
// go: the scratch copy (compound), or the end of the data (simple).
int WFile::WriteRecord(std::uint8_t type, std::uint16_t len, const char* body) {
  char prefix[kRecPrefixLen];
  EncodeRecPrefix({type, EmptyAdr, len}, prefix);
  const int rec_len = kRecPrefixLen + len;
  if (compound_) {
    scratch_->SWrite(prefix, kRecPrefixLen);
    scratch_->SWrite(body, len);
  } else {
    // The total grows before any byte is written, so AddToTotal's limit check comes first. The
    // prefix then lands at the old end: total_ 100 and rec_len 20 put it at 100 and leave total_
    // 120.
    AddToTotal(rec_len);
    MainWriteAt(total_ - rec_len, prefix, kRecPrefixLen);
    MainWrite(body, len);
  }
  written_ += rec_len;
  return rec_len;
}

int WFile::WWrite(WRec* rec) {
  if (rec == nullptr) errors::NoRecordBuffer(name_);
  CheckWritable(false);
  if (rec->Len > rec->GSize()) errors::TooLong(name_, rec->Len, rec->GSize());
  CheckStorable(rec->Len, rec->Buf);
  rec->Adr = EmptyAdr;
  return WriteRecord(rec->Type, rec->Len, rec->Buf);
}

int WFile::WWrite(const std::string& text) {
  CheckWritable(false);
  if (text.size() + 2 > static_cast<std::size_t>(UseLenRec)) {
    errors::TooLong(name_,
                    static_cast<std::uint32_t>(std::min<std::size_t>(text.size() + 2, EmptyAdr)),
                    UseLenRec);
  }
  // The body is a 2-byte length plus the text, so "abc" becomes 5 bytes: 03 00, then abc.
  std::string body(2, '\0');
  StoreLe16(body.data(), static_cast<std::uint16_t>(text.size()));
  body += text;
  return WriteRecord(0, static_cast<std::uint16_t>(body.size()), body.data());
}

int WFile::WWrite(char type, std::uint16_t len, const char* data) {
  CheckWritable(true);
  CheckStorable(len, data);
  return WriteRecord(static_cast<std::uint8_t>(type), len, data);
}

// Writes at the handle's current place, keeping the record's own address and type, and grows the
// total only for simple files.
int WFile::WWriteEdit(WRec* rec) {
  if (rec == nullptr) errors::NoRecordBuffer(name_);
  if (!IsMode4()) errors::NotWriteEdit(name_);
  if (rec->Len > rec->GSize()) errors::TooLong(name_, rec->Len, rec->GSize());
  if (rec->Len == 0) errors::ZeroLength(name_);
  if (rec->Len > UseLenRec) errors::TooLong(name_, rec->Len, UseLenRec);
  char prefix[kRecPrefixLen];
  EncodeRecPrefix({rec->Type, rec->Adr, rec->Len}, prefix);
  const int rec_len = kRecPrefixLen + rec->Len;
  MainWrite(prefix, kRecPrefixLen);
  MainWrite(rec->Buf, rec->Len);
  written_ += rec_len;
  if (!compound_) AddToTotal(rec_len);
  return rec_len;
}

void WFile::WWriteAppend(WRec* rec) {
  if (compound_) errors::MustBeSimple(name_);
  if (rec == nullptr) errors::NoRecordBuffer(name_);
  if (rec->Len > rec->GSize()) errors::TooLong(name_, rec->Len, rec->GSize());
  CheckStorable(rec->Len, rec->Buf);
  char prefix[kRecPrefixLen];
  EncodeRecPrefix({rec->Type, EmptyAdr, rec->Len}, prefix);
  const int rec_len = kRecPrefixLen + rec->Len;
  std::uint32_t at = total_;
  bool eof_after = false;
  // Outside create and append modes the record goes at the real end of the file. When the last
  // LenEof bytes hold the EOF record, it is overwritten and written again after the new record.
  if (mode_ != ZFileMode::kCreate && mode_ != ZFileMode::kAppend) {
    const std::uint64_t size = MainSize();
    at = static_cast<std::uint32_t>(size);
    eof_after = size >= static_cast<std::uint64_t>(LenEof) && EofRecordAt(at - LenEof);
    if (eof_after) at -= LenEof;
  }
  AddToTotal(rec_len);
  MainWriteAt(at, prefix, kRecPrefixLen);
  MainWrite(rec->Buf, rec->Len);
  if (eof_after) MainWrite(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
  written_ += rec_len;
}

// Overwrites a record's body in place; the new body must match the stored length, and the prefix
// is left as it is.
void WFile::WUpdate(std::uint32_t pos, WRec* rec) {
  if (!IsMode4()) errors::NotReadWrite(name_);
  if (rec == nullptr) errors::NoRecordBuffer(name_);
  if (rec->Len > rec->GSize()) errors::TooLong(name_, rec->Len, rec->GSize());
  const RecPrefix prefix = ReadPrefixAt(pos);
  if (prefix.len != rec->Len) errors::LengthDiffers(name_);
  CheckStorable(rec->Len, rec->Buf);
  CheckInside(pos, prefix.len);
  // ReadPrefixAt left the handle just after the prefix, so this write lands on the body.
  MainWrite(rec->Buf, rec->Len);
  if (rec->Adr != EmptyAdr) WSeek(rec->Adr);
}

void WFile::WSeekEnd() {
  if (compound_) errors::MustBeSimple(name_);
  const std::uint64_t size = MainSize();
  if (size < static_cast<std::uint64_t>(LenEof)) errors::NoEofRecord(name_, 0);
  // Positions on the last LenEof bytes, where the EOF record of a simple file is expected.
  MoveTo(static_cast<std::uint32_t>(size - LenEof));
}

std::uint16_t WFile::WUpdatePrefix(std::uint32_t pos, char flags) {
  return WUpdatePrefix(pos, ReadPrefixAt(pos).adr, flags);
}

std::uint16_t WFile::WUpdatePrefix(std::uint32_t pos, std::uint32_t adr, char flags) {
  const RecPrefix prefix = ReadPrefixAt(pos);
  CheckInside(pos, prefix.len);
  // The length field stays as it is on the disk: only type and address are
  // written.
  char head[kRecPrefixLen];
  EncodeRecPrefix(
      {static_cast<std::uint8_t>(prefix.type | static_cast<std::uint8_t>(flags)), adr, prefix.len},
      head);
  MainWriteAt(pos, head, kRecLenOffset);
  WCloseOpen();
  return prefix.len;
}

void WFile::WUpdateLogInfo(int n, std::uint32_t offset) {
  RequireCompound();
  const std::uint32_t number = CheckLogNumber(n);
  const std::uint64_t table_end = kWHeaderLen + std::uint64_t{kWTableEntryLen} * count_;
  // The offset must lie past the header and table and leave room for an EOF record before total_;
  // for example, count_ 3 puts the table's end at kWHeaderLen + 3 * kWTableEntryLen.
  if (offset < table_end || std::uint64_t{offset} + LenEof > total_) {
    errors::SeekBeyond(name_, offset);
  }
  table_[number].offset = offset;
  WriteLogEntry(number);
  WCloseOpen();
}

void WFile::WriteLogEntry(std::uint32_t n) {
  char entry[kWTableEntryLen];
  // Each table entry is the offset then the length, 4 little-endian bytes each, at kWHeaderLen + n
  // * kWTableEntryLen.
  StoreLe32(entry, table_[n].offset);
  StoreLe32(entry + 4, table_[n].length);
  MainWriteAt(kWHeaderLen + kWTableEntryLen * n, entry, kWTableEntryLen);
}

void WFile::WriteTotal() {
  char total[4];
  StoreLe32(total, total_);
  MainWriteAt(kWTotalOffset, total, 4);
}

void WFile::AddToTotal(std::uint32_t n) {
  // The total stays below EmptyAdr, the value that elsewhere means no address, and the 64-bit sum
  // cannot wrap.
  if (std::uint64_t{total_} + n >= EmptyAdr) errors::TooLarge(name_);
  total_ += n;
}

void WFile::SetLogLen(std::uint32_t n, std::int64_t delta) {
  LogInfo& info = table_[n];
  const std::int64_t length = std::int64_t{info.length} + delta;
  // A logical file's length stays in [LenEof, EmptyAdr), so it always holds at least an EOF
  // record's bytes.
  if (length < LenEof || length >= EmptyAdr) {
    errors::BadLogEntry(name_, n, info.offset, info.length);
  }
  info.length = static_cast<std::uint32_t>(length);
}

}  // namespace tef
