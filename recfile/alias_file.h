// The alias file: the bytes that define an alias table (docs/formats.md).
//
//   offset 0, 4 bytes  header, not interpreted
//   offset 4           records, each a 4-byte header (16-bit type word,
//                      16-bit body length, little-endian) and its body
//
// The records end at the first one whose type word has bits 14 and 13 both
// set (the end record; it occupies its 4-byte header only, whatever its
// length field says). Every record before it is one alias, whatever its type
// word: the alias name, the separator kAliasDelim, the path, no terminator.
#ifndef TEF_RECFILE_ALIAS_FILE_H_
#define TEF_RECFILE_ALIAS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/errors.h"
#include "recfile/type_word.h"

namespace tef {

inline constexpr std::size_t kAliasFileHeaderLen = 4;
inline constexpr std::size_t kAliasRecHeaderLen = kIRecHeaderLen;
// Separates alias name and path in a record body (WDelimInt).
inline constexpr char kAliasDelim = 0x01;

static_assert(kAliasRecHeaderLen == 4, "alias records carry the 4-byte type-word header");

// Library message 4, "Отсутствуют записи в файле алиасов $": the file is
// empty or its end record comes first. The error's text is the file name.
inline constexpr std::uint32_t kAliasNoRecordsCode = kOwnCodeBase + 4;
// Library message 5, "Файл алиасов $ поврежден": the bytes stop inside a
// record header or body, or before an end record. The error's text is the
// file name.
inline constexpr std::uint32_t kAliasDamagedCode = kOwnCodeBase + 5;

// The bodies of the alias records of file (the whole file's bytes), in file
// order; they point into file. Every header and body lies inside file, so no
// length read from it reaches past its end.
// Raises TZExcept(kAliasNoRecordsCode, file_name) for an empty file or one
// whose first record is the end record, and TZExcept(kAliasDamagedCode,
// file_name) for a file that ends inside the header, a record header or a
// record body, or without an end record.
std::vector<std::string_view> ReadAliasRecords(std::string_view file, const std::string& file_name);

}  // namespace tef

#endif  // TEF_RECFILE_ALIAS_FILE_H_
