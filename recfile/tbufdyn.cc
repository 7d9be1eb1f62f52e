/*
 * Keeps one heap allocation laid out as a fixed leading area of start-offset bytes followed by a
 * body, grown in granularity steps by Reserve, which every length change passes through.
 * SetBodyLength, Extend and Room build on Reserve for the resizing calls and the typed writers.
 * Fetch serves the typed readers and advances the body cursor only after checking that the bytes
 * lie inside the body. Calls that may reallocate notify the owner afterwards, so pointers taken
 * from GBodyPtr, GBufPtr or Room must be fetched again after growth. Detach copies a source that
 * points into the buffer before any resize.
 */
#include "recfile/tbufdyn.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "platform/byte_order.h"

namespace tef {
namespace {

// Capacities are held in int, so sizes are computed in 64 bits and compared with this limit before
// they are narrowed.
constexpr std::int64_t kMaxCapacity = std::numeric_limits<std::int32_t>::max();
// The largest multiple of 8 not above kMaxCapacity (2147483640), so a rounded granularity still
// fits an int.
constexpr std::int64_t kMaxGranularity = kMaxCapacity / 8 * 8;
constexpr std::size_t kMaxCountedText = 0xFFFF;

[[noreturn]] void ThrowPosition(const char* op) { throw TZExcept(kBufPosError, op); }

// Works in 64 bits so an n near the int limit cannot wrap: RoundUp(14, 8) is 16, and RoundUp(16,
// 8) stays 16.
std::int64_t RoundUp(std::int64_t n, std::int64_t step) { return (n + step - 1) / step * step; }

// Zeroes n bytes from `from` within base[0, length), with from < 0 meaning 0
// and n < 0 meaning to the end; returns the count zeroed.
int ZeroRange(char* base, int length, int from, int n) {
  from = std::max(from, 0);
  if (n == 0 || from >= length) return 0;
  // With length 10, from 6 and n 8, the count is clipped to 4; n -1 also gives 4.
  const int count = n < 0 ? length - from : std::min(n, length - from);
  std::memset(base + from, 0, count);
  return count;
}

}  // namespace

TBufDyn::TBufDyn(int start, int granularity) {
  if (start < 0) ThrowPosition("(TBufDyn)");
  start_ofs_ = start;
  // Nothing is allocated yet; the first Reserve or ReAllocBuf makes room for the leading area.
  SFDivisible(granularity);
}

TBufDyn::~TBufDyn() = default;

void TBufDyn::DestroyBuf() { ReAllocBuf(0); }

void TBufDyn::SFDivisible(int g) {
  // g 13 becomes 16, g 0 or below becomes 8, and a huge g is capped at kMaxGranularity.
  granularity_ = g <= 0 ? 8 : static_cast<int>(std::min(RoundUp(g, 8), kMaxGranularity));
}

void TBufDyn::Reserve(std::int64_t body, const char* op) {
  if (body < 0) ThrowPosition(op);
  // Start offset 4, body 10 and granularity 8 need 14 bytes, which round to a 16-byte allocation.
  const std::int64_t need = start_ofs_ + body;
  if (need > capacity_) {
    const std::int64_t size = RoundUp(need, granularity_);
    if (size > kMaxCapacity) ThrowPosition(op);
    // Not zeroed here: every byte is written below.
    std::unique_ptr<char[]> fresh(new char[static_cast<std::size_t>(size)]);
    // The old capacity, zero tail included, is copied, and then the new bytes are zeroed, so
    // everything past the body stays zero as the header requires.
    if (capacity_ > 0) std::memcpy(fresh.get(), buffer_.get(), capacity_);
    std::memset(fresh.get() + capacity_, 0, size - capacity_);
    buffer_ = std::move(fresh);
    capacity_ = static_cast<int>(size);
  }
  Notify();
}

void TBufDyn::SLenOzu(int n) { Reserve(n, "(SLenOzu)"); }

void TBufDyn::ReAllocBuf(int n) {
  // Any nonzero allocation must hold the leading area; n 0 frees everything.
  if (n < 0 || (n > 0 && n < start_ofs_)) ThrowPosition("(ReAllocBuf)");
  const std::int64_t size = RoundUp(n, granularity_);
  if (size > kMaxCapacity) ThrowPosition("(ReAllocBuf)");
  // The old content is dropped before allocating, so a failed allocation leaves an empty buffer
  // with all cursors at 0.
  buffer_.reset();
  capacity_ = 0;
  body_len_ = body_pos_ = buf_pos_ = 0;
  if (size > 0) {
    // make_unique value-initialises the array, so the new bytes start zeroed.
    buffer_ = std::make_unique<char[]>(size);
    capacity_ = static_cast<int>(size);
  }
  Notify();
}

void TBufDyn::SetBodyLength(std::int64_t n, const char* op) {
  Reserve(n, op);
  // Reserve has already refused anything over kMaxCapacity, so n fits an int.
  const int length = static_cast<int>(n);
  // Zeroing the cut tail keeps every byte past the body zero, so a later growth exposes zeros and
  // not old data.
  if (length < body_len_) std::memset(Body() + length, 0, body_len_ - length);
  body_len_ = length;
  // A cursor at 12 on a body cut to 8 moves to 8.
  body_pos_ = std::min(body_pos_, length);
}

void TBufDyn::SFLenBody(int n) { SetBodyLength(n, "(SFLenBody)"); }

void TBufDyn::SFSetBufPtr(ChangeNotification notify) {
  on_change_ = std::move(notify);
  Notify();
}

void TBufDyn::Notify() {
  if (on_change_) on_change_(buffer_.get());
}

void TBufDyn::SBufPos(int p) {
  if (p < 0 || p > capacity_) ThrowPosition("(SBufPos)");
  buf_pos_ = p;
}

void TBufDyn::SFPos(int p) {
  if (p < 0 || p > body_len_) ThrowPosition("(SFPos)");
  body_pos_ = p;
}

const char* TBufDyn::Detach(const char* src, int n, std::string* keep, const char* op) const {
  // std::less gives a total order over pointers, so comparing src with an unrelated allocation is
  // well defined.
  const std::less<const char*> before;
  const char* begin = buffer_.get();
  if (src == nullptr || begin == nullptr || before(src, begin) || !before(src, begin + capacity_)) {
    return src;
  }
  // The n bytes must end inside the allocation: with capacity 16, a src at byte 10 with n 8 is
  // refused.
  if (n > begin + capacity_ - src) ThrowPosition(op);
  keep->assign(src, n);
  return keep->data();
}

void TBufDyn::AssignBody(const char* src, int n) {
  if (n < 0) ThrowPosition("(AssignBody)");
  std::string keep;
  // Detaching must come before the resize: with a body of 10, AssignBody(GBodyPtr(4), 6) shrinks
  // the body to 6 and zeroes body bytes 6 to 9, which are part of the source.
  src = Detach(src, n, &keep, "(AssignBody)");
  SetBodyLength(n, "(AssignBody)");
  body_pos_ = 0;
  if (src != nullptr && n > 0) std::memcpy(Body(), src, n);
}

void TBufDyn::AssignBuf(const char* src, int n) {
  if (n < 0) ThrowPosition("(AssignBuf)");
  std::string keep;
  src = Detach(src, n, &keep, "(AssignBuf)");
  // Start offset 4 and n 10 give a body of 6; an n below the start offset gives an empty body but
  // still reserves the leading area.
  SetBodyLength(std::max(0, n - start_ofs_), "(AssignBuf)");
  body_pos_ = buf_pos_ = 0;
  // The copy starts at byte 0, so the first start-offset bytes of src become the leading area.
  if (src != nullptr && n > 0) std::memcpy(buffer_.get(), src, n);
}

void TBufDyn::ClearStartOfs() {
  if (buffer_) std::memset(buffer_.get(), 0, start_ofs_);
}

char* TBufDyn::GBodyPtr(int p) {
  if (!buffer_) return nullptr;
  if (p < 0) p = body_pos_;
  // A position past the body length is clipped, which yields the address just past the body.
  return Body() + std::min(p, body_len_);
}

char* TBufDyn::GBufPtr(int p) {
  // Without a buffer the capacity is 0, so every p is refused.
  if (p < 0 || p >= capacity_) ThrowPosition("(GBufPtr)");
  return buffer_.get() + p;
}

int TBufDyn::ClearBuf(int from, int n) {
  // Clears up to start offset plus body length only, because the bytes beyond are already zero.
  return buffer_ ? ZeroRange(buffer_.get(), GBufLen(), from, n) : 0;
}

int TBufDyn::ClearBody(int from, int n) {
  return buffer_ ? ZeroRange(Body(), body_len_, from, n) : 0;
}

int TBufDyn::Extend(std::int64_t n, const char* op) {
  if (n < 0) ThrowPosition(op);
  // Body 10, cursor 4, n 2 gives a body of 12, room at 4 and 5, and a cursor of 6.
  SetBodyLength(body_len_ + n, op);
  const int at = body_pos_;
  body_pos_ += static_cast<int>(n);
  return at;
}

int TBufDyn::GoBody(int n) { return Extend(n, "(GoBody)"); }

int TBufDyn::PutBody(const char* src, int n) {
  if (n < 0) ThrowPosition("(PutBody)");
  // A null or empty source leaves the body length and the cursor unchanged.
  if (src == nullptr || n == 0) return 0;
  std::string keep;
  src = Detach(src, n, &keep, "(PutBody)");
  const int at = Extend(n, "(PutBody)");
  std::memcpy(Body() + at, src, n);
  return n;
}

int TBufDyn::PutBody(const std::string& s) {
  SAnsiBody(s);
  return static_cast<int>(2 + s.size());
}

char* TBufDyn::GetBody(int n, int p) {
  if (p < 0) p = body_pos_;
  // Writing n > length - p avoids overflow in p + n: with body 10, p 8 and n 3 is refused.
  if (n < 0 || p > body_len_ || n > body_len_ - p) ThrowPosition("(GetBuf)");
  body_pos_ = p + n;
  return buffer_ ? Body() + p : nullptr;
}

std::string TBufDyn::GetAnsiBody(int p) {
  // n 0 only checks p and moves the cursor there; the counted text is then read from that point.
  GetBody(0, p);
  return GAnsiBody();
}

const char* TBufDyn::Fetch(int n, const char* op) {
  // The check comes before the cursor moves, so a refused read leaves the cursor where it was.
  if (n > body_len_ - body_pos_) ThrowPosition(op);
  const char* at = Body() + body_pos_;
  body_pos_ += n;
  return at;
}

char* TBufDyn::Room(std::int64_t n, const char* op) {
  const int at = Extend(n, op);  // may move the allocation
  return Body() + at;
}

char TBufDyn::GCharBody() { return *Fetch(1, "(GCharBody)"); }
std::uint8_t TBufDyn::GByteBody() { return static_cast<std::uint8_t>(*Fetch(1, "(GByteBody)")); }
std::uint16_t TBufDyn::GWordBody() { return LoadLe16(Fetch(2, "(GWordBody)")); }
std::uint32_t TBufDyn::GDWordBody() { return LoadLe32(Fetch(4, "(GDWordBody)")); }
double TBufDyn::GDoubleBody() {
  // The bytes are read little-endian into an integer and copied bitwise into the double, so the
  // host's byte order does not matter.
  const std::uint64_t bits = LoadLe64(Fetch(8, "(GDoubleBody)"));
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string TBufDyn::GAnsiBody() {
  // Checked as a whole, so a text cut short leaves the position unchanged.
  const int start = body_pos_;
  const int length = LoadLe16(Fetch(2, "(GAnsiBody)"));
  // Body 5, cursor 0, length field 10: only 3 bytes follow the prefix, so the cursor returns to 0
  // before the error.
  if (length > body_len_ - body_pos_) {
    body_pos_ = start;
    ThrowPosition("(GAnsiBody)");
  }
  return std::string(Fetch(length, "(GAnsiBody)"), length);
}

void TBufDyn::SCharBody(char value) { *Room(1, "(SCharBody)") = value; }
void TBufDyn::SByteBody(std::uint8_t value) { *Room(1, "(SByteBody)") = static_cast<char>(value); }
void TBufDyn::SWordBody(std::uint16_t value) { StoreLe16(Room(2, "(SWordBody)"), value); }
void TBufDyn::SDWordBody(std::uint32_t value) { StoreLe32(Room(4, "(SDWordBody)"), value); }
void TBufDyn::SDoubleBody(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreLe64(Room(8, "(SDoubleBody)"), bits);
}

void TBufDyn::SAnsiBody(const std::string& value) {
  // Checked before Room, so a refused text grows nothing.
  if (value.size() > kMaxCountedText) ThrowPosition("(SAnsiBody)");
  const int length = static_cast<int>(value.size());
  // The prefix and the characters come from one growth, so `at` stays valid for both stores.
  char* at = Room(2 + std::int64_t{length}, "(SAnsiBody)");
  StoreLe16(at, static_cast<std::uint16_t>(length));
  std::memcpy(at + 2, value.data(), length);
}

}  // namespace tef
