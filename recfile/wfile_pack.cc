// WFile: record packing, many short logical records per physical record.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "recfile/byte_view.h"
#include "recfile/wfile.h"
#include "recfile/wfile_errors.h"

namespace tef {

namespace errors = wfile_errors;

namespace {

// Physical records built by WPut leave room for the terminator WGet adds.
constexpr int kPackedBodyMax = UseLenRec - 1;
// Length-prefixed records keep their length in two little-endian bytes before the body, so a
// record of len bytes takes len + 2.
constexpr int kLengthFieldLen = 2;

}  // namespace

// A fixed length of zero or more wins over a delimiter, a non-empty delimiter gives delimited
// records, and otherwise records get a length prefix; fixed -1 with "\n" gives kDelimited.
void WFile::StartPacking(PoolRec* buf, const char* delim, int fixed, std::string* pack_delim,
                         PackKind* kind) {
  buf->Take();
  pack_delim->clear();
  if (fixed >= 0) {
    *kind = PackKind::kFixed;
  } else if (delim != nullptr && *delim != '\0') {
    *kind = PackKind::kDelimited;
    *pack_delim = delim;
  } else {
    *kind = PackKind::kLengthPrefixed;
  }
}

void WFile::WBCreatFile(std::uint32_t n, const char* delim, int fixed) {
  // Records still gathered belong to what was being built: the logical file
  // closed here, or the simple file's one, which goes on after them.
  if (compound_) {
    WCreat_file(n);
  } else {
    WCommit();
  }
  StartPacking(&put_buf_, delim, fixed, &put_delim_, &put_kind_);
  put_len_ = 0;
}

void WFile::WBCreatFile(std::uint32_t n, const char* delim) { WBCreatFile(n, delim, -1); }

void WFile::WBCreatFile(std::uint32_t n, int fixed) { WBCreatFile(n, nullptr, fixed); }

void WFile::WPut(const char* data, int len) {
  WRec* buf = put_buf_.get();
  if (buf == nullptr) errors::NoPacking(name_);
  if (len == 0) errors::ZeroPutLength(name_, static_cast<std::int32_t>(in_build_));
  // These are the per-record bytes besides the data: the delimiter, the 2-byte length field, or
  // none for fixed records.
  const std::int64_t overhead = put_kind_ == PackKind::kDelimited        ? put_delim_.size()
                                : put_kind_ == PackKind::kLengthPrefixed ? kLengthFieldLen
                                                                         : 0;
  const std::int64_t limit = kPackedBodyMax - overhead;
  if (len < 0 || len > limit) errors::BadPutLength(name_, len, limit);
  if (data == nullptr) errors::NoRecordBuffer(name_);
  // A record that would push the physical record past kPackedBodyMax starts a new one after the
  // gathered records are written, so no record is split.
  if (put_len_ + len + overhead > kPackedBodyMax) WCommit();

  char* at = buf->Buf + put_len_;
  if (put_kind_ == PackKind::kLengthPrefixed) {
    StoreLe16(at, static_cast<std::uint16_t>(len));
    at += kLengthFieldLen;
  }
  std::memcpy(at, data, len);
  if (put_kind_ == PackKind::kDelimited) {
    std::memcpy(at + len, put_delim_.data(), put_delim_.size());
  }
  put_len_ += static_cast<std::uint32_t>(len + overhead);
}

// Writes the gathered bytes as one physical record of type 0; with nothing gathered it does
// nothing, so repeated calls are harmless.
void WFile::WCommit() {
  if (put_len_ == 0) return;
  WWrite(0, static_cast<std::uint16_t>(put_len_), put_buf_.get()->Buf);
  put_len_ = 0;
}

void WFile::WBCloseFile(std::uint32_t n) {
  // Flushes before the buffer goes back to the pool, since WCommit writes from it.
  WCommit();
  put_buf_.Release();
  if (compound_) WClose_file(n);
}

std::uint32_t WFile::WBOpenFile(std::uint32_t n, const char* delim, int fixed) {
  std::uint32_t length;
  if (compound_) {
    length = WOpen_file(n);
  } else {
    MoveTo(0);
    length = total_;
  }
  StartPacking(&get_buf_, delim, fixed, &get_delim_, &get_kind_);
  get_fixed_ = fixed;
  get_start_ = get_cur_ = FullAdr();
  // Nothing is loaded yet, so the first WGet reads a physical record, starting at get_next_.
  get_loaded_ = false;
  get_next_ = position_;
  return length;
}

std::uint32_t WFile::WBOpenFile(std::uint32_t n, const char* delim) {
  return WBOpenFile(n, delim, -1);
}

std::uint32_t WFile::WBOpenFile(std::uint32_t n, int fixed) {
  return WBOpenFile(n, nullptr, fixed);
}

// Reads the next physical record of the logical file (at *at when given)
// into the pool buffer; false at the end of the logical file.
bool WFile::LoadPhysical(const FullAdr* at) {
  WRec* rec = get_buf_.get();
  // Seeks only for an explicit address, or when other reads moved position_ off where the last
  // packed read stopped.
  if (at != nullptr) {
    WSeek(at->Adr);
  } else if (position_ != get_next_) {
    WSeek(get_next_);
  }
  get_loaded_ = WRead(rec);
  if (!get_loaded_) return false;
  get_cur_ = {last_record_, 0};
  get_next_ = position_;
  if (rec->Len < rec->GSize()) rec->Buf[rec->Len] = '\0';
  return true;
}

bool WFile::WGet(char** out, int& len, FullAdr* at) {
  WRec* rec = get_buf_.get();
  if (rec == nullptr) errors::NoPacking(name_);
  if (out == nullptr) errors::NoRecordBuffer(name_);
  len = 0;
  // With an address, a new physical record is read unless that record is already loaded; without
  // one, it is read once every byte is used, e.g. Len 40 and Ofs 40.
  const bool load = at != nullptr ? !get_loaded_ || at->Adr != get_cur_.Adr
                                  : !get_loaded_ || get_cur_.Ofs >= rec->Len;
  if (load && !LoadPhysical(at)) {
    *out = nullptr;
    return false;
  }
  if (at != nullptr) {
    if (at->Ofs > rec->Len) errors::PastBufferRest(name_);
    get_cur_.Ofs = at->Ofs;
  }

  char* body = rec->Buf + get_cur_.Ofs;
  const std::uint32_t rest = rec->Len - get_cur_.Ofs;
  std::uint32_t size = 0;
  std::uint32_t advance = 0;
  switch (get_kind_) {
    case PackKind::kFixed:
      if (get_fixed_ <= 0) errors::BadPutLength(name_, get_fixed_, kPackedBodyMax);
      size = static_cast<std::uint32_t>(get_fixed_);
      if (size > rest) errors::PastBufferRest(name_);
      advance = size;
      break;
    case PackKind::kLengthPrefixed:
      if (rest < kLengthFieldLen) errors::PastBufferRest(name_);
      // For example, rest 7 with a stored length of 5 gives size 5 and advance 7.
      size = LoadLe16(body);
      if (size > rest - kLengthFieldLen) errors::PastBufferRest(name_);
      body += kLengthFieldLen;
      advance = size + kLengthFieldLen;
      break;
    case PackKind::kDelimited: {
      // Size excludes the first delimiter found in the rest of the buffer, and advance skips that
      // delimiter too.
      const std::size_t found = std::string_view(body, rest).find(get_delim_);
      if (found == std::string_view::npos) errors::NoDelimiter(name_);
      size = static_cast<std::uint32_t>(found);
      advance = size + static_cast<std::uint32_t>(get_delim_.size());
      break;
    }
  }
  // get_start_ keeps the record returned now, and get_cur_ keeps where the next one begins.
  get_start_ = get_cur_;
  get_cur_.Ofs += advance;
  *out = body;
  // out points into the pool buffer, which the next physical load overwrites.
  len = static_cast<int>(size);
  return true;
}

bool WFile::WGet(char* dst, int& len) {
  if (dst == nullptr) errors::NoRecordBuffer(name_);
  char* record = nullptr;
  if (!WGet(&record, len)) return false;
  std::memcpy(dst, record, len);
  return true;
}

int WFile::WGet(char* dst) {
  int len = 0;
  // Returns the length, or 0 at the end; WPut never stores an empty record, so for its files 0
  // means only the end.
  WGet(dst, len);
  return len;
}

int WFile::WGet(char** out) {
  int len = 0;
  WGet(out, len);
  return len;
}

int WFile::WGet(char** out, FullAdr* at) {
  int len = 0;
  WGet(out, len, at);
  return len;
}

}  // namespace tef
