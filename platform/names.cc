/*
 * Validates, converts, compares and wildcard-matches single program names. Equality and matching
 * both go through SameChar, which compares the Cp1251Upper forms of two bytes, so both share one
 * case rule. HostNameToProgram first converts UTF-8 text to Windows-1251 and accepts the result
 * only if it is a valid name. MatchesMask adds the ".*" suffix rule on top of MatchWildcards.
 */
#include "platform/names.h"

#include "platform/cp1251.h"

namespace tef::platform {
namespace {

bool IsForbiddenByte(unsigned char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      // The byte is tested as unsigned, so Windows-1251 letters from 0x80 up are allowed, and only
      // 0x00–0x1F plus the listed punctuation are forbidden.
      return c < 0x20;
  }
}

bool SameChar(char a, char b) {
  return Cp1251Upper(static_cast<unsigned char>(a)) == Cp1251Upper(static_cast<unsigned char>(b));
}

// Wildcard match with one backtracking point: the last "*" seen. Linear in
// practice, O(name * mask) at worst.
bool MatchWildcards(std::string_view name, std::string_view mask) {
  std::size_t n = 0;
  std::size_t m = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      star_n = n;
    } else if (m < mask.size() && (mask[m] == '?' || SameChar(mask[m], name[n]))) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool IsValidProgramName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (IsForbiddenByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool HostNameToProgram(std::string_view host_name, std::string* name) {
  // The name is checked for validity only after the conversion succeeds, so a valid program name
  // always has an exact conversion.
  return Utf8ToCp1251(host_name, name) && IsValidProgramName(*name);
}

bool SameProgramName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameChar(a[i], b[i])) return false;
  }
  return true;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (MatchWildcards(name, mask)) return true;
  // For "tef.*" against "tef", the full mask fails, and the retry uses "tef", which matches. This
  // retry is also how "*.*" matches names that have no dot.
  return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
         MatchWildcards(name, mask.substr(0, mask.size() - 2));
}

bool HasWildcards(std::string_view mask) {
  return mask.find_first_of("*?") != std::string_view::npos;
}

}  // namespace tef::platform
