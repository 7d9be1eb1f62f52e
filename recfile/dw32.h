// S_DW32: a 32-bit unsigned value handled as two 16-bit halves or four
// bytes. It is stored little-endian on every host, so GptrLo / GptrHi address
// the low / high half in memory exactly as the value is laid out in files.
#ifndef TEF_RECFILE_DW32_H_
#define TEF_RECFILE_DW32_H_

#include <cstdint>

#include "recfile/byte_view.h"

namespace tef {

class S_DW32 {
 public:
  S_DW32() = default;  // 0
  S_DW32(const S_DW32&) = default;
  S_DW32& operator=(const S_DW32&) = default;
  explicit S_DW32(std::uint32_t value) { StoreLe32(bytes_, value); }

  std::uint32_t GDW() const { return LoadLe32(bytes_); }
  std::uint16_t GLo() const { return LoadLe16(bytes_); }
  std::uint16_t GHi() const { return LoadLe16(bytes_ + 2); }
  void SLo(std::uint16_t half) { StoreLe16(bytes_, half); }
  void SHi(std::uint16_t half) { StoreLe16(bytes_ + 2, half); }

  // Byte i, i = 0 the least significant; 0 for i outside 0..3.
  std::uint8_t GbDW(int i) const;
  // Stores byte i; ignored for i outside 0..3.
  void SbDW(int i, std::uint8_t b);

  char* GptrLo() { return bytes_; }
  char* GptrHi() { return bytes_ + 2; }

 private:
  char bytes_[4] = {};
};

static_assert(sizeof(S_DW32) == 4);

}  // namespace tef

#endif  // TEF_RECFILE_DW32_H_
