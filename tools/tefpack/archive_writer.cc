#include "tools/tefpack/archive_writer.h"

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "recfile/rec_prefix.h"
#include "recfile/wfile.h"

namespace tef::tefpack {
namespace {

constexpr std::uint32_t kTableEnd = kWHeaderLen + kWTableEntryLen * kArchiveFileCount;

void Put32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> 8 * i);
}

class RecordWriter {
 public:
  explicit RecordWriter(HostFile& out) : out_(out) {}

  void Write(std::uint8_t type, const char* body, std::size_t len) {
    if (len == 0 || len > UseLenRec || (len == 1 && body[0] == kEofMark)) {
      throw std::logic_error("a record body the archive cannot hold");
    }
    char prefix[kRecPrefixLen];
    prefix[kRecTypeOffset] = static_cast<char>(type);
    Put32(prefix + kRecAdrOffset, EmptyAdr);
    prefix[kRecLenOffset] = static_cast<char>(len);
    prefix[kRecLenOffset + 1] = static_cast<char>(len >> 8);
    Grow(kRecPrefixLen + len);
    out_.Write(prefix, kRecPrefixLen);
    out_.Write(body, len);
  }
  void WriteEof() {
    Grow(LenEof);
    out_.Write(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
  }
  std::uint32_t position() const { return static_cast<std::uint32_t>(position_); }

 private:
  void Grow(std::size_t n) {
    position_ += n;
    if (position_ > 0xFFFFFFFFu) throw std::runtime_error("the archive would exceed 4 GiB");
  }

  HostFile& out_;
  std::uint64_t position_ = kTableEnd;
};

// The pieces of a file: kPieceSize bytes each, the last one shorter; when
// the last piece would be the single byte "@" the one before it gives up
// its last byte, since a one-byte "@" body reads as the end of the file.
void WritePieces(const TreeFile& file, RecordWriter& records) {
  HostFile in(file.host_path, HostFile::Mode::kRead);
  std::vector<char> piece(kPieceSize);
  std::uint64_t offset = 0;
  while (offset < file.size) {
    std::uint64_t len = std::min<std::uint64_t>(kPieceSize, file.size - offset);
    if (file.size - offset == kPieceSize + 1) {
      in.Seek(static_cast<std::int64_t>(file.size - 1), 0);
      char last = 0;
      if (in.Read(&last, 1) == 1 && last == kEofMark) len = kPieceSize - 1;
      in.Seek(static_cast<std::int64_t>(offset), 0);
    }
    if (in.Read(piece.data(), len) != len) {
      throw std::runtime_error(file.host_path + ": the file changed while it was read");
    }
    char mark[kMarkRecordLen];
    Put32(mark, static_cast<std::uint32_t>(offset));
    records.Write(kMarkRecordType, mark, sizeof mark);
    records.Write(kPieceRecordType, piece.data(), len);
    offset += len;
  }
  char extra;
  if (in.Read(&extra, 1) != 0) {
    throw std::runtime_error(file.host_path + ": the file changed while it was read");
  }
}

}  // namespace

std::uint32_t WriteArchive(const ArchiveTree& tree, HostFile& out) {
  out.Seek(kTableEnd, 0);
  RecordWriter records(out);
  char table[kTableEnd];
  std::uint64_t bytes = 0;
  std::size_t files = 0;
  for (std::uint32_t n = 0; n < kArchiveFileCount; ++n) {
    const std::uint32_t start = records.position();
    for (const TreeFile& file : tree.sets[n]) {
      records.Write(kNameRecordType, file.folder.data(), file.folder.size());
      records.Write(kNameRecordType, file.name.data(), file.name.size());
      WritePieces(file, records);
      bytes += file.size;
      std::cerr << "\rarchive: " << ++files << " files, " << bytes << " bytes" << std::flush;
    }
    records.WriteEof();
    Put32(table + kWHeaderLen + kWTableEntryLen * n, start);
    Put32(table + kWHeaderLen + kWTableEntryLen * n + 4, records.position() - start);
  }
  if (files != 0) std::cerr << '\n';
  Put32(table + kWTotalOffset, records.position());
  Put32(table + kWCountOffset, kArchiveFileCount);
  out.Seek(0, 0);
  out.Write(table, sizeof table);
  return records.position();
}

}  // namespace tef::tefpack
