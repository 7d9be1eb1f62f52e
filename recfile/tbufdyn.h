// TBufDyn: a growable byte buffer made of a fixed leading area (its start
// offset, e.g. room for a record prefix) followed by a body that grows as
// values are appended at a body cursor.
//
// Invariants:
//  - with an allocation, capacity >= start offset + body length, and every
//    byte from start offset + body length up to the capacity is zero;
//  - without an allocation the body is empty;
//  - 0 <= body position <= body length, so every read stays inside the body.
//
// The allocation grows in steps of the granularity and never shrinks except
// through ReAllocBuf/DestroyBuf, which drop the content. Typed values are
// stored little-endian whatever the host.
//
// A position or size outside the buffer raises TZExcept(kBufPosError, "(Op)"),
// Op being the refusing operation. kBufPosError is library message 106,
// "Текущая позиция больще длины буфера". Sizes that would not fit a 32-bit
// capacity are refused the same way, before anything is allocated or changed.
// Allocation failure itself surfaces as std::bad_alloc.
#ifndef TEF_RECFILE_TBUFDYN_H_
#define TEF_RECFILE_TBUFDYN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "messages/errors.h"
#include "recfile/byte_view.h"

namespace tef {

inline constexpr std::uint32_t kBufPosError = kPosErrorCode;

class TBufDyn {
 public:
  // Called with the buffer address (null when there is none) whenever the
  // allocation may have moved, so an owner can refresh pointers into it.
  using ChangeNotification = std::function<void(char*)>;

  static constexpr int kDefaultGranularity = 8;

  // A negative start offset is refused ("(TBufDyn)").
  explicit TBufDyn(int start = 0, int granularity = kDefaultGranularity);
  TBufDyn(const TBufDyn&) = delete;
  TBufDyn& operator=(const TBufDyn&) = delete;
  ~TBufDyn();

  // Frees the allocation; the body becomes empty, both cursors 0, and the
  // change notification is told there is no buffer.
  void DestroyBuf();

  // Granularity = g rounded up to a multiple of 8; 8 when g <= 0.
  void SFDivisible(int g);
  int GDivisible() const { return granularity_; }

  int GStartOfs() const { return start_ofs_; }
  int GCapacity() const { return capacity_; }
  int GFLenBody() const { return body_len_; }
  int GFPos() const { return body_pos_; }
  int GBufPos() const { return buf_pos_; }
  // Start offset + body length.
  int GBufLen() const { return start_ofs_ + body_len_; }

  // Makes room for a body of n bytes, keeping the content; new bytes are
  // zero. Notifies the owner afterwards, whether or not the buffer moved.
  void SLenOzu(int n);
  // Drops the content and allocates n bytes rounded up to the granularity,
  // zeroed (none for n == 0); the body becomes empty, both cursors 0. Then
  // notifies the owner. 0 < n < start offset is refused: the leading area
  // must fit.
  void ReAllocBuf(int n);
  // Body length = n, growing as SLenOzu does. Bytes cut off are zeroed and
  // the body position is pulled back to n when it lies beyond.
  void SFLenBody(int n);
  // Stores the notification and, when it is set, calls it at once.
  void SFSetBufPtr(ChangeNotification notify);

  // 0 <= p <= capacity.
  void SBufPos(int p);
  // 0 <= p <= body length.
  void SFPos(int p);

  // Body length = n, body position 0, then the n bytes of src (if any) go to
  // the body start. src may point into this buffer, its n bytes inside it.
  void AssignBody(const char* src, int n);
  // Body length = max(0, n - start offset), then the n bytes of src (if any)
  // go to the buffer start, over leading area and body; both cursors 0. src
  // may point into this buffer, its n bytes inside it.
  void AssignBuf(const char* src, int n);
  // Zeroes the leading area.
  void ClearStartOfs();

  // Address of body byte p (the body position when p < 0), p clipped to the
  // body length; null when there is no buffer. Valid until the next growth.
  char* GBodyPtr(int p = -1);
  // Address of buffer byte p, 0 <= p < capacity.
  char* GBufPtr(int p);

  // Zero n bytes from `from` (from < 0: 0; n < 0: to the end), clipped to the
  // buffer length (start offset + body length) / the body length. Return the
  // count zeroed.
  int ClearBuf(int from = 0, int n = -1);
  int ClearBody(int from = 0, int n = -1);

  // Writes append-style: each grows the body length by the size written,
  // even when the body position lies inside the body (then it overwrites
  // there and the body gains zero bytes at its end), stores at the body
  // position and advances it.

  // Makes room for n bytes to be filled in later; returns the body position
  // where the room starts.
  int GoBody(int n);
  // Writes n bytes; returns n, or 0 (nothing written) when src is null. src
  // may point into this buffer, its n bytes inside it.
  int PutBody(const char* src, int n);
  // Writes s as a counted text (see SAnsiBody); returns the bytes written.
  int PutBody(const std::string& s);

  // Address of body byte p (the body position when p < 0) and moves the body
  // position to p + n; the n bytes must lie inside the body ("(GetBuf)").
  // Null, for n == 0, when there is no buffer.
  char* GetBody(int n, int p = -1);
  // The counted text at body byte p (the body position when p < 0); the
  // body position moves past it.
  std::string GetAnsiBody(int p = -1);

  // Typed reads at the body position, advancing it by the value's size; a
  // value that does not lie wholly inside the body is refused and the
  // position left unchanged.
  char GCharBody();
  std::uint8_t GByteBody();
  std::uint16_t GWordBody();
  std::uint32_t GDWordBody();
  double GDoubleBody();
  // A 16-bit length, then that many characters.
  std::string GAnsiBody();

  void SCharBody(char value);
  void SByteBody(std::uint8_t value);
  void SWordBody(std::uint16_t value);
  void SDWordBody(std::uint32_t value);
  void SDoubleBody(double value);
  // A 16-bit length, then the characters; texts over 65535 characters are
  // refused rather than written with a wrapped length.
  void SAnsiBody(const std::string& value);

 private:
  char* Body() { return buffer_.get() + start_ofs_; }
  // Ensures capacity for a body of `body` bytes, then notifies.
  void Reserve(std::int64_t body, const char* op);
  void SetBodyLength(std::int64_t n, const char* op);
  // Grows the body by n and advances over the new room; returns the old
  // body position.
  int Extend(std::int64_t n, const char* op);
  // Consumes n bytes at the body position; returns their address.
  const char* Fetch(int n, const char* op);
  // Extend, returning the new room's address (valid until the next resize).
  char* Room(std::int64_t n, const char* op);
  // src itself, or a copy of its n bytes in *keep when src lies inside our
  // allocation, which a resize may move or clear. Such an src must have its
  // n bytes inside the allocation.
  const char* Detach(const char* src, int n, std::string* keep, const char* op) const;
  void Notify();

  int granularity_ = kDefaultGranularity;
  std::unique_ptr<char[]> buffer_;
  int capacity_ = 0;
  int buf_pos_ = 0;
  int start_ofs_ = 0;
  int body_len_ = 0;
  int body_pos_ = 0;
  ChangeNotification on_change_;
};

}  // namespace tef

#endif  // TEF_RECFILE_TBUFDYN_H_
