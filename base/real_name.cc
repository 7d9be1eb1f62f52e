/*
 * Resolves alias-prefixed file references through a registry that all threads share under one
 * mutex. tAlias maps each upper-cased alias to a slot in tPath. RegisterAlias appends a slot or
 * overwrites one, and only ClearAliases empties both together, so stored indexes stay valid.
 * GetRealName splits a reference at its first "#" and asks GetAliasPath for the path.
 */
#include "base/real_name.h"

#include <map>
#include <mutex>
#include <vector>

#include "messages/errors.h"
#include "messages/lang.h"
#include "platform/cp1251.h"

namespace tef {

namespace {

constexpr int kEmptyReference = 6;
constexpr int kUnknownAlias = 7;

// Guards tAlias and tPath.
std::mutex registry_lock;
// Alias name (upper case) → index of its path in tPath.
std::map<std::string, std::size_t> tAlias;
std::vector<std::string> tPath;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // Trims spaces only; tabs and other white space stay.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string GetRealName(const std::string& name) {
  const std::size_t end = name.find(aliasEndSimv);
  if (end == std::string::npos) return name;
  const std::string alias = Upper(TrimBlanks(name.substr(0, end)));
  const std::string rest = TrimBlanks(name.substr(end + 1));
  if (alias.empty() && rest.empty()) throw ZError(name, kEmptyReference);
  if (rest.empty()) return alias;
  // The path and the rest are joined with no separator: " sys # a.dat " with SYS registered as
  // "D:\DATA\" gives "D:\DATA\a.dat".
  return GetAliasPath(alias) + rest;
}

std::string GetAliasPath(const std::string& alias) {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(registry_lock);
    const auto entry = tAlias.find(Upper(alias));
    if (entry == tAlias.end()) throw ZError(alias, kUnknownAlias);
    // The path is copied out so that the lock is released before GetTextLang runs.
    path = tPath[entry->second];
  }
  if (!path.empty() && path.front() == LangRh) {
    return GetTextLang(LangIF, path.c_str(), static_cast<int>(path.size()));
  }
  return path;
}

void RegisterAlias(const std::string& alias, const std::string& path) {
  std::lock_guard<std::mutex> lock(registry_lock);
  const auto [entry, added] = tAlias.try_emplace(Upper(alias), tPath.size());
  if (added) {
    tPath.push_back(path);
  } else {
    tPath[entry->second] = path;
  }
}

void ClearAliases() {
  std::lock_guard<std::mutex> lock(registry_lock);
  tAlias.clear();
  tPath.clear();
}

}  // namespace tef
