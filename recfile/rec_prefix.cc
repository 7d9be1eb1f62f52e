/*
 * So_WRec reads and writes prefix fields through a ByteView, each access checked and named by its
 * operation; the constructor's At call fails early when fewer than kRecPrefixLen bytes are given.
 */
#include "recfile/rec_prefix.h"

#include <algorithm>

namespace tef {

So_WRec::So_WRec(std::span<char> bytes) : bytes_(bytes) { bytes_.At(0, kRecPrefixLen, "So_WRec"); }

std::uint8_t So_WRec::GType() const { return bytes_.Get8(kRecTypeOffset, "GType"); }

std::uint32_t So_WRec::GAdr() const { return bytes_.Get32(kRecAdrOffset, "GAdr"); }

std::uint16_t So_WRec::GiLen() const { return bytes_.Get16(kRecLenOffset, "GiLen"); }

void So_WRec::SType(std::uint8_t type) { bytes_.Set8(kRecTypeOffset, type, "SType"); }

void So_WRec::SAdr(std::uint32_t adr) { bytes_.Set32(kRecAdrOffset, adr, "SAdr"); }

void So_WRec::SiLen(std::uint16_t len) { bytes_.Set16(kRecLenOffset, len, "SiLen"); }

int So_WRec::GRecLen() const { return GiLen() + kRecPrefixLen; }

bool So_WRec::GIsEof() const {
  // The length is tested first, so the body byte is fetched only for length 1; a 7-byte span whose
  // length field is 1 raises the position error.
  return GiLen() == 1 && *bytes_.At(kRecPrefixLen, 1, "GIsEof") == kEofMark;
}

char* So_WRec::WIsEof(bool b) {
  if (b) {
    char* out = bytes_.At(0, LenEof, "WIsEof");
    std::copy(kEofRecord.begin(), kEofRecord.end(), out);
  }
  return bytes_.data();
}

}  // namespace tef
