/*
 * Splits a path text into the lengths of its drive, directory, name and extension with one
 * backward scan, and packs them with the point, drive and error flags into an SD_Path record.
 */
#include "base/sd_path.h"

#include <algorithm>
#include <cstring>

namespace tef {

namespace {

constexpr int kMaxElement = 255;
constexpr int kMaxExtension = SD_Path::kExtMask;

bool IsSeparator(char c) { return c == '\\' || c == ':'; }

}  // namespace

int PathTextLen(const char* text, int len) {
  if (text == nullptr || len < 0) return 0;
  if (len > 0) return std::min(len, kMaxPath + 1);
  return static_cast<int>(strnlen(text, kMaxPath + 1));
}

SD_Path fstParserPath(const char* text, int len) {
  SD_Path sd;
  const int n = PathTextLen(text, len);
  if (n > kMaxPath) {
    sd.WNErr(kPathErrTooLong);
    return sd;
  }
  // Scan back over the last element; [start, n) is what was counted.
  int start = n;
  while (start > 0 && text[start - 1] != '.' && !IsSeparator(text[start - 1])) --start;
  int name_end = n;
  int ext = 0;
  // "C:\DIR\FILE.TXT" gives ext 3 and name 4 ("FILE"), and leaves start at 7, the length of
  // "C:\DIR\".
  if (start > 0 && text[start - 1] == '.') {
    sd.flags |= SD_Path::kPoint;
    ext = n - start;
    name_end = --start;
    while (start > 0 && !IsSeparator(text[start - 1])) --start;
  }
  const int name = name_end - start;
  // start is now the length of the prefix up to and including its separator.
  int drive = 0;
  int dir = 0;
  if (start > 0 && text[start - 1] == ':') {
    sd.flags |= SD_Path::kDrive;
    drive = start - 1;
  } else if (start > 0) {
    // The drive is everything before the first colon of the prefix: a colon at 1 makes drive 1 and
    // dir 5 ("\DIR\"); without a colon, the whole prefix is directory.
    const void* colon = std::memchr(text, ':', start);
    if (colon != nullptr) {
      sd.flags |= SD_Path::kDrive;
      drive = static_cast<int>(static_cast<const char*>(colon) - text);
      dir = start - drive - 1;
    } else {
      dir = start;
    }
  }
  // Element lengths are checked before the extension, so a text with both faults reports
  // kPathErrLongElement.
  if (std::max({drive, dir, name}) > kMaxElement) {
    sd.WNErr(kPathErrLongElement);
  } else if (ext > kMaxExtension) {
    sd.WNErr(kPathErrLongExtension);
  } else {
    sd.ln_name = static_cast<std::uint8_t>(name);
    sd.ln_dir = static_cast<std::uint8_t>(dir);
    sd.ln_drv = static_cast<std::uint8_t>(drive);
    sd.flags |= static_cast<std::uint8_t>(ext);
  }
  return sd;
}

}  // namespace tef
