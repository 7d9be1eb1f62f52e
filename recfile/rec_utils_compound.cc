// Creating, copying between, measuring and compacting compound files.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/tef_version.h"
#include "messages/creat_msg.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "recfile/byte_view.h"
#include "recfile/published_file.h"
#include "recfile/rec_utils.h"
#include "recfile/rec_utils_internal.h"
#include "recfile/sfile.h"
#include "recfile/wfile_errors.h"

namespace tef {
namespace {

using rec_utils::BlockWriter;

// The most logical files whose records still start below 4 GiB: the header,
// a table entry and an end-of-file record each.
constexpr std::uint32_t kMaxLogicalFiles = (0xFFFFFFFFu - kWHeaderLen) / (kWTableEntryLen + LenEof);
// With 8 bytes each for the header, a table entry and an end-of-file record, (0xFFFFFFFF - 8) / 16
// = 268435455. This proves that even that many logical files end within the 32-bit total length
// the header stores.
static_assert(kWHeaderLen + std::uint64_t{kMaxLogicalFiles} * (kWTableEntryLen + LenEof) <=
              0xFFFFFFFFu);

// SetError raises for a negative or too large n, so the cast below only ever sees
// 0..kMaxLogicalFiles.
std::uint32_t CheckedCount(const std::string& name, int n) {
  if (n < 0 || static_cast<std::uint32_t>(n) > kMaxLogicalFiles) {
    SetError(
        "Для файла "_w + name + " задано недопустимое число лог. файлов "_w + std::to_string(n),
        kNoLookupMessage);
  }
  return static_cast<std::uint32_t>(n);
}

// For count 2: records_at = 8 + 16 = 24, header {40, 2}, entries {24, 8} and {32, 8}, then two
// end-of-file records. Mode kCreate asks before replacing name.
void WriteEmptyCompound(const std::string& name, std::uint32_t count) {
  SFile file(name, ZFileMode::kCreate);
  BlockWriter out(&file);
  const std::uint32_t records_at = kWHeaderLen + kWTableEntryLen * count;
  out.Put32(records_at + LenEof * count);
  out.Put32(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    out.Put32(records_at + LenEof * i);
    out.Put32(LenEof);
  }
  for (std::uint32_t i = 0; i < count; ++i) out.PutEof();
  // Flush must come before Close, because BlockWriter's destructor drops unwritten bytes.
  out.Flush();
  file.Close();
}

void WriteSkeleton(const std::string& name, std::uint32_t count) {
  SFile file(name, ZFileMode::kCreate);
  BlockWriter out(&file);
  out.Put32(0);
  out.Put32(count);
  // Each table entry is two words, so 2·count zero words; count 3 gives a file of 8 + 24 = 32
  // bytes.
  for (std::uint32_t i = 0; i < 2 * count; ++i) out.Put32(0);
  out.Flush();
  file.Close();
}

void WriteVersion(const std::string& name, const char* version) {
  const std::size_t len = std::strlen(version);
  // The length is clamped to 32 bits only for the TooLong message; the check keeps the uint16 cast
  // below lossless.
  if (len > static_cast<std::size_t>(UseLenRec)) {
    wfile_errors::TooLong(name, static_cast<std::uint32_t>(std::min<std::size_t>(len, 0xFFFFFFFF)),
                          UseLenRec);
  }
  WFile file(name);
  // WCreat_file restarts logical file 0, so the version record is appended after the existing
  // records.
  file.WCreat_file(0);
  file.WWrite(0, static_cast<std::uint16_t>(len), version);
  file.WClose_file(0);
}

// Writes the live records of every logical file of source to the empty
// file, one logical file after another from 8 + 8·N, then the header and
// table.
void WriteCompacted(WFile& source, SFile& file) {
  // Record bytes are written first, from just past the table. The table stays in memory until
  // every offset is known, and then the header and table are written over the start.
  const std::uint32_t count = source.GCountFile();
  BlockWriter out(&file);
  std::vector<std::uint32_t> table(2 * std::size_t{count});
  std::uint64_t position = kWHeaderLen + std::uint64_t{kWTableEntryLen} * count;
  file.Seek(static_cast<std::int64_t>(position));
  WRec rec;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t start = position;
    source.WOpen_file(i);
    bool more;
    do {
      // The do-while also writes the record left by the WRead that returns false, so each logical
      // file gets a closing record.
      more = source.WRead(&rec);
      position += kRecPrefixLen + rec.Len;
      // Offsets and lengths in the table are 32 bits, so the build fails with TooLarge as soon as
      // the output would pass 4 GiB.
      if (position > 0xFFFFFFFFu) wfile_errors::TooLarge(file.name());
      out.PutRecord(rec.Type, rec.Len, rec.Buf);
    } while (more);
    table[2 * i] = static_cast<std::uint32_t>(start);
    table[2 * i + 1] = static_cast<std::uint32_t>(position - start);
  }
  out.Flush();
  // The buffered record bytes are flushed first, since BlockWriter must not be repositioned with
  // bytes still pending.
  file.Seek(0);
  out.Put32(static_cast<std::uint32_t>(position));
  out.Put32(count);
  for (const std::uint32_t value : table) out.Put32(value);
  out.Flush();
}

}  // namespace

