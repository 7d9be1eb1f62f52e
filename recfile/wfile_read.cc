// WFile: reading records. The hot path is WRead over one logical file.
#include <algorithm>

#include "recfile/rec_prefix.h"
#include "recfile/wfile.h"
#include "recfile/wfile_errors.h"

namespace tef {

namespace errors = wfile_errors;

void WFile::CheckRecordLen(std::uint16_t len, const WRec& rec) const {
  if (len == 0) errors::ZeroLength(name_);
  // A body must fit both UseLenRec and the caller's buffer.
  const int limit = std::min<int>(UseLenRec, rec.GSize());
  if (len > limit) errors::TooLong(name_, len, static_cast<std::uint32_t>(limit));
}

void WFile::CheckInside(std::uint32_t at, std::uint16_t len) const {
  // The sum is taken in 64 bits so an offset near the 32-bit limit cannot wrap past the check.
  const std::uint64_t end = std::uint64_t{at} + kRecPrefixLen + len;
  if (end > ReadLimit()) errors::RecordPastEnd(name_, at, len, ReadLimit());
}

RecPrefix WFile::ReadPrefix() {
  const std::uint32_t at = handle_pos_;
  char raw[kRecPrefixLen];
  const int got = MainRead(raw, kRecPrefixLen);
  if (got != kRecPrefixLen) errors::RecordPastEnd(name_, at, 0, std::uint64_t{at} + got);
  return DecodeRecPrefix(raw);
}

RecPrefix WFile::ReadPrefixAt(std::uint32_t pos) {
  if (std::uint64_t{pos} + kRecPrefixLen > ReadLimit()) {
    errors::RecordPastEnd(name_, pos, 0, ReadLimit());
  }
  if (handle_pos_ != pos) MainSeek(pos);
  return ReadPrefix();
}

void WFile::ReadBody(WRec* rec, std::uint16_t len) {
  const std::uint32_t at = handle_pos_;
  const int got = MainRead(rec->Buf, len);
  // Reports the record's start, since the prefix was read just before the body.
  if (got != len) errors::RecordPastEnd(name_, at - kRecPrefixLen, len, std::uint64_t{at} + got);
}

bool WFile::WRead(WRec* rec) {
  if (rec == nullptr) errors::NoRecordBuffer(name_);
  // An unset position starts the chain at wherever the handle already is.
  if (position_ == EmptyAdr) position_ = handle_pos_;
  if (handle_pos_ != position_) MainSeek(position_);
  for (;;) {
    last_record_ = position_;
    const RecPrefix prefix = ReadPrefix();
    CheckRecordLen(prefix.len, *rec);
    CheckInside(last_record_, prefix.len);
    const std::uint32_t rec_len = kRecPrefixLen + prefix.len;
    // Deleted records are skipped and the walk goes on, through their address when set or else to
    // the physically next record.
    if ((prefix.type & kRecDeleted) != 0) {
      visited_ += rec_len;
      // visited_ counts bytes walked; once it passes ReadLimit() the walk is taken as looping.
      if (visited_ > ReadLimit()) errors::ChainLoops(name_, last_record_);
      if (prefix.adr == EmptyAdr) {
        MainSeek(position_ + rec_len);
        position_ += rec_len;
      } else {
        FollowTo(prefix.adr);
      }
      continue;
    }
    ReadBody(rec, prefix.len);
    rec->Type = prefix.type;
    rec->Adr = prefix.adr;
    rec->Len = prefix.len;
    // At the EOF record the position stays on it, so every later read stops there again.
    if (IsEofBody(prefix.len, rec->Buf)) {
      MainSeek(last_record_);
      position_ = last_record_;
      return false;
    }
    visited_ += rec_len;
    if (visited_ > ReadLimit()) errors::ChainLoops(name_, last_record_);
    // EmptyAdr means the next record follows physically; any other address is followed as a link.
    if (prefix.adr == EmptyAdr) {
      position_ += rec_len;
    } else {
      FollowTo(prefix.adr);
    }
    return true;
  }
}

// Reads the next record exactly as stored from the handle's place, with no chain, no skipping of
// deleted records and no EOF check; a read of 0 bytes is the plain end of file.
bool WFile::WRead(WRec* rec, bool /*raw*/) {
  if (rec == nullptr) errors::NoRecordBuffer(name_);
  const std::uint32_t at = handle_pos_;
  char raw[kRecPrefixLen];
  const int got = MainRead(raw, kRecPrefixLen);
  if (got == 0) return false;
  if (got != kRecPrefixLen) errors::RecordPastEnd(name_, at, 0, std::uint64_t{at} + got);
  const RecPrefix prefix = DecodeRecPrefix(raw);
  if (prefix.len > std::min<int>(UseLenRec, rec->GSize())) {
    errors::TooLong(name_, prefix.len,
                    static_cast<std::uint32_t>(std::min<int>(UseLenRec, rec->GSize())));
  }
  ReadBody(rec, prefix.len);
  rec->Type = prefix.type;
  rec->Adr = prefix.adr;
  rec->Len = prefix.len;
  return true;
}

bool WFile::WRead(std::uint32_t pos, WRec* rec) {
  WSeek(pos);
  return WRead(rec);
}

bool WFile::WRead(WRec* rec, int& pos) {
  WSeek(static_cast<std::uint32_t>(pos));
  const bool found = WRead(rec);
  // pos comes back as where the next read starts, or as the EOF record's position at the end.
  pos = static_cast<int>(position_);
  return found;
}

}  // namespace tef
