// WFile: editing one record of a logical file in place or by relocation.
#include "recfile/wfile.h"
#include "recfile/wfile_errors.h"

namespace tef {

namespace errors = wfile_errors;

// Appends rec at the total length, continuing at next, and counts it in the
// total length, which is written, and in logical file n (in memory; the
// caller writes it). The total covers the new record before anything links
// to it, so a stop between the steps leaves a file that reads (old or new).
std::uint32_t WFile::AppendEdited(std::uint32_t n, WRec* rec, std::uint32_t next) {
  const std::uint32_t adr = total_;
  MainSeek(adr);
  rec->Adr = next;
  const int rec_len = WWriteEdit(rec);
  WCloseOpen();
  AddToTotal(rec_len);
  WriteTotal();
  SetLogLen(n, rec_len);
  return adr;
}

std::uint32_t WFile::WEditFile(WEdit kind, int n, std::uint32_t pos, std::uint32_t next,
                               WRec* rec) {
  if (kind < WEdit::kDelete || kind > WEdit::kUpdate) return 0;
  std::uint32_t number = 0;
  if (kind != WEdit::kOverwrite) {
    RequireCompound();
    number = CheckLogNumber(n);
  }
  if (kind != WEdit::kDelete) {
    if (rec == nullptr) errors::NoRecordBuffer(name_);
    if (rec->Len > rec->GSize()) errors::TooLong(name_, rec->Len, rec->GSize());
    CheckStorable(rec->Len, rec->Buf);
  }

  switch (kind) {
    case WEdit::kDelete: {
      const std::uint16_t len = WUpdatePrefix(pos, static_cast<char>(kRecDeleted));
      SetLogLen(number, -(std::int64_t{kRecPrefixLen} + len));
      WriteLogEntry(number);
      WSeek(pos);
      return pos;
    }
    case WEdit::kOverwrite:
      WUpdate(pos, rec);
      return pos;
    case WEdit::kUpdate: {
      const RecPrefix old = ReadPrefixAt(pos);
      if (old.len == rec->Len) {
        WUpdate(pos, rec);
        return pos;
      }
      next = old.adr != EmptyAdr ? old.adr : pos + kRecPrefixLen + old.len;
      [[fallthrough]];
    }
    case WEdit::kRelocate: {
      const std::uint32_t adr = AppendEdited(number, rec, next);
      const std::uint16_t old_len = WUpdatePrefix(pos, adr, static_cast<char>(kRecDeleted));
      SetLogLen(number, -(std::int64_t{kRecPrefixLen} + old_len));
      WriteLogEntry(number);
      WCloseOpen();
      return adr;
    }
    case WEdit::kInsert: {
      const std::uint32_t adr = AppendEdited(number, rec, next);
      if (pos == EmptyAdr) {
        WUpdateLogInfo(n, adr);
      } else {
        WUpdatePrefix(pos, adr, 0);
      }
      WriteLogEntry(number);
      WCloseOpen();
      return adr;
    }
  }
  return 0;
}

}  // namespace tef