bool creat_bf(const std::string& name, int n, const char* version) {
  return rec_utils::Reported([&] {
    WriteEmptyCompound(name, CheckedCount(name, n));
    if (version != nullptr) WriteVersion(name, version);
  });
}

bool creat_bf(const std::string& name, int n) { return creat_bf(name, n, TEFVER); }

bool creat_bfsp(const std::string& name, int n) {
  return rec_utils::Reported([&] { WriteSkeleton(name, CheckedCount(name, n)); });
}

bool copy_file(WFile* from, WFile* to, int i, int j) {
  // This check sits outside Reported, so a simple file raises to the caller instead of returning
  // true.
  if (from != nullptr && to != nullptr && (!from->GIsCompound() || !to->GIsCompound())) {
    SetError("При копировании логических файлов "_w + from->GFName() + " или "_w + to->GFName() +
                 " не составной"_w,
             kNoLookupMessage);
  }
  return rec_utils::Reported([&] {
    if (from == nullptr || to == nullptr) {
      SetError("При копировании логических файлов не задан файл"_w, kNoLookupMessage);
    }
    const auto source = static_cast<std::uint32_t>(i);
    WRec rec;
    // A damaged source must fail before the build starts: a logical file
    // left in build would be committed, half copied, when to is destroyed.
    from->WOpen_file(source);
    // This first pass only checks that the whole source reads; the second WOpen_file restarts it
    // from its first record.
    while (from->WRead(&rec)) {
    }
    to->WCreat_file(static_cast<std::uint32_t>(j));
    from->WOpen_file(source);
    while (from->WRead(&rec)) to->WWrite(&rec);
    to->WClose_file(static_cast<std::uint32_t>(j));
  });
}

// Example: total length 1000 with N = 2 gives 1000 - 8 - 16 = 976 record bytes; 488 live bytes
// give 100 - 50 = 50. A single live byte gives 100 - 0 = 100.
int DeadSpaceShare(const WFile& file) {
  const std::int64_t record_bytes = std::int64_t{file.GTotalLen()} - kWHeaderLen -
                                    std::int64_t{kWTableEntryLen} * file.GCountFile();
  if (record_bytes <= 0) return 0;
  std::uint64_t live = 0;
  for (std::uint32_t n = 0; n < file.GCountFile(); ++n) live += file.GLogLen(n);
  // This also covers a table whose lengths exceed the record bytes, which would otherwise give a
  // negative share.
  if (live >= static_cast<std::uint64_t>(record_bytes)) return 0;
  return 100 - static_cast<int>(100 * live / static_cast<std::uint64_t>(record_bytes));
}

int def_unused(const std::string& name) {
  int share = -1;
  // If the open raises, share is never assigned and the -1 set above is returned.
  rec_utils::Reported([&] {
    WFile file(name, true);
    share = DeadSpaceShare(file);
  });
  return share;
}

bool compress_bf(const std::string& name, int min) {
  return rec_utils::Reported([&] {
    WFile source(name, true);
    // This return leaves only the lambda, so Reported still yields false and nothing is staged.
    if (DeadSpaceShare(source) < min) return;
    PublishedFile copy(name, PublishedFile::Replace::kSilently);
    WriteCompacted(source, copy.file());
    // Any raise before Publish unwinds through copy's destructor, and name stays untouched.
    copy.Publish();
  });
}

}  // namespace tef
