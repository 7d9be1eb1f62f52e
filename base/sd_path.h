// The element record of a path text and the parser that builds it.
//
// A path text is Windows-1251 text such as "C:\DIR\FILE.TXT": drive letters,
// the drive colon, the directory (with its leading and trailing "\"), the
// name, the extension dot and the extension, in this order and with no gaps.
// "\" and, after a drive, ":" separate; "." starts the extension; every other
// character (the forward slash too) is ordinary. A UNC path has no drive: all
// of it up to the last "\" is the directory.
//
// Length arguments: a length of 0 means "up to the terminating zero"; a
// negative length counts as an empty text. A path text holds at most
// kMaxPath characters; longer texts are refused, so every element of a
// parsed path fits a caller buffer of kPathBufferSize characters.
#ifndef TEF_BASE_SD_PATH_H_
#define TEF_BASE_SD_PATH_H_

#include <cstdint>

namespace tef {

inline constexpr int kMaxPath = 260;
inline constexpr int kPathBufferSize = kMaxPath + 1;

// Error numbers the parser puts into a record it cannot fill.
inline constexpr int kPathErrTooLong = 1;        // the text is longer than kMaxPath
inline constexpr int kPathErrLongElement = 2;    // drive, directory or name over 255
inline constexpr int kPathErrLongExtension = 3;  // extension over 15

// Four bytes describing a path text; byte 0 is the lowest byte of Value().
//
// While the error flag is set, the low four bits of `flags` hold an error
// number instead of the extension length. The raw readers (RlnName, RlnDir,
// RlnDrv, RlnExt) return the fields as they are; every other length and
// offset reader returns 0 while the flag is set.
struct SD_Path {
  static constexpr std::uint8_t kExtMask = 0x0F;
  static constexpr std::uint8_t kPoint = 0x10;  // the path has an extension dot
  static constexpr std::uint8_t kDrive = 0x20;  // a drive colon is present
  static constexpr std::uint8_t kError = 0x80;

  std::uint8_t ln_name = 0;  // name without dot and extension
  std::uint8_t ln_dir = 0;   // directory with its "\", without drive and colon
  std::uint8_t ln_drv = 0;   // drive letters without the colon
  std::uint8_t flags = 0;    // extension length (or error number) and flag bits

  static constexpr SD_Path FromValue(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  }
  constexpr std::uint32_t Value() const {
    return ln_name | (ln_dir << 8) | (ln_drv << 16) | (static_cast<std::uint32_t>(flags) << 24);
  }
  friend constexpr bool operator==(const SD_Path&, const SD_Path&) = default;

  constexpr int RlnName() const { return ln_name; }
  constexpr int RlnDir() const { return ln_dir; }
  constexpr int RlnDrv() const { return ln_drv; }
  constexpr int RlnExt() const { return flags & kExtMask; }

  constexpr bool RIsPoint() const { return (flags & kPoint) != 0; }
  constexpr bool RIsDrv() const { return (flags & kDrive) != 0; }
  constexpr bool RIsErr() const { return (flags & kError) != 0; }
  constexpr int RNErr() const { return RIsErr() ? flags & kExtMask : 0; }

  // Name, dot and extension.
  constexpr int RlnNmEx() const { return RIsErr() ? 0 : ln_name + RIsPoint() + RlnExt(); }
  // Drive, colon and directory.
  constexpr int RlnDrvDir() const { return RIsErr() ? 0 : ln_drv + RIsDrv() + ln_dir; }
  constexpr int RLen() const { return RIsErr() ? 0 : RlnDrvDir() + RlnNmEx(); }
  constexpr int RofDrv() const { return 0; }
  constexpr int RofDir() const { return RIsErr() ? 0 : ln_drv + RIsDrv(); }
  constexpr int RofName() const { return RlnDrvDir(); }
  // The first character after the dot.
  constexpr int RofExt() const { return RIsErr() ? 0 : RlnDrvDir() + ln_name + RIsPoint(); }

  // n != 0: sets the error flag with error number n & 15, keeping bits 4-6.
  // n == 0: clears the error flag only (the low bits are then read as an
  // extension length again).
  constexpr void WNErr(int n) {
    flags = n != 0 ? static_cast<std::uint8_t>((flags & 0x70) | kError | (n & kExtMask))
                   : static_cast<std::uint8_t>(flags & ~kError);
  }
};
static_assert(sizeof(SD_Path) == 4, "SD_Path is a four-byte record");

// The characters a path argument covers: 0 for a null text or a negative
// len, len itself when positive, else the length up to the terminating zero.
// Never more than kMaxPath + 1, which stands for "too long"; a text is not
// read past that point.
int PathTextLen(const char* text, int len);

// Splits text (len as above) into its elements. An empty or null text gives
// the zero record. A text the record cannot describe gives the error flag with
// its kPathErr… number and zero length bytes: a text longer than kMaxPath
// (nothing else set), or one whose drive, directory or name is longer than
// 255 or whose extension is longer than 15 (point and drive flags as parsed).
SD_Path fstParserPath(const char* text, int len = 0);

}  // namespace tef

#endif  // TEF_BASE_SD_PATH_H_
