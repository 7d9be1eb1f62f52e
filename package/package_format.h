// The update package: the updater's program image, then the payload (one
// "alone" LZMA stream holding the update archive), then a 16-byte trailer
// (docs/formats.md, "Update package and trailer"). All trailer fields are
// unsigned 32-bit little-endian:
//
//   size - 16  payload offset, from the start of the file
//   size - 12  unpacked size: the update archive's size, equal to the
//              uncompressed size in the stream header
//   size - 8   checksum sum word   } SumKs over bytes 0 .. size - 9, that is
//   size - 4   checksum count word } everything but these two words
//
// and the update archive it carries: a compound record file of
// kArchiveFileCount logical files, laid out as described under "Update
// archive" there.
#ifndef TEF_PACKAGE_PACKAGE_FORMAT_H_
#define TEF_PACKAGE_PACKAGE_FORMAT_H_

#include <cstdint>

#include "codec/lzma_alone.h"

namespace tef {

inline constexpr int kTrailerSize = 16;
inline constexpr int kTrailerOffsetField = 0;
inline constexpr int kTrailerUnpackedField = 4;
inline constexpr int kTrailerSumField = 8;
inline constexpr int kTrailerCountField = 12;
// The checksum covers everything but its own two words.
inline constexpr int kTrailerUnsummed = kTrailerSize - kTrailerSumField;
static_assert(kTrailerCountField + 4 == kTrailerSize);
static_assert(kTrailerUnsummed == 8);

struct PackageTrailer {
  std::uint32_t payload_offset = 0;
  std::uint32_t unpacked_size = 0;
  std::uint32_t sum = 0;
  std::uint32_t count = 0;
};

void EncodeTrailer(const PackageTrailer& trailer, unsigned char (&bytes)[kTrailerSize]);
PackageTrailer DecodeTrailer(const unsigned char (&bytes)[kTrailerSize]);

// The update archive's content convention. Logical file n (1..5) carries
// file set n; 0 and 6..10 stay empty. Per product file: a folder record,
// a name record, then for every piece of content a mark record followed by
// a piece record.
inline constexpr std::uint32_t kArchiveFileCount = 11;
inline constexpr std::uint32_t kFirstFileSet = 1;
inline constexpr std::uint32_t kLastFileSet = 5;
inline constexpr std::uint8_t kNameRecordType = 0;   // folder and name records
inline constexpr std::uint8_t kMarkRecordType = 1;   // 4 bytes, skipped by readers
inline constexpr std::uint8_t kPieceRecordType = 2;  // the next piece of the file
inline constexpr int kMarkRecordLen = 4;
inline constexpr int kPieceSize = 10000;
static_assert(kLastFileSet < kArchiveFileCount);

}  // namespace tef

#endif  // TEF_PACKAGE_PACKAGE_FORMAT_H_
