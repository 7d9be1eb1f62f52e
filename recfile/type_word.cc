/*
 * Reads and writes the 16-bit type word and the length field of record overlays through a ByteView
 * that checks every access and names the operation when one fails. The constructor checks only
 * that the header fits; the body is checked when GBody asks for it. RecLen derives a record's size
 * from the end mark or the length field, and GBody and S_IRec's GNextRec step through the bytes by
 * that size. S_BRec judges its end and start by its links rather than by the type word.
 */
#include "recfile/type_word.h"

namespace tef {

TypeWordRec::TypeWordRec(std::span<char> bytes, std::size_t header_len, const char* structure)
    : bytes_(bytes), header_len_(header_len) {
  // Called only for its bounds check, so a span shorter than the header fails at construction with
  // the structure's name.
  bytes_.At(0, header_len, structure);
}

std::uint16_t TypeWordRec::GType() const {
  // Word 0x4005 gives 5; word 0xC005 gives 0x8005, because the deleted bit is kept.
  return bytes_.Get16(0, "GType") & static_cast<std::uint16_t>(~kTwIsType);
}

// The whole word is replaced, so a deleted mark survives only if v carries bit 15.
void TypeWordRec::SType(std::uint16_t v) { bytes_.Set16(0, v | kTwIsType, "SType"); }

void TypeWordRec::SMaket(std::uint16_t v) {
  bytes_.Set16(0, v & static_cast<std::uint16_t>(~kTwIsType), "SMaket");
}

bool TypeWordRec::GIsType() const { return (bytes_.Get16(0, "GIsType") & kTwIsType) != 0; }

void TypeWordRec::SIsType(bool b) {
  const std::uint16_t word = bytes_.Get16(0, "SIsType");
  bytes_.Set16(0, b ? word | kTwIsType : word & ~kTwIsType, "SIsType");
}

bool TypeWordRec::GIsDel() const { return (bytes_.Get16(0, "GIsDel") & kTwDeleted) != 0; }

void TypeWordRec::SIsDel(bool b) {
  const std::uint16_t word = bytes_.Get16(0, "SIsDel");
  bytes_.Set16(0, b ? word | kTwDeleted : word & ~kTwDeleted, "SIsDel");
}

// Both bits are required: 0x4000 alone is an ordinary type word.
bool TypeWordRec::GIsEof() const { return (bytes_.Get16(0, "GIsEof") & kTwEofWord) == kTwEofWord; }

void TypeWordRec::SIsEof(bool b) {
  if (b) {
    // The whole header, length field included, is checked before either store, so a short span
    // fails without changing the word.
    bytes_.At(0, kTwLenOffset + 2, "SIsEof");
    bytes_.Set16(0, kTwEofWord, "SIsEof");
    bytes_.Set16(kTwLenOffset, kTwEndLen, "SIsEof");
  } else {
    // Only bit 13 is cleared, which leaves bit 14 set.
    bytes_.Set16(0, bytes_.Get16(0, "SIsEof") & ~kTwEnd, "SIsEof");
  }
}

std::uint16_t TypeWordRec::GLen() const { return bytes_.Get16(kTwLenOffset, "GLen"); }

void TypeWordRec::SLen(std::uint16_t len) { bytes_.Set16(kTwLenOffset, len, "SLen"); }

// An S_IRec with length 10 spans 14 bytes; an end mark spans 4 whatever its 0xFFFF length says.
std::size_t TypeWordRec::RecLen() const { return GIsEof() ? header_len_ : header_len_ + GLen(); }

std::span<char> TypeWordRec::GBody() const {
  const std::size_t body_len = RecLen() - header_len_;
  return {bytes_.At(header_len_, body_len, "GBody"), body_len};
}

SOPS_Title::SOPS_Title(std::span<char> bytes) : TypeWordRec(bytes, kTitleHeaderLen, "SOPS_Title") {}

S_BsRec::S_BsRec(std::span<char> bytes) : TypeWordRec(bytes, kBsRecHeaderLen, "S_BsRec") {}

S_IRec::S_IRec(std::span<char> bytes) : TypeWordRec(bytes, kIRecHeaderLen, "S_IRec") {}

char* S_IRec::GEofRec() {
  SIsEof(true);
  return GIsPtr();
}

int S_IRec::GLenRec() const { return static_cast<int>(RecLen()); }

S_IRec S_IRec::GNextRec() const {
  const std::size_t next = RecLen();
  // The next header is checked here, so a failure names GNextRec rather than the constructor.
  bytes_.At(next, kIRecHeaderLen, "GNextRec");
  return S_IRec(bytes_.From(next, "GNextRec"));
}

char* S_IRec::GptrStru() const { return GIsPtr() + kIRecStruOffset; }

S_WRec::S_WRec(std::span<char> bytes) : TypeWordRec(bytes, kWRecHeaderLen, "S_WRec") {}

char* S_WRec::GEofRec() {
  SIsEof(true);
  return GIsPtr();
}

int S_WRec::GLenRec() const { return static_cast<int>(RecLen()); }

char* S_WRec::GptrStru() const { return GIsPtr() + kWRecStruOffset; }

S_BRec::S_BRec(std::span<char> bytes) : TypeWordRec(bytes, kBRecHeaderLen, "S_BRec") {}

// A zero next-link marks the last record of the chain; the type word's end bits play no part.
bool S_BRec::GIsEof() const { return bytes_.Get32(kBRecNextOffset, "GIsEof") == 0; }

bool S_BRec::GIsBof() const { return bytes_.Get32(kBRecPrevOffset, "GIsBof") == 0; }

char* S_BRec::GptrStru() const { return GIsPtr() + kBRecStruOffset; }

S_RStru::S_RStru(std::span<char> bytes) : TypeWordRec(bytes, kRStruHeaderLen, "S_RStru") {}

char* S_RStru::GStru() const { return GIsPtr() + kRStruStruOffset; }

}  // namespace tef
