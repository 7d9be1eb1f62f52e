// Lists an update archive while it streams past (decoded straight from a
// package): per logical file the folder, name and size of every product
// file. Only the one-pass layout that the archive writer produces is
// understood; anything else is reported as damaged.
#ifndef TEF_TOOLS_TEFPACK_ARCHIVE_LISTER_H_
#define TEF_TOOLS_TEFPACK_ARCHIVE_LISTER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "codec/byte_stream.h"

namespace tef::tefpack {

class ArchiveLister : public ByteSink {
 public:
  // Lines go to out as the archive is parsed.
  explicit ArchiveLister(std::ostream& out) : out_(out) {}

  // Raises std::runtime_error (with the archive offset) on a damaged
  // archive.
  void Write(const char* buf, std::size_t n) override;
  // Checks that the archive ended where its header says.
  void Finish();

 private:
  struct LogInfo {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  [[noreturn]] void Damaged(const std::string& why) const;
  void OnHeader();
  void OnRecord(std::uint8_t type, const std::string& body);
  void StartFile();
  void EndEntry();

  std::ostream& out_;
  std::uint64_t position_ = 0;  // archive bytes taken so far
  std::string pending_;         // bytes of the header or record being collected
  std::size_t want_ = 8;        // bytes pending_ must reach
  enum class Stage { kHeader, kTable, kPrefix, kBody, kDone } stage_ = Stage::kHeader;
  std::uint32_t total_ = 0;
  std::vector<LogInfo> table_;
  std::uint32_t file_ = 0;  // logical file being read
  std::uint32_t file_start_ = 0;
  std::uint8_t record_type_ = 0;
  // The current entry: 0 before its folder record, 1 before its name
  // record, 2 in its data.
  int entry_stage_ = 0;
  std::string folder_;
  std::string name_;
  std::uint64_t entry_size_ = 0;
};

}  // namespace tef::tefpack

#endif  // TEF_TOOLS_TEFPACK_ARCHIVE_LISTER_H_
