// Fills, copies, searches and template merging over caller buffers.
//
// Conventions of these operations: a length of 0 means "up to the
// terminating zero byte"; results are byte counts; a null buffer makes an
// operation write nothing and return 0; nothing is terminated unless stated.
// None of them allocates.
#ifndef TEF_BASE_FST_H_
#define TEF_BASE_FST_H_

#include <string>
#include <string_view>

namespace tef {

// Writes n zero bytes; returns n.
int fstToClear(char* buffer, int n);

// Writes n bytes c; returns n.
int fstToSet(char* buffer, int n, char c);

// Number of bytes before the first byte c (c = 0: the length of the text).
// The terminating zero also ends the count, so a text without c gives its
// length.
int fstLenAnsi(const char* text, char c);

// Copies n bytes; returns the count copied. A negative n copies -n bytes
// starting with the last one, so a move to the right within one buffer
// (dst > src) is safe. Overlapping moves to the left are safe for positive n.
int fstCopyHex(char* dst, const char* src, int n);

// As fstCopyHex; n = 0 copies the length of src (without its terminator).
int fstCopyChar(char* dst, const char* src, int n);

// Cuts first and second at separator (separators dropped) and writes their
// segments alternately, starting with first; an exhausted input is skipped
// and the other goes on. A length of 0 runs to the terminator; a null or
// negative-length input counts as exhausted. dst must hold
// first_length + second_length + 1 bytes; it is terminated. Returns the
// length written. With "$" as separator this fills a message template
// with its values.
int fstMergeStr(char* dst, const char* first, const char* second, char separator, int first_length,
                int second_length);
std::string fstMergeStr(std::string_view first, std::string_view second, char separator);

// Index of the first of count entries (stride bytes apart) whose first 8
// bytes equal the 8 bytes of key; count when none does (also for a null key
// or table).
int FindChar8(const char* key, const char* table, int count, int stride);

// n > 0: 1-based position of the first c within the first n bytes;
// n < 0: 1-based position of the last c within the first -n bytes;
// 0 when absent or n = 0.
int fstIsSimbol(const char* text, int n, char c);

// Drops the leading bytes c of the first n bytes of text (n = 0: the whole
// text) and copies the rest to dst, or moves it to the start of text when
// dst is null; the result is terminated. Returns the count copied.
int fstLeftSpc(char* text, int n, char c, char* dst);

// Drops the trailing bytes c of the first n bytes of src (n = 0: the whole
// text). With dst, copies the kept bytes there and terminates dst; without,
// terminates src after them. Returns the kept length.
int fstRightSpc(char* src, int n, char c, char* dst);

}  // namespace tef

#endif  // TEF_BASE_FST_H_
