// Reading and writing the update archive's entries (docs/formats.md, "Update
// archive"; numbers in package/package_format.h), and the one rule for the
// folder and file names an entry may carry, shared by the updater and the
// tool that builds archives.
#ifndef TEF_PACKAGE_UPDATE_ARCHIVE_H_
#define TEF_PACKAGE_UPDATE_ARCHIVE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "package/host_file.h"
#include "package/package_format.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"

namespace tef {

// Why the updater refuses a folder or file name (Windows-1251, trailing
// blanks of a file name already dropped), or nullptr when it accepts it:
// not a valid program name, a "#" (the file layer reads "alias#name" as an
// alias reference), or blanks only.
const char* RefusedArchiveName(std::string_view name);

// The folder below the installation folder that file set n is written
// into: "" for sets 1 to 3, "Rus\" for 4, "ukr\" for 5.
const char* FileSetPrefix(int n);

// The text of the error (ZError, number 0) raised for a folder or name
// record the updater refuses; it names the record and the logical file.
std::string RefusedNameText(const std::string& name, int logical_file);

// Reads the entries of logical file n of an archive one after another:
//
//   ArchiveEntryReader entries(archive, rec, n);
//   while (entries.NextEntry()) {
//     ... entries.folder(), entries.name() ...
//     while (entries.NextPiece()) ... rec.Buf, rec.Len ...
//   }
//
// NextEntry raises ZError (number 0) with RefusedNameText for a folder or
// name record that is no type-0 record or whose name RefusedArchiveName
// refuses, and for a logical file that ends between a folder record and
// its name record; errors of the record file are raised and not caught.
// archive and rec must stay live, and the archive must not be repositioned,
// while the reader is in use; rec holds each record read.
class ArchiveEntryReader {
 public:
  ArchiveEntryReader(WFile& archive, WRec& rec, int n);

  // Moves to the next entry, passing over what is left of the current one;
  // false at the end of the logical file.
  bool NextEntry();
  // Reads the current entry's next piece record into rec; false when the
  // entry has no more (type-1 and other records are passed over).
  bool NextPiece();

  const std::string& folder() const { return folder_; }
  // The file name without its trailing blanks.
  const std::string& name() const { return name_; }

 private:
  std::string RecordName(bool strip_blanks) const;

  WFile& archive_;
  WRec& rec_;
  int n_;
  bool ended_ = false;     // the end-of-file record was reached
  bool in_entry_ = false;  // the current entry's records are being read
  bool pending_ = false;   // rec_ holds the next entry's folder record
  std::string folder_;
  std::string name_;
};

// Writes an update archive in one pass (the "one-pass" layout of a compound
// record file) to out from its start: the records of logical files 0 ..
// kArchiveFileCount - 1 in order, then the header and table. Records are
// written as they are given; out must stay live while the writer is used.
// Raises std::runtime_error when the archive would exceed 4 GiB, and
// std::logic_error for a body a record cannot hold (empty, longer than
// UseLenRec, or exactly "@"); file errors raise ZError.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(HostFile& out);

  // Starts an entry of the current logical file: its folder and name
  // records.
  void Entry(const std::string& folder, const std::string& name);
  // The next piece of the entry's content, preceded by its mark record
  // (offset: the piece's offset in the file).
  void Piece(std::uint64_t offset, const char* bytes, std::size_t len);
  // Ends the current logical file; the next one starts.
  void EndFile();
  // Ends every logical file not yet ended, writes the header and the table,
  // and returns the archive's size.
  std::uint32_t Finish();

 private:
  void Write(std::uint8_t type, const char* body, std::size_t len);
  void Grow(std::size_t n);

  HostFile& out_;
  std::uint64_t position_;
  std::uint32_t file_ = 0;  // logical file being written
  std::uint32_t file_start_;
  char table_[kWHeaderLen + kWTableEntryLen * kArchiveFileCount];
};

}  // namespace tef

#endif  // TEF_PACKAGE_UPDATE_ARCHIVE_H_
