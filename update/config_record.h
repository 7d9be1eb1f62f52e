// The product's configuration record: the first kCfgLen bytes of its
// configuration file "cfg.tef", held in the process-wide buffer Cfg, and the
// fields of it that the updater reads and changes. Every other byte is
// carried through unchanged. Integers are little-endian; the flag words at
// 1097 and 1101 are unaligned.
#ifndef TEF_UPDATE_CONFIG_RECORD_H_
#define TEF_UPDATE_CONFIG_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "recfile/sfile.h"

namespace tef {

inline constexpr int kCfgLen = 2644;
inline constexpr int kCfgFlags0 = 0;
// The language selector of the messages (messages/lang.h): nonzero Russian.
inline constexpr int kCfgLanguage = 23;
inline constexpr int kCfgEdition = 24;  // zero-terminated edition text
inline constexpr int kCfgEditionLen = 8;
inline constexpr int kCfgSelector = 106;  // file-set selector byte
inline constexpr int kCfgFlags1097 = 1097;
inline constexpr int kCfgFlags1101 = 1101;
static_assert(kCfgFlags1101 + 4 <= kCfgLen);

// Editions the update applies to, and the one it leaves behind.
inline constexpr char kEdition290[] = "5-2.9.0";
inline constexpr char kEdition291[] = "5-2.9.1";
inline constexpr char kEdition292[] = "5-2.9.2";
static_assert(sizeof(kEdition292) == kCfgEditionLen);

// Bit 3 of flag word 0: an update is under way (set before the first
// product file is written, cleared when the record is rewritten at the end).
inline constexpr std::uint32_t kCfgUpdating = 0x8;

// The record of the folder validated or updated last. User-interface thread
// only.
inline char Cfg[kCfgLen] = {};

// Reads kCfgLen bytes from the start of file into Cfg. False when the file
// is shorter: Cfg then holds the bytes present followed by zeros, never
// bytes of an earlier record. Either way the language selector of the
// messages becomes byte kCfgLanguage of what was read: the record read
// last chooses the message titles.
bool ReadCfg(SFile& file);
// As ReadCfg, from the first kCfgLen bytes of record.
bool TakeCfg(std::string_view record);
// Writes Cfg at the start of file, leaving bytes beyond kCfgLen as they are.
void WriteCfg(SFile& file);

// The zero-terminated edition text of Cfg (at most to the record's end).
std::string CfgEdition();
// Whether the edition is one the update applies to: exactly "5-2.9.0" or
// "5-2.9.1", whatever the flag words hold.
bool CfgEditionAccepted();
// Whether the record is one a finished update left: edition exactly
// "5-2.9.2" and not marked as under way (kCfgUpdating clear). A stopped
// update leaves its record marked with the edition it found, which
// CfgEditionAccepted accepts, so running again completes it.
bool CfgUpdateFinished();

// The file set (1 or 2) that a record's selector byte chooses for the
// installation's own program files: set 1 for 0, set 2 for any other value.
int FileSetOf(int selector);

std::uint32_t GetCfgWord(int offset);
void PutCfgWord(int offset, std::uint32_t value);

// The changes of a finished update: edition "5-2.9.2"; flag word 0 loses bit
// 3 and gains 0x920; 1097 gains 0x20000400 and loses 0x380; 1101 gains
// 0x40000000.
void MarkCfgUpdated();

}  // namespace tef

#endif  // TEF_UPDATE_CONFIG_RECORD_H_
