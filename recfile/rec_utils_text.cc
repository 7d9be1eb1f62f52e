// Conversions between plain text and simple record files.
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/real_name.h"
#include "platform/file.h"
#include "recfile/byte_view.h"
#include "recfile/published_file.h"
#include "recfile/rec_utils.h"
#include "recfile/rec_utils_internal.h"
#include "recfile/sfile.h"
#include "recfile/wfile_errors.h"

namespace tef {
namespace {

using rec_utils::BlockWriter;

// The work files of ReorgFile, in the current folder.
constexpr char kKeptFile[] = "Vrm";
constexpr char kEndsFile[] = "LsDa";
constexpr int kChunk = 10000;
// The longest record the text may hold, its "*" included.
constexpr std::uint32_t kMaxTextRecord = 13000;
static_assert(kMaxTextRecord <= UseLenRec);
// The shortest record: a "*" alone is none. So no record is the body "@" of
// an end-of-file record.
constexpr std::uint32_t kMinTextRecord = 2;
constexpr char kRecordEnd = '*';
constexpr unsigned char kTextEnd = 0x1A;

using Translation = std::array<unsigned char, 256>;

Translation MakeTranslation(bool dos, bool latin) {
  Translation table;
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  if (dos) {
    for (int c = 0x80; c <= 0xAF; ++c) table[c] = static_cast<unsigned char>(c + 0x40);
    for (int c = 0xE0; c <= 0xEF; ++c) table[c] = static_cast<unsigned char>(c + 0x10);
    table[0xF4] = 0xAA;  // Є
    table[0xF5] = 0xBA;  // є
    table[0xF6] = 'I';
    table[0xF7] = 'i';
    table[0xF8] = 0xAF;  // Ї
    table[0xF9] = 0xBF;  // ї
  }
  if (latin) {
    constexpr std::pair<char, unsigned char> kSameShape[] = {
        {'A', 0xC0}, {'B', 0xC2}, {'C', 0xD1}, {'E', 0xC5}, {'H', 0xCD}, {'K', 0xCA},
        {'M', 0xCC}, {'O', 0xCE}, {'P', 0xD0}, {'T', 0xD2}, {'X', 0xD5}};
    for (const auto& [from, to] : kSameShape) table[static_cast<unsigned char>(from)] = to;
  }
  return table;
}

bool IsDropped(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == kTextEnd; }

// A work file this conversion creates, removed when the object goes; a file
// that was there before and not replaced is never touched.
class OwnFile {
 public:
  explicit OwnFile(std::string name) : name_(std::move(name)) {}
  ~OwnFile() {
    // Best effort: the conversion's result is already decided, and a work
    // file that cannot be removed is only left behind.
    if (!real_name_.empty()) platform::DeleteFile(real_name_);
  }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  const std::string& name() const { return name_; }
  // Call right after the file has been created.
  void Created() { real_name_ = GetRealName(name_); }

 private:
  std::string name_;
  std::string real_name_;
};

SFile CreateOwn(OwnFile* file) {
  SFile created(file->name(), ZFileMode::kCreate);
  file->Created();
  return created;
}

// The first pass: the kept, translated bytes to kept, the end offset of each
// record (counted from 1) to ends. False when the text is refused.
bool ScanText(SFile& text, SFile& kept_file, SFile& ends_file, std::span<char> chunk,
              const Translation& table) {
  BlockWriter kept(&kept_file);
  BlockWriter ends(&ends_file);
  std::uint64_t kept_len = 0;
  std::uint64_t last_end = 0;
  bool after_end = false;
  for (int got; (got = text.SRead(chunk.data(), static_cast<int>(chunk.size()))) != 0;) {
    for (int k = 0; k < got; ++k) {
      const auto c = static_cast<unsigned char>(chunk[k]);
      if (IsDropped(c) || (c == ' ' && after_end)) continue;
      if (c < 0x20) return false;
      after_end = c == kRecordEnd;
      const char out = static_cast<char>(table[c]);
      kept.Put(&out, 1);
      ++kept_len;
      if (!after_end) continue;
      const std::uint64_t len = kept_len - last_end;
      if (len > kMaxTextRecord || len < kMinTextRecord || kept_len > 0xFFFFFFFFu) return false;
      ends.Put32(static_cast<std::uint32_t>(kept_len));
      last_end = kept_len;
    }
  }
  kept.Flush();
  ends.Flush();
  // No record at all, or text after the last "*" that no record would hold.
  return last_end != 0 && kept_len == last_end;
}

// The second pass: one record of type 0 per end offset, then the end of
// the simple record file.
void WriteRecords(SFile& records, const std::string& kept_name, const std::string& ends_name) {
  BlockWriter out(&records);
  SFile kept(kept_name, ZFileMode::kRead);
  SFile ends(ends_name, ZFileMode::kRead);
  std::vector<char> record(kMaxTextRecord);
  std::uint32_t start = 0;
  char end_bytes[4];
  while (ends.SRead(end_bytes, sizeof(end_bytes)) == sizeof(end_bytes)) {
    const std::uint32_t end = LoadLe32(end_bytes);
    // The first pass wrote these offsets; another writer may have changed
    // the work files since.
    const std::uint32_t len =
        end > start && end - start >= kMinTextRecord && end - start <= kMaxTextRecord
            ? end - start
            : 0;
    const int got = len == 0 ? 0 : kept.SRead(record.data(), static_cast<int>(len));
    if (len == 0 || got != static_cast<int>(len)) {
      wfile_errors::RecordPastEnd(kept_name, start, len, std::uint64_t{start} + got);
    }
    out.PutRecord(0, static_cast<std::uint16_t>(len), record.data());
    start = end;
  }
  out.PutEof();
  out.Flush();
}

}  // namespace

bool ReorgFile(const std::string& text, const std::string& records, WRec* buf, bool dos,
               bool latin) {
  bool refused = false;
  const bool failed = rec_utils::Reported([&] {
    const Translation table = MakeTranslation(dos, latin);
    std::vector<char> own_chunk;
    std::span<char> chunk;
    if (buf != nullptr && buf->GSize() >= kChunk) {
      chunk = std::span<char>(buf->Buf, kChunk);
    } else {
      own_chunk.resize(kChunk);
      chunk = own_chunk;
    }
    OwnFile kept(kKeptFile);
    OwnFile ends(kEndsFile);
    {
      SFile in(text, ZFileMode::kRead);
      SFile kept_file = CreateOwn(&kept);
      SFile ends_file = CreateOwn(&ends);
      refused = !ScanText(in, kept_file, ends_file, chunk, table);
    }
    if (refused) return;
    PublishedFile output(records, PublishedFile::Replace::kAfterAsking);
    WriteRecords(output.file(), kept.name(), ends.name());
    output.Publish();
  });
  return failed || refused;
}

bool WfSf(const std::string& records, const std::string& text) {
  return rec_utils::Reported([&] {
    WFile in(records, ZFileMode::kRead);
    PublishedFile out_file(text, PublishedFile::Replace::kSilently);
    BlockWriter out(&out_file.file());
    WRec rec;
    constexpr int kTextLengthWord = 2;
    while (in.WRead(&rec)) {
      if (rec.Len > kTextLengthWord) out.Put(rec.Buf + kTextLengthWord, rec.Len - kTextLengthWord);
      out.Put("\r\n", 2);
    }
    out.Flush();
    out_file.Publish();
  });
}

}  // namespace tef
