/*
 * Holds the updater's rule for entry names, the error text for refused names, and a reader and
 * writer for update archives. ArchiveEntryReader walks one logical file with a single record of
 * lookahead, tracked by the ended_, in_entry_ and pending_ flags: a name record met while skipping
 * pieces is kept in rec_ for the next entry. ArchiveWriter reserves the header and table at the
 * start, appends records while counting the position, and records each logical file's start and
 * length at EndFile. Finish then writes the table back at offset 0.
 */
#include "package/update_archive.h"

#include <stdexcept>

#include "messages/out.h"
#include "platform/byte_order.h"
#include "platform/cp1251.h"
#include "platform/names.h"
#include "recfile/rec_prefix.h"

namespace tef {
namespace {

// The writer starts records just past the header and 11 table entries.
constexpr std::uint32_t kTableEnd = kWHeaderLen + kWTableEntryLen * kArchiveFileCount;
static_assert(kArchiveFileCount == 11 && kPieceSize == 10000 && kMarkRecordLen == 4);
// Each piece is written as a single record body.
static_assert(kPieceSize <= UseLenRec, "a piece must fit one record");

}  // namespace

const char* RefusedArchiveName(std::string_view name) {
  if (!platform::IsValidProgramName(name)) {
    return "not a valid file name for the updater (empty, \".\", \"..\", a control character "
           "or one of \\ / : * ? \" < > |)";
  }
  if (name.find('#') != std::string_view::npos) {
    return "the name holds \"#\", which the updater reads as an alias reference";
  }
  if (name.find_first_not_of(' ') == std::string_view::npos) return "the name is blanks only";
  return nullptr;
}

const char* FileSetPrefix(int n) {
  switch (n) {
    case 4:
      return "Rus\\";
    case 5:
      return "ukr\\";
    default:
      return "";
  }
}

std::string RefusedNameText(const std::string& name, int logical_file) {
  std::string shown;
  // Bytes below 0x20 are shown as '?' so the message stays printable; Windows-1251 letters are
  // kept.
  for (char c : name) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return "Архив обновления содержит недопустимое имя папки или файла \""_w + shown +
         "\" (логический файл "_w + std::to_string(logical_file) + "). #Обновление не выполнено."_w;
}

ArchiveEntryReader::ArchiveEntryReader(WFile& archive, WRec& rec, int n)
    : archive_(archive), rec_(rec), n_(n) {
  // A result equal to LenEof marks the reader ended, so NextEntry returns false without reading.
  ended_ = archive_.WOpen_file(n) == static_cast<std::uint32_t>(LenEof);
}

std::string ArchiveEntryReader::RecordName(bool strip_blanks) const {
  std::string name(rec_.Buf, rec_.Len);
  // An all-blank name trims to nothing, because npos + 1 wraps to 0; the empty name is then
  // refused.
  if (strip_blanks) name.erase(name.find_last_not_of(' ') + 1);
  // The name is built before the check so that a refused name still appears in the error.
  if (rec_.Type != kNameRecordType || RefusedArchiveName(name) != nullptr) {
    SetError(RefusedNameText(name, n_), 0);
  }
  return name;
}

bool ArchiveEntryReader::NextEntry() {
  // Skipping the rest of the current entry may set pending_ (the next folder record is already in
  // rec_) or ended_.
  while (NextPiece()) {
  }
  if (ended_) return false;
  if (!pending_ && !archive_.WRead(&rec_)) {
    ended_ = true;
    return false;
  }
  pending_ = false;
  folder_ = RecordName(false);
  // The name record must follow the folder record directly.
  if (!archive_.WRead(&rec_)) {
    SetError("Архив обновления поврежден: логический файл "_w + std::to_string(n_) +
                 " кончается внутри описания файла"_w,
             0);
  }
  name_ = RecordName(true);
  in_entry_ = true;
  return true;
}

bool ArchiveEntryReader::NextPiece() {
  // Records other than name and piece records, such as marks, are skipped. A name record ends the
  // entry and stays in rec_.
  while (in_entry_) {
    if (!archive_.WRead(&rec_)) {
      ended_ = true;
      in_entry_ = false;
    } else if (rec_.Type == kNameRecordType) {
      pending_ = true;
      in_entry_ = false;
    } else if (rec_.Type == kPieceRecordType) {
      return true;
    }
  }
  return false;
}

ArchiveWriter::ArchiveWriter(HostFile& out)
    : out_(out), position_(kTableEnd), file_start_(kTableEnd), table_{} {
  out_.Seek(kTableEnd, 0);
}

void ArchiveWriter::Grow(std::size_t n) {
  position_ += n;
  // The table holds 32-bit sizes: 0xFFFFFFFF is allowed, one more byte throws. The check runs
  // before anything is written.
  if (position_ > 0xFFFFFFFFu) throw std::runtime_error("the archive would exceed 4 GiB");
}

void ArchiveWriter::Write(std::uint8_t type, const char* body, std::size_t len) {
  // The body must be non-empty, at most UseLenRec bytes, and not the end-of-file body.
  if (len == 0 || len > UseLenRec || IsEofBody(len, body)) {
    throw std::logic_error("a record body the archive cannot hold");
  }
  char prefix[kRecPrefixLen];
  EncodeRecPrefix({type, EmptyAdr, static_cast<std::uint16_t>(len)}, prefix);
  Grow(kRecPrefixLen + len);
  out_.Write(prefix, kRecPrefixLen);
  out_.Write(body, len);
}

void ArchiveWriter::Entry(const std::string& folder, const std::string& name) {
  Write(kNameRecordType, folder.data(), folder.size());
  Write(kNameRecordType, name.data(), name.size());
}

void ArchiveWriter::Piece(std::uint64_t offset, const char* bytes, std::size_t len) {
  char mark[kMarkRecordLen];
  // The mark stores only the offset's low 32 bits.
  StoreLe32(mark, static_cast<std::uint32_t>(offset));
  Write(kMarkRecordType, mark, sizeof mark);
  Write(kPieceRecordType, bytes, len);
}

void ArchiveWriter::EndFile() {
  // The end-of-file record closes each logical file and is counted in its length.
  Grow(LenEof);
  out_.Write(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
  char* entry = table_ + kWHeaderLen + kWTableEntryLen * file_;
  StoreLe32(entry, file_start_);
  StoreLe32(entry + 4, static_cast<std::uint32_t>(position_) - file_start_);
  ++file_;
  file_start_ = static_cast<std::uint32_t>(position_);
}

std::uint32_t ArchiveWriter::Finish() {
  while (file_ < kArchiveFileCount) EndFile();
  StoreLe32(table_ + kWTotalOffset, static_cast<std::uint32_t>(position_));
  StoreLe32(table_ + kWCountOffset, kArchiveFileCount);
  // The header goes last, once the total size is known.
  out_.Seek(0, 0);
  out_.Write(table_, sizeof table_);
  return static_cast<std::uint32_t>(position_);
}

}  // namespace tef
