/*
 * Lists an update archive that arrives through Write in chunks of any size. Bytes collect in
 * pending_ until it holds want_ of them, and then the current stage handles them: the header, then
 * the table of logical files, then a prefix and a body for each record. OnHeader starts the first
 * logical file. OnRecord groups folder, name and piece records into entries, which EndEntry
 * prints. StartFile checks that each logical file begins at its table offset. Finish must follow
 * the last Write, so that an archive cut short is caught.
 */
#include "tools/tefpack/archive_lister.h"

#include <stdexcept>

#include "package/package_format.h"
#include "platform/byte_order.h"
#include "platform/cp1251.h"
#include "recfile/rec_prefix.h"
#include "recfile/wfile.h"

namespace tef::tefpack {
namespace {

// More logical files than any archive of this system has; a larger count
// is damage, not a table to allocate.
constexpr std::uint32_t kMaxFileCount = 1024;

}  // namespace

void ArchiveLister::Damaged(const std::string& why) const {
  throw std::runtime_error("damaged archive at offset " + std::to_string(position_) + ": " + why);
}

void ArchiveLister::Write(const char* buf, std::size_t n) {
  while (n != 0) {
    // In kDone want_ is 1, so any byte past the archive's end reaches this check.
    if (stage_ == Stage::kDone) Damaged("bytes after the end given in the header");
    // Only the bytes the current unit still lacks are taken, so one chunk can end one record and
    // start the next, and the loop handles the rest.
    const std::size_t step = std::min(n, want_ - pending_.size());
    pending_.append(buf, step);
    buf += step;
    n -= step;
    position_ += step;
    // The unit is incomplete, so wait for the next Write; position_ already counts the bytes
    // taken.
    if (pending_.size() < want_) return;
    switch (stage_) {
      case Stage::kHeader:
        total_ = LoadLe32(pending_.data() + kWTotalOffset);
        {
          const std::uint32_t count = LoadLe32(pending_.data() + kWCountOffset);
          // A count of zero is refused as well as one above the limit, since an archive with no
          // logical files cannot be listed.
          if (count == 0 || count > kMaxFileCount)
            Damaged("logical file count " + std::to_string(count));
          table_.resize(count);
        }
        stage_ = Stage::kTable;
        want_ = kWTableEntryLen * table_.size();
        break;
      case Stage::kTable:
        for (std::size_t i = 0; i < table_.size(); ++i) {
          // Each table entry holds the logical file's offset in its first 4 bytes and its length
          // in the next 4.
          table_[i] = {LoadLe32(pending_.data() + kWTableEntryLen * i),
                       LoadLe32(pending_.data() + kWTableEntryLen * i + 4)};
        }
        OnHeader();
        break;
      case Stage::kPrefix: {
        const RecPrefix prefix = DecodeRecPrefix(pending_.data());
        record_type_ = prefix.type;
        const std::size_t len = prefix.len;
        // The records are read strictly in stream order, which works only when no record is
        // deleted or linked elsewhere.
        if ((record_type_ & kRecDeleted) != 0 || prefix.adr != EmptyAdr) {
          Damaged("a deleted or linked record (not a one-pass archive)");
        }
        if (len == 0 || len > UseLenRec) Damaged("record length " + std::to_string(len));
        stage_ = Stage::kBody;
        want_ = len;
        break;
      }
      case Stage::kBody:
        OnRecord(record_type_, pending_);
        break;
      case Stage::kDone:
        break;
    }
    // Every handler has already set the next stage and want_, so the bytes just used can go.
    pending_.clear();
  }
}

void ArchiveLister::OnHeader() {
  out_ << "archive: " << total_ << " bytes, " << table_.size() << " logical files\n";
  file_ = 0;
  StartFile();
}

void ArchiveLister::StartFile() {
  if (file_ == table_.size()) {
    // After the last logical file, position_ stands just past its end-of-file record, and this
    // must equal the total from the header.
    if (position_ != total_) Damaged("the total length does not match the records");
    stage_ = Stage::kDone;
    want_ = 1;
    return;
  }
  if (table_[file_].offset != position_)
    Damaged("logical file " + std::to_string(file_) + " is not next");
  file_start_ = static_cast<std::uint32_t>(position_);
  out_ << "logical file " << file_ << " (" << table_[file_].length << " bytes)\n";
  entry_stage_ = 0;
  stage_ = Stage::kPrefix;
  want_ = kRecPrefixLen;
}

void ArchiveLister::EndEntry() {
  if (entry_stage_ == 1) Damaged("a folder record without a name record");
  // Stage 2 prints the entry with the byte count summed from its piece records; at stage 0 no
  // entry is open and nothing is printed.
  if (entry_stage_ == 2) {
    out_ << "  " << Cp1251ToUtf8(folder_) << '\\' << Cp1251ToUtf8(name_) << "  " << entry_size_
         << '\n';
  }
  entry_stage_ = 0;
}

void ArchiveLister::OnRecord(std::uint8_t type, const std::string& body) {
  stage_ = Stage::kPrefix;
  want_ = kRecPrefixLen;
  if (IsEofBody(body.size(), body.data())) {
    EndEntry();
    // position_ is already past the end-of-file body, so the measured length includes that closing
    // record.
    if (position_ - file_start_ != table_[file_].length) {
      Damaged("logical file " + std::to_string(file_) + " has another length than its table entry");
    }
    ++file_;
    StartFile();
    return;
  }
  if (type == kNameRecordType) {
    // A name record that follows an entry's data closes that entry and starts the next one with
    // its folder record.
    if (entry_stage_ == 2) EndEntry();
    if (entry_stage_ == 0) {
      folder_ = body;
      entry_stage_ = 1;
    } else {
      name_ = body;
      entry_size_ = 0;
      entry_stage_ = 2;
    }
  } else if (type == kPieceRecordType) {
    if (entry_stage_ != 2) Damaged("data before a file's name");
    // Records of any other type are passed over without a check.
    entry_size_ += body.size();
  }
}

void ArchiveLister::Finish() {
  if (stage_ != Stage::kDone) Damaged("the archive ends early");
}

}  // namespace tef::tefpack
