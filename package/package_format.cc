/*
 * Writes and reads the 16-byte package trailer as four unsigned 32-bit little-endian words, so
 * EncodeTrailer and DecodeTrailer are exact inverses.
 */
#include "package/package_format.h"

#include "platform/byte_order.h"

namespace tef {

void EncodeTrailer(const PackageTrailer& trailer, unsigned char (&bytes)[kTrailerSize]) {
  StoreLe32(bytes + kTrailerOffsetField, trailer.payload_offset);
  StoreLe32(bytes + kTrailerUnpackedField, trailer.unpacked_size);
  StoreLe32(bytes + kTrailerSumField, trailer.sum);
  StoreLe32(bytes + kTrailerCountField, trailer.count);
}

// The braced list fills the fields in struct order: offset, unpacked size, sum, count.
PackageTrailer DecodeTrailer(const unsigned char (&bytes)[kTrailerSize]) {
  return {LoadLe32(bytes + kTrailerOffsetField), LoadLe32(bytes + kTrailerUnpackedField),
          LoadLe32(bytes + kTrailerSumField), LoadLe32(bytes + kTrailerCountField)};
}

}  // namespace tef
