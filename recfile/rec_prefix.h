// The record prefix of a record file and the constants every record obeys.
//
// A record is a 7-byte prefix followed by its body (little-endian):
//
//   offset 0, 1 byte   type byte; bit 7 set = deleted, the rest is the
//                      caller's record type
//   offset 1, 4 bytes  continuation address: EmptyAdr = reading goes on with
//                      the physically next record, else the absolute file
//                      offset at which it goes on
//   offset 5, 2 bytes  body length L, 1 <= L <= UseLenRec
//   offset 7, L bytes  body
//
// Any record of length 1 whose body is "@" ends a logical file; the record
// written for that purpose is kEofRecord (LenEof bytes). This header is the
// one encoder and decoder of the layout, which docs/formats.md ("Record
// prefix") writes down; the static_asserts below pin its numbers.
#ifndef TEF_RECFILE_REC_PREFIX_H_
#define TEF_RECFILE_REC_PREFIX_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/byte_order.h"
#include "recfile/byte_view.h"

namespace tef {

// Body capacity of a default record buffer, and the largest body length a
// record file may hold.
inline constexpr std::int32_t UseLenRec = 20000;
// "No address": a continuation address or offset that names nothing.
inline constexpr std::uint32_t EmptyAdr = 0xFFFFFFFF;
// Length of the end-of-file record.
inline constexpr std::int32_t LenEof = 8;

inline constexpr int kRecPrefixLen = 7;
inline constexpr int kRecTypeOffset = 0;
inline constexpr int kRecAdrOffset = 1;
inline constexpr int kRecLenOffset = 5;
inline constexpr std::uint8_t kRecDeleted = 0x80;  // in the type byte
inline constexpr char kEofMark = '@';              // the body of an end record

// Type 0, address EmptyAdr, length 1, body "@".
inline constexpr std::array<std::uint8_t, LenEof> kEofRecord = {0x00, 0xFF, 0xFF, 0xFF,
                                                                0xFF, 0x01, 0x00, 0x40};

static_assert(kRecAdrOffset == kRecTypeOffset + 1);
static_assert(kRecLenOffset == kRecAdrOffset + 4);
static_assert(kRecPrefixLen == kRecLenOffset + 2);
static_assert(LenEof == kRecPrefixLen + 1);
static_assert(kEofRecord[kRecPrefixLen] == kEofMark);
static_assert(UseLenRec <= 0xFFFF, "a body length must fit the 16-bit length field");
static_assert(UseLenRec == 20000 && EmptyAdr == 0xFFFFFFFF && kRecDeleted == 0x80);

// The fields of a prefix, as stored.
struct RecPrefix {
  std::uint8_t type = 0;  // deleted bit included
  std::uint32_t adr = EmptyAdr;
  std::uint16_t len = 0;
};

// Writes prefix to the kRecPrefixLen bytes at out.
inline void EncodeRecPrefix(const RecPrefix& prefix, char* out) {
  out[kRecTypeOffset] = static_cast<char>(prefix.type);
  StoreLe32(out + kRecAdrOffset, prefix.adr);
  StoreLe16(out + kRecLenOffset, prefix.len);
}

// The prefix held by the kRecPrefixLen bytes at in; checks nothing.
inline RecPrefix DecodeRecPrefix(const char* in) {
  return {static_cast<std::uint8_t>(in[kRecTypeOffset]), LoadLe32(in + kRecAdrOffset),
          LoadLe16(in + kRecLenOffset)};
}

// Whether a body of len bytes at body is the end-of-file mark "@".
inline bool IsEofBody(std::size_t len, const char* body) { return len == 1 && body[0] == kEofMark; }

// The prefix laid over the bytes of a record held in a buffer; owns nothing.
// The bytes must stay live while the overlay is used. Every field access is
// checked against the bytes given: one outside them raises the position
// error (byte_view.h) naming the operation.
class So_WRec {
 public:
  // bytes must hold at least the prefix (kRecPrefixLen), else the position
  // error is raised.
  explicit So_WRec(std::span<char> bytes);

  std::uint8_t GType() const;  // the type byte as stored, deleted bit included
  std::uint32_t GAdr() const;
  std::uint16_t GiLen() const;
  void SType(std::uint8_t type);
  void SAdr(std::uint32_t adr);
  void SiLen(std::uint16_t len);

  // Body length + prefix length.
  int GRecLen() const;
  // True when the body is exactly "@", whatever the type byte and address.
  bool GIsEof() const;
  // With b set, writes kEofRecord over the first LenEof bytes; with b clear
  // writes nothing. Returns the record's address.
  char* WIsEof(bool b);

 private:
  ByteView bytes_;
};

}  // namespace tef

#endif  // TEF_RECFILE_REC_PREFIX_H_
