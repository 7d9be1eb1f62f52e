#include "base/fst.h"

#include <cstring>

namespace tef {
namespace {

// The length an operation works on: n itself, or the text's length for 0.
// Negative lengths give 0.
int WorkLength(const char* text, int n) {
  if (n < 0) return 0;
  return n == 0 ? static_cast<int>(std::strlen(text)) : n;
}

}  // namespace

int fstToClear(char* buffer, int n) { return fstToSet(buffer, n, 0); }

int fstToSet(char* buffer, int n, char c) {
  if (buffer == nullptr || n <= 0) return 0;
  std::memset(buffer, static_cast<unsigned char>(c), n);
  return n;
}

int fstLenAnsi(const char* text, char c) {
  if (text == nullptr) return 0;
  int length = 0;
  while (text[length] != 0 && text[length] != c) ++length;
  return length;
}

int fstCopyHex(char* dst, const char* src, int n) {
  if (dst == nullptr || src == nullptr || n == 0) return 0;
  // memmove copies from the end when dst > src, which is what the negative
  // count promises; for the other direction it copies from the start.
  const long count = n < 0 ? -static_cast<long>(n) : n;
  std::memmove(dst, src, count);
  return static_cast<int>(count);
}

int fstCopyChar(char* dst, const char* src, int n) {
  if (dst == nullptr || src == nullptr) return 0;
  return fstCopyHex(dst, src, n == 0 ? static_cast<int>(std::strlen(src)) : n);
}

namespace {

// One input of a merge: the unread part, or none when exhausted.
class Segments {
 public:
  Segments(const char* text, int length, char separator)
      : next_(text),
        left_(text == nullptr || length < 0 ? -1 : WorkLength(text, length)),
        separator_(separator) {}

  bool Exhausted() const { return left_ < 0; }

  // Appends the next segment to out; returns the bytes written. After the
  // last segment the input is exhausted.
  int CopyNext(char* out) {
    const void* found = std::memchr(next_, static_cast<unsigned char>(separator_), left_);
    const int length = found ? static_cast<int>(static_cast<const char*>(found) - next_) : left_;
    std::memcpy(out, next_, length);
    if (found) {
      next_ += length + 1;
      left_ -= length + 1;
    } else {
      left_ = -1;
    }
    return length;
  }

 private:
  const char* next_;
  int left_;  // -1: exhausted
  char separator_;
};

}  // namespace

int fstMergeStr(char* dst, const char* first, const char* second, char separator, int first_length,
                int second_length) {
  if (dst == nullptr) return 0;
  Segments inputs[2] = {Segments(first, first_length, separator),
                        Segments(second, second_length, separator)};
  int written = 0;
  while (!inputs[0].Exhausted() || !inputs[1].Exhausted()) {
    for (Segments& input : inputs) {
      if (!input.Exhausted()) written += input.CopyNext(dst + written);
    }
  }
  dst[written] = 0;
  return written;
}

std::string fstMergeStr(std::string_view first, std::string_view second, char separator) {
  std::string merged(first.size() + second.size() + 1, '\0');
  // An empty view has no bytes to run "to the terminator": it is exhausted.
  const int written = fstMergeStr(merged.data(), first.empty() ? nullptr : first.data(),
                                  second.empty() ? nullptr : second.data(), separator,
                                  static_cast<int>(first.size()), static_cast<int>(second.size()));
  merged.resize(written);
  return merged;
}

int FindChar8(const char* key, const char* table, int count, int stride) {
  if (count <= 0) return 0;
  if (key == nullptr || table == nullptr) return count;
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(table + static_cast<long>(i) * stride, key, 8) == 0) return i;
  }
  return count;
}

int fstIsSimbol(const char* text, int n, char c) {
  if (text == nullptr || n == 0) return 0;
  if (n > 0) {
    const void* found = std::memchr(text, static_cast<unsigned char>(c), n);
    return found ? static_cast<int>(static_cast<const char*>(found) - text) + 1 : 0;
  }
  for (long i = -static_cast<long>(n); i > 0; --i) {
    if (text[i - 1] == c) return static_cast<int>(i);
  }
  return 0;
}

int fstLeftSpc(char* text, int n, char c, char* dst) {
  if (text == nullptr) return 0;
  const int length = WorkLength(text, n);
  int skipped = 0;
  while (skipped < length && text[skipped] == c) ++skipped;
  const int count = length - skipped;
  char* out = dst ? dst : text;
  std::memmove(out, text + skipped, count);
  out[count] = 0;
  return count;
}

int fstRightSpc(char* src, int n, char c, char* dst) {
  if (src == nullptr) return 0;
  int kept = WorkLength(src, n);
  while (kept > 0 && src[kept - 1] == c) --kept;
  if (dst) std::memmove(dst, src, kept);
  (dst ? dst : src)[kept] = 0;
  return kept;
}

}  // namespace tef
