/*
 * Splits an alias file's bytes into record bodies. It starts after the file header and walks the
 * 4-byte record headers until the end record, checking each header and body against the bytes that
 * remain before reading it.
 */
#include "recfile/alias_file.h"

#include "recfile/byte_view.h"

namespace tef {

std::vector<std::string_view> ReadAliasRecords(std::string_view file,
                                               const std::string& file_name) {
  if (file.empty()) throw TZExcept(kAliasNoRecordsCode, file_name);
  if (file.size() < kAliasFileHeaderLen) throw TZExcept(kAliasDamagedCode, file_name);
  std::vector<std::string_view> bodies;
  std::size_t pos = kAliasFileHeaderLen;
  // Invariant: pos <= file.size(); everything before pos has been checked.
  while (true) {
    // Comparing against size minus pos cannot overflow, and it is never negative because pos never
    // passes the size.
    if (file.size() - pos < kAliasRecHeaderLen) throw TZExcept(kAliasDamagedCode, file_name);
    const std::uint16_t word = LoadLe16(file.data() + pos);
    // The end record's length field is never read, so it occupies only its header.
    if ((word & kTwEofWord) == kTwEofWord) break;
    const std::size_t body_len = LoadLe16(file.data() + pos + kTwLenOffset);
    pos += kAliasRecHeaderLen;
    if (file.size() - pos < body_len) throw TZExcept(kAliasDamagedCode, file_name);
    bodies.push_back(file.substr(pos, body_len));
    pos += body_len;
  }
  if (bodies.empty()) throw TZExcept(kAliasNoRecordsCode, file_name);
  return bodies;
}

}  // namespace tef
