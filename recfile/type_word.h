// Records headed by a 16-bit type word, laid over bytes held in a buffer:
// SOPS_Title, S_BsRec, S_IRec, S_WRec, S_BRec and S_RStru. They own nothing;
// the bytes must stay live while an overlay is used. Every field access is
// checked against the bytes given; one outside them raises the position error
// (byte_view.h) naming the operation.
//
// The type word (little-endian, offset 0):
//   bit 15     deleted
//   bit 14     is-type: set, the word holds a record type; clear, it holds a
//              layout number ("Maket")
//   bit 13     with bit 14: the end-of-records mark
//   bits 0-12  the type or layout number
//
// Layouts after the word (offsets from the record's start):
//   S_BsRec, SOPS_Title, S_RStru  nothing fixed; S_RStru's structure at 2
//   S_IRec  16-bit body length at 2, body at 4
//   S_WRec  16-bit body length at 2, 4 further header bytes, body at 8
//   S_BRec  16-bit body length at 2, 32-bit next-link at 4, 32-bit
//           previous-link at 8
#ifndef TEF_RECFILE_TYPE_WORD_H_
#define TEF_RECFILE_TYPE_WORD_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "recfile/byte_view.h"

namespace tef {

inline constexpr std::uint16_t kTwDeleted = 0x8000;
inline constexpr std::uint16_t kTwIsType = 0x4000;
inline constexpr std::uint16_t kTwEnd = 0x2000;
// The whole word of an end mark; its length field holds kTwEndLen.
inline constexpr std::uint16_t kTwEofWord = kTwIsType | kTwEnd;
inline constexpr std::uint16_t kTwEndLen = 0xFFFF;
inline constexpr std::size_t kTwLenOffset = 2;

inline constexpr std::size_t kTitleHeaderLen = 2;
inline constexpr std::size_t kBsRecHeaderLen = 2;
inline constexpr std::size_t kRStruHeaderLen = 2;
inline constexpr std::size_t kIRecHeaderLen = 4;
inline constexpr std::size_t kWRecHeaderLen = 8;
inline constexpr std::size_t kBRecHeaderLen = 12;
inline constexpr std::size_t kBRecNextOffset = 4;
inline constexpr std::size_t kBRecPrevOffset = 8;
// Where GptrStru / GStru point, from the record's start.
inline constexpr std::size_t kIRecStruOffset = 2;
inline constexpr std::size_t kWRecStruOffset = 6;
inline constexpr std::size_t kBRecStruOffset = 10;
inline constexpr std::size_t kRStruStruOffset = 2;

static_assert(kIRecHeaderLen == kTwLenOffset + 2);
static_assert(kWRecHeaderLen == kTwLenOffset + 2 + 4);
static_assert(kBRecNextOffset == kTwLenOffset + 2);
static_assert(kBRecPrevOffset == kBRecNextOffset + 4);
static_assert(kBRecHeaderLen == kBRecPrevOffset + 4);
static_assert(kIRecStruOffset < kIRecHeaderLen && kWRecStruOffset < kWRecHeaderLen &&
              kBRecStruOffset < kBRecHeaderLen && kRStruStruOffset <= kRStruHeaderLen);

// What every member of the family shares; each member re-exposes the part
// that applies to it.
class TypeWordRec {
 public:
  // The word with bit 14 cleared (bits 15 and 13 kept).
  std::uint16_t GType() const;
  std::uint16_t GMaket() const { return GType(); }
  // The word becomes v with bit 14 set / cleared.
  void SType(std::uint16_t v);
  void SMaket(std::uint16_t v);
  bool GIsType() const;
  void SIsType(bool b);  // bit 14 only

 protected:
  // bytes must hold at least header_len bytes, else the position error names
  // structure.
  TypeWordRec(std::span<char> bytes, std::size_t header_len, const char* structure);

  bool GIsDel() const;
  void SIsDel(bool b);  // bit 15 only
  // Bits 14 and 13 both set.
  bool GIsEof() const;
  // true: the word becomes kTwEofWord and the length field kTwEndLen (the
  // field must lie inside the bytes); false: clears bit 13 only.
  void SIsEof(bool b);
  std::uint16_t GLen() const;
  void SLen(std::uint16_t len);
  // header_len when GIsEof(), else header_len + GLen().
  std::size_t RecLen() const;
  // The body: bytes [header_len, RecLen()), empty for an end mark; the
  // position error when they run past the bytes given.
  std::span<char> GBody() const;
  char* GIsPtr() const { return bytes_.data(); }

  ByteView bytes_;
  std::size_t header_len_;
};

class SOPS_Title : public TypeWordRec {
 public:
  explicit SOPS_Title(std::span<char> bytes);
};

class S_BsRec : public TypeWordRec {
 public:
  explicit S_BsRec(std::span<char> bytes);
  using TypeWordRec::GIsDel;
  using TypeWordRec::GIsEof;
  using TypeWordRec::GIsPtr;
  using TypeWordRec::SIsDel;
  using TypeWordRec::SIsEof;
};

// Consecutive S_IRec records fill a buffer up to an end mark, which occupies
// exactly its 4-byte header; walk them with GNextRec until GIsEof.
class S_IRec : public TypeWordRec {
 public:
  explicit S_IRec(std::span<char> bytes);
  using TypeWordRec::GBody;
  using TypeWordRec::GIsDel;
  using TypeWordRec::GIsEof;
  using TypeWordRec::GLen;
  using TypeWordRec::SIsDel;
  using TypeWordRec::SIsEof;
  using TypeWordRec::SLen;
  // SIsEof(true), then the record's address.
  char* GEofRec();
  // 4 for an end mark whatever its length field says, else 4 + GLen().
  int GLenRec() const;
  // The record that follows this one in the bytes. The position error when
  // this record or the next one's header runs past the bytes.
  S_IRec GNextRec() const;
  char* GptrStru() const;  // address + kIRecStruOffset
};

class S_WRec : public TypeWordRec {
 public:
  explicit S_WRec(std::span<char> bytes);
  using TypeWordRec::GBody;
  using TypeWordRec::GIsDel;
  using TypeWordRec::GIsEof;
  using TypeWordRec::GIsPtr;
  using TypeWordRec::GLen;
  using TypeWordRec::SIsDel;
  using TypeWordRec::SIsEof;
  using TypeWordRec::SLen;
  char* GEofRec();
  // 8 for an end mark, else 8 + GLen().
  int GLenRec() const;
  char* GptrStru() const;  // address + kWRecStruOffset
};

class S_BRec : public TypeWordRec {
 public:
  explicit S_BRec(std::span<char> bytes);
  using TypeWordRec::GIsDel;
  using TypeWordRec::GIsPtr;
  using TypeWordRec::GLen;
  using TypeWordRec::SIsDel;
  using TypeWordRec::SLen;
  // The next-link is 0 (last of the chain) / the previous-link is 0 (first).
  bool GIsEof() const;
  bool GIsBof() const;
  char* GptrStru() const;  // address + kBRecStruOffset
};

class S_RStru : public TypeWordRec {
 public:
  explicit S_RStru(std::span<char> bytes);
  using TypeWordRec::GIsDel;
  using TypeWordRec::GIsPtr;
  using TypeWordRec::SIsDel;
  char* GStru() const;  // address + kRStruStruOffset
};

}  // namespace tef

#endif  // TEF_RECFILE_TYPE_WORD_H_
