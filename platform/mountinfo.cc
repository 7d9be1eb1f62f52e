/*
 * Converts the kernel's mountinfo text into MountInfo records. A line is split at single spaces
 * into fields, numbers are parsed strictly, text fields have their octal escapes decoded, and any
 * failure drops the whole line. ReadMountInfo passes each line of a file through
 * ParseMountInfoLine and keeps only the lines that parse, in file order. OptionValue searches a
 * comma-separated option list on its own. The helpers keep no shared state.
 */
#include "platform/mountinfo.h"

#include <charconv>
#include <fstream>
#include <limits>

namespace tef::platform {
namespace {

// Splits text at single spaces; empty when a field would be empty (two
// spaces in a row, or one at either end).
std::optional<std::vector<std::string_view>> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    // When at equals text.size() (just after a trailing space), find returns npos and substr
    // yields an empty field, so "a " is rejected. "a  b" fails at its empty middle field, and ""
    // fails at once.
    const std::size_t end = text.find(' ', at);
    const std::string_view field =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (field.empty()) return std::nullopt;
    fields.push_back(field);
    if (end == std::string_view::npos) return fields;
    at = end + 1;
  }
}

bool Number(std::string_view text, std::uint32_t* value) {
  // This accepts only text that starts with a digit, so "" and "+5" fail before from_chars is
  // called.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // Both checks are needed: "12x" stops early at 'x', and "4294967296" overflows a uint32_t and
  // sets result_out_of_range.
  return error == std::errc() && end == text.data() + text.size();
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The field with its "\ooo" escapes decoded; empty when one is malformed or
// the result holds a NUL.
std::optional<std::string> Decoded(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\0') return std::nullopt;  // as it stands, as when escaped
    if (field[i] != '\\') {
      text.push_back(field[i]);
      continue;
    }
    // The test field.size() - i < 4 means fewer than three characters follow the backslash, so a
    // trailing "\04" is rejected rather than read past the end.
    if (field.size() - i < 4 || !IsOctal(field[i + 1]) || !IsOctal(field[i + 2]) ||
        !IsOctal(field[i + 3])) {
      return std::nullopt;
    }
    // For example, "\040" gives 0*64 + 4*8 + 0 = 32, a space. "\777" gives 511, which the next
    // check rejects.
    const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
    if (value == 0 || value > std::numeric_limits<unsigned char>::max()) return std::nullopt;
    text.push_back(static_cast<char>(value));
    // This skips the three digits; the loop's ++i then moves past them.
    i += 3;
  }
  return text;
}

// *text is written only on success, so the target member is left as it was when decoding fails.
bool Decode(std::string_view field, std::string* text) {
  std::optional<std::string> decoded = Decoded(field);
  if (!decoded) return false;
  *text = std::move(*decoded);
  return true;
}

}  // namespace

std::optional<MountInfo> ParseMountInfoLine(std::string_view line) {
  const std::optional<std::vector<std::string_view>> fields = Fields(line);
  // Six fields, the separator and three more at least.
  if (!fields || fields->size() < 10) return std::nullopt;
  const std::vector<std::string_view>& f = *fields;
  MountInfo mount;
  const std::size_t colon = f[2].find(':');
  // mount_point.front() is defined here because Fields never yields an empty field, and decoding a
  // non-empty field always leaves at least one character.
  if (!Number(f[0], &mount.mount_id) || !Number(f[1], &mount.parent_id) ||
      colon == std::string_view::npos || !Number(f[2].substr(0, colon), &mount.major) ||
      !Number(f[2].substr(colon + 1), &mount.minor) || !Decode(f[3], &mount.root) ||
      !Decode(f[4], &mount.mount_point) || mount.mount_point.front() != '/' ||
      !Decode(f[5], &mount.mount_options)) {
    return std::nullopt;
  }
  std::size_t at = 6;
  // Optional fields are copied raw, without decoding. With no "-", the loop ends at f.size(), the
  // difference is 0 rather than 4, and the line is rejected. With the header's sample line, the
  // loop stops at 7 and 11 - 7 = 4.
  for (; at < f.size() && f[at] != "-"; ++at) mount.optional_fields.emplace_back(f[at]);
  // The separator, then exactly three fields.
  if (f.size() - at != 4 || !Decode(f[at + 1], &mount.fs_type) ||
      !Decode(f[at + 2], &mount.source) || !Decode(f[at + 3], &mount.super_options)) {
    return std::nullopt;
  }
  return mount;
}

// If the file cannot be opened, the first getline fails and the result is an empty vector.
// Malformed lines are skipped without any signal.
std::vector<MountInfo> ReadMountInfo(const std::string& path) {
  std::vector<MountInfo> mounts;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (std::optional<MountInfo> mount = ParseMountInfoLine(line)) {
      mounts.push_back(std::move(*mount));
    }
  }
  return mounts;
}

std::optional<std::string> OptionValue(std::string_view options, std::string_view name) {
  std::optional<std::string> value;
  std::size_t at = 0;
  // Using <= also examines the segment after a trailing comma. Setting at to end + 1 after the
  // last segment pushes at past size and ends the loop.
  while (at <= options.size()) {
    std::size_t end = options.find(',', at);
    if (end == std::string_view::npos) end = options.size();
    const std::string_view option = options.substr(at, end - at);
    // Each match overwrites value, so the last occurrence wins. In "rw,user_id=1000", the name
    // "user_id" yields "1000" and "rw" yields "". The '=' test keeps "user" from matching
    // "user_id=1000".
    if (option == name) {
      value.emplace();
    } else if (option.size() > name.size() && option.substr(0, name.size()) == name &&
               option[name.size()] == '=') {
      value.emplace(option.substr(name.size() + 1));
    }
    at = end + 1;
  }
  return value;
}

}  // namespace tef::platform
