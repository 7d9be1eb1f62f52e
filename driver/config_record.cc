/*
 * Keeps the configuration record in the shared buffer Cfg of kCfgLen bytes. ReadCfg fills the
 * buffer whole from a file, and WriteCfg writes it back from offset zero. The other functions read
 * and change, in place, the edition text and the 32-bit little-endian words of the record.
 */
#include "driver/config_record.h"

#include <cstring>

namespace tef {

bool ReadCfg(SFile& file) {
  // The buffer is zeroed first, so a short read leaves zeros after what arrived rather than old
  // bytes; the result is true only for a full record.
  std::memset(Cfg, 0, kCfgLen);
  int total = 0;
  while (total < kCfgLen) {
    const int got = file.SRead(Cfg + total, kCfgLen - total);
    if (got == 0) break;
    total += got;
  }
  return total == kCfgLen;
}

void WriteCfg(SFile& file) {
  file.Seek(0);
  file.SWrite(Cfg, kCfgLen);
}

std::string CfgEdition() {
  const char* text = Cfg + kCfgEdition;
  return std::string(text, ::strnlen(text, kCfgLen - kCfgEdition));
}

bool CfgEditionAccepted() {
  const std::string edition = CfgEdition();
  return edition == kEdition290 || edition == kEdition291;
}

std::uint32_t GetCfgWord(int offset) {
  std::uint32_t value = 0;
  // The words are little-endian: bytes 01 02 03 04 at offset give 0x04030201, and PutCfgWord
  // writes them back in the same order.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(Cfg[offset + i]);
  return value;
}

void PutCfgWord(int offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) Cfg[offset + i] = static_cast<char>(value >> (8 * i));
}

void MarkCfgUpdated() {
  std::memcpy(Cfg + kCfgEdition, kEdition292, kCfgEditionLen);
  PutCfgWord(kCfgFlags0, (GetCfgWord(kCfgFlags0) & ~kCfgUpdating) | 0x920);
  PutCfgWord(kCfgFlags1097, (GetCfgWord(kCfgFlags1097) | 0x20000400) & ~std::uint32_t{0x380});
  PutCfgWord(kCfgFlags1101, GetCfgWord(kCfgFlags1101) | 0x40000000);
}

}  // namespace tef
