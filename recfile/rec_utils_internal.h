// Pieces the record-file utilities share. Internal to recfile/.
#ifndef TEF_RECFILE_REC_UTILS_INTERNAL_H_
#define TEF_RECFILE_REC_UTILS_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "messages/errors.h"
#include "messages/out.h"
#include "recfile/byte_view.h"
#include "recfile/rec_prefix.h"
#include "recfile/sfile.h"

namespace tef::rec_utils {

// Runs body; false when it returns, true when it raises ZError, which is
// shown with OutErr first (nothing is shown for the silent number 999, the
// user's own refusal). Other exceptions pass through.
template <typename Body>
bool Reported(Body&& body) {
  try {
    body();
    return false;
  } catch (const ZError& error) {
    OutErr(error);
  }
  return true;
}

// Gathers the small writes to one file into large ones. Flush must be
// called before the file is closed or repositioned; the destructor writes
// nothing, so unwritten bytes are dropped when a failure unwinds.
class BlockWriter {
 public:
  explicit BlockWriter(SFile* file) : file_(file) { block_.reserve(kBlock); }
  void Put(const char* bytes, std::size_t n) {
    block_.append(bytes, n);
    if (block_.size() >= kBlock) Flush();
  }
  void Put32(std::uint32_t value) {
    char bytes[4];
    StoreLe32(bytes, value);
    Put(bytes, sizeof(bytes));
  }
  // A record with the address EmptyAdr; the body must be storable.
  void PutRecord(std::uint8_t type, std::uint16_t len, const char* body) {
    char prefix[kRecPrefixLen];
    EncodeRecPrefix({type, EmptyAdr, len}, prefix);
    Put(prefix, sizeof(prefix));
    Put(body, len);
  }
  void PutEof() { Put(reinterpret_cast<const char*>(kEofRecord.data()), kEofRecord.size()); }
  void Flush() {
    if (!block_.empty()) file_->SWrite(block_.data(), static_cast<int>(block_.size()));
    block_.clear();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  SFile* file_;
  std::string block_;
};

}  // namespace tef::rec_utils

#endif  // TEF_RECFILE_REC_UTILS_INTERNAL_H_
