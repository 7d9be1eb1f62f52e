/*
 * Fills, checks and changes the process-wide record Cfg. ReadCfg gathers up to kCfgLen bytes and
 * hands them to TakeCfg, which copies them, pads with zeros and sets the message language. The
 * edition tests and MarkCfgUpdated then read or alter fields of Cfg in place through little-endian
 * 32-bit words.
 */
#include "update/config_record.h"

#include <algorithm>
#include <cstring>

#include "messages/lang.h"
#include "platform/byte_order.h"

namespace tef {

bool ReadCfg(SFile& file) {
  char record[kCfgLen];
  int total = 0;
  // SRead may return fewer bytes than asked, so reads repeat until the record is full; a return of
  // 0 ends early, leaving total short so TakeCfg reports false.
  while (total < kCfgLen) {
    const int got = file.SRead(record + total, kCfgLen - total);
    if (got == 0) break;
    total += got;
  }
  return TakeCfg(std::string_view(record, static_cast<std::size_t>(total)));
}

bool TakeCfg(std::string_view record) {
  const std::size_t taken = std::min(record.size(), std::size_t{kCfgLen});
  std::memcpy(Cfg, record.data(), taken);
  // For a 100-byte file, the remaining 2544 bytes become zero, so nothing of an earlier record
  // survives.
  std::memset(Cfg + taken, 0, kCfgLen - taken);
  SetLanguageSelector(static_cast<std::uint8_t>(Cfg[kCfgLanguage]));
  return taken == kCfgLen;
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

bool CfgUpdateFinished() {
  return CfgEdition() == kEdition292 && (GetCfgWord(kCfgFlags0) & kCfgUpdating) == 0;
}

int FileSetOf(int selector) { return selector == 0 ? 1 : 2; }

std::uint32_t GetCfgWord(int offset) { return LoadLe32(Cfg + offset); }

void PutCfgWord(int offset, std::uint32_t value) { StoreLe32(Cfg + offset, value); }

void MarkCfgUpdated() {
  std::memcpy(Cfg + kCfgEdition, kEdition292, kCfgEditionLen);
  // For word 0 = 0xC, (0xC & ~0x8) | 0x920 gives 0x924.
  PutCfgWord(kCfgFlags0, (GetCfgWord(kCfgFlags0) & ~kCfgUpdating) | 0x920);
  PutCfgWord(kCfgFlags1097, (GetCfgWord(kCfgFlags1097) | 0x20000400) & ~std::uint32_t{0x380});
  PutCfgWord(kCfgFlags1101, GetCfgWord(kCfgFlags1101) | 0x40000000);
}

}  // namespace tef
