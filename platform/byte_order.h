// Little-endian integers in memory: the one definition every byte format of
// the programs uses (docs/formats.md: "All integers are unsigned and
// little-endian"). The bytes are read and written one by one, so the result
// is the same on any host and p needs no alignment; p must cover the
// integer's width.
#ifndef TEF_PLATFORM_BYTE_ORDER_H_
#define TEF_PLATFORM_BYTE_ORDER_H_

#include <cstdint>

namespace tef {

inline std::uint16_t LoadLe16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint32_t LoadLe32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::uint32_t{LoadLe16(b)} | std::uint32_t{LoadLe16(b + 2)} << 16;
}

inline std::uint64_t LoadLe64(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::uint64_t{LoadLe32(b)} | std::uint64_t{LoadLe32(b + 4)} << 32;
}

inline void StoreLe16(void* p, std::uint16_t value) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(value);
  b[1] = static_cast<unsigned char>(value >> 8);
}

inline void StoreLe32(void* p, std::uint32_t value) {
  auto* b = static_cast<unsigned char*>(p);
  StoreLe16(b, static_cast<std::uint16_t>(value));
  StoreLe16(b + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void StoreLe64(void* p, std::uint64_t value) {
  auto* b = static_cast<unsigned char*>(p);
  StoreLe32(b, static_cast<std::uint32_t>(value));
  StoreLe32(b + 4, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace tef

#endif  // TEF_PLATFORM_BYTE_ORDER_H_
