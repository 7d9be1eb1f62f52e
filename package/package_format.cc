#include "package/package_format.h"

namespace tef {
namespace {

void Put32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> 8 * i);
}

std::uint32_t Get32(const unsigned char* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

void EncodeTrailer(const PackageTrailer& trailer, unsigned char (&bytes)[kTrailerSize]) {
  Put32(bytes + kTrailerOffsetField, trailer.payload_offset);
  Put32(bytes + kTrailerUnpackedField, trailer.unpacked_size);
  Put32(bytes + kTrailerSumField, trailer.sum);
  Put32(bytes + kTrailerCountField, trailer.count);
}

PackageTrailer DecodeTrailer(const unsigned char (&bytes)[kTrailerSize]) {
  return {Get32(bytes + kTrailerOffsetField), Get32(bytes + kTrailerUnpackedField),
          Get32(bytes + kTrailerSumField), Get32(bytes + kTrailerCountField)};
}

}  // namespace tef
