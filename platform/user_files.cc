/*
 * Parses passwd and group text into a user's entry and group list, and reads such a file whole
 * from disk. FindUser and GroupsOfUser both go through ForEachEntry, which cuts the text into
 * lines, skips empty, "#", "+" and "-" lines, splits the rest into colon fields with Fields, and
 * hands each line with the expected field count to a callback whose true ends the scan. Ids pass
 * only through the strict Id parser. The parsers do no I/O; ReadSystemFile supplies their text.
 */
#include "platform/user_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/descriptor.h"

namespace tef::platform {
namespace {

// 64 << 20 is 67,108,864 bytes; a file past it reads as empty rather than growing the buffer
// without bound.
constexpr std::size_t kLargestSystemFile = 64u << 20;

// The colon-separated fields of line; exactly count of them, or none.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t colon = line.find(':');
    fields.push_back(line.substr(0, colon));
    if (colon == std::string_view::npos) break;
    line.remove_prefix(colon + 1);
  }
  // "a::b" splits into "a", "" and "b", and a trailing colon adds an empty last field; a line with
  // the wrong count yields nothing, so ForEachEntry skips it.
  if (fields.size() != count) fields.clear();
  return fields;
}

// A decimal id that fits in T and is not the invalid id (T)-1.
template <typename T>
std::optional<T> Id(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "12x" stops at 'x' and fails, as does a sign; for a 32-bit T,
  // "4294967295" equals (T)-1 and is refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value == static_cast<T>(-1)) {
    return std::nullopt;
  }
  return value;
}

// Calls take(fields) for each entry line of text with count fields.
template <typename Take>
void ForEachEntry(std::string_view text, std::size_t count, Take take) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no line break takes the rest of the text, ending the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == '+' || line.front() == '-') continue;
    const std::vector<std::string_view> fields = Fields(line, count);
    // An entry with an empty name is skipped; take returning true stops the scan at that line.
    if (!fields.empty() && !fields[0].empty() && take(fields)) return;
  }
}

}  // namespace

std::optional<UserEntry> FindUser(std::string_view passwd_text, uid_t uid) {
  // name:password:uid:gid:gecos:home:shell
  std::optional<UserEntry> found;
  ForEachEntry(passwd_text, 7, [&](const std::vector<std::string_view>& fields) {
    const std::optional<uid_t> entry_uid = Id<uid_t>(fields[2]);
    const std::optional<gid_t> entry_gid = Id<gid_t>(fields[3]);
    // An unparsable uid yields nullopt, which never equals uid, so the line is skipped; the first
    // line that matches wins.
    if (entry_uid != uid || !entry_gid) return false;
    found = UserEntry{std::string(fields[0]), *entry_gid, std::string(fields[5])};
    return true;
  });
  return found;
}

std::vector<gid_t> GroupsOfUser(std::string_view group_text, std::string_view name, gid_t gid) {
  // name:password:gid:member,member,...
  std::vector<gid_t> groups = {gid};
  ForEachEntry(group_text, 4, [&](const std::vector<std::string_view>& fields) {
    const std::optional<gid_t> entry_gid = Id<gid_t>(fields[2]);
    // A gid already listed (the primary one, or a repeated line) is skipped, keeping each group
    // once.
    if (!entry_gid || std::find(groups.begin(), groups.end(), *entry_gid) != groups.end()) {
      return false;
    }
    std::string_view members = fields[3];
    while (!members.empty()) {
      const std::size_t comma = members.find(',');
      // Whole members are compared, so name "ann" does not match member "anna".
      if (members.substr(0, comma) == name) {
        groups.push_back(*entry_gid);
        break;
      }
      members.remove_prefix(comma == std::string_view::npos ? members.size() : comma + 1);
    }
    return false;
  });
  return groups;
}

std::string ReadSystemFile(const char* path) {
  const Descriptor file(::open(path, O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!file.valid()) return text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read error and an oversized file both give the same empty result as an empty file.
    if (got < 0 || text.size() + static_cast<std::size_t>(got) > kLargestSystemFile) return "";
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace tef::platform
