/*
 * Translates between program paths (a drive letter, "\" or "/" separators, Windows-1251 names) and
 * UTF-8 host paths, and keeps the current host folder. ToHostPath gets its starting folder and a
 * floor for ".." from StartOf and the drive table. It then appends the converted names, looking up
 * a case-insensitive spelling only when the exact spelling does not exist. ToProgramPathOn
 * normalises a host path, finds the drive holding it and converts each name back. The current
 * folder is cached in current_host under current_mutex: it is filled from the process working
 * directory on first read and replaced only after a successful chdir.
 */
#include "platform/path.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/cp1251.h"
#include "platform/drives.h"

namespace tef::platform {
namespace {

// This guards current_host; readers get a copy, so no reference escapes the lock.
std::mutex current_mutex;
std::string current_host;  // empty until first use

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Fail(int code) {
  errno = code;
  return false;
}

void AppendName(std::string* host, std::string_view name) {
  if (host->empty() || host->back() != '/') host->push_back('/');
  host->append(name);
}

// Removes the last name, never shortening below floor.
void RemoveLastName(std::string* host, std::size_t floor) {
  if (host->size() <= floor) return;
  const std::size_t slash = host->rfind('/');
  host->resize(std::max(slash == 0 ? 1 : slash, floor));
}

// The host spelling of a program name inside the host folder: the exact
// name when it exists, else the first case variant in the folder, else the
// name as given.
std::string HostSpelling(const std::string& folder, const std::string& utf8_name,
                         std::string_view program_name) {
  std::string exact = folder;
  AppendName(&exact, utf8_name);
  struct stat st;
  // The directory is scanned only when the name is definitely absent (ENOENT); any other lstat
  // error keeps the given spelling. Which case variant comes "first" is readdir's order.
  if (lstat(exact.c_str(), &st) == 0 || errno != ENOENT) return utf8_name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return utf8_name;
  std::string candidate;
  while (const dirent* entry = readdir(dir.get())) {
    // Entries that cannot be shown as program names are skipped. candidate is one reused buffer.
    if (HostNameToProgram(entry->d_name, &candidate) && SameProgramName(candidate, program_name)) {
      return entry->d_name;
    }
  }
  return utf8_name;
}

// The host folder a program path starts from, and the lowest folder ".."
// may reach.
bool StartOf(std::string_view* path, std::string* base, std::size_t* floor) {
  const std::shared_ptr<const DriveTable> drives = Drives();
  const std::string current = CurrentHostFolder();
  std::string_view rest;
  const Drive* current_drive = drives->DriveOfHostPath(current, &rest);
  // "X:name" continues from the current folder only when that folder lies on drive X; "X:\name"
  // and other drives start at the drive root. In both cases ".." cannot climb above the root.
  if (path->size() >= 2 && (*path)[1] == ':') {
    const Drive* drive = drives->Find((*path)[0]);
    if (drive == nullptr) return Fail(ENOENT);
    path->remove_prefix(2);
    const bool relative = path->empty() || !IsSeparator(path->front());
    *base = relative && current_drive == drive ? current : drive->root;
    *floor = drive->root.size();
    return true;
  }
  // A leading "\\" or "//" is rejected.
  if (path->size() >= 2 && IsSeparator((*path)[0]) && IsSeparator((*path)[1])) {
    return Fail(EINVAL);
  }
  if (!path->empty() && IsSeparator(path->front())) {
    if (current_drive == nullptr) return Fail(ENOENT);
    *base = current_drive->root;
    *floor = base->size();
    return true;
  }
  *base = current;
  *floor = current_drive != nullptr ? current_drive->root.size() : 1;
  return true;
}

}  // namespace

bool ToHostPath(std::string_view program_path, std::string* host_path) {
  if (program_path.size() > kMaxPath) return Fail(ENAMETOOLONG);
  if (program_path.find('\0') != std::string_view::npos) return Fail(EINVAL);
  if (program_path.empty()) return Fail(ENOENT);
  std::string base;
  std::size_t floor = 0;
  std::string_view names = program_path;
  if (!StartOf(&names, &base, &floor)) return false;
  // Spelled as given first: when that path exists, every name in it exists
  // in exactly that spelling, which is what the case-insensitive lookup
  // would choose, and one lstat replaces a lookup per name.
  std::string host;
  // The first pass uses the spelling as given and stops if lstat finds the result. Otherwise the
  // second pass rebuilds the path with HostSpelling. The second pass's result is returned whether
  // or not it exists.
  for (const bool look_up : {false, true}) {
    host = base;
    std::string_view rest = names;
    while (!rest.empty()) {
      std::size_t end = 0;
      while (end < rest.size() && !IsSeparator(rest[end])) ++end;
      const std::string_view name = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      if (name.empty() || name == ".") continue;
      if (name == "..") {
        // ".." is applied to the text, so it removes the previous name even if that name was a
        // link.
        RemoveLastName(&host, floor);
        continue;
      }
      if (!IsValidProgramName(name)) return Fail(EINVAL);
      const std::string utf8 = Cp1251ToUtf8(name);
      // The limit applies to UTF-8 bytes: a 128-letter Cyrillic name becomes 256 bytes, over
      // NAME_MAX.
      if (utf8.size() > NAME_MAX) return Fail(ENAMETOOLONG);
      AppendName(&host, look_up ? HostSpelling(host, utf8, name) : utf8);
    }
    struct stat st;
    if (!look_up && lstat(host.c_str(), &st) == 0) break;
  }
  // A trailing separator is kept, so "C:\dir\" maps to a host path ending in "/".
  if (IsSeparator(program_path.back()) && host.back() != '/') host.push_back('/');
  *host_path = std::move(host);
  return true;
}

bool ToProgramPath(std::string_view host_path, std::string* program_path) {
  return ToProgramPathOn(0, host_path, program_path);
}

bool ToProgramPathOn(char letter, std::string_view host_path, std::string* program_path) {
  if (host_path.find('\0') != std::string_view::npos || host_path.empty() || host_path[0] != '/') {
    return Fail(EINVAL);
  }
  // lexical_normal folds ".", ".." and doubled slashes without touching the disk; the loop then
  // strips a trailing "/".
  std::string normal = std::filesystem::path(std::string(host_path)).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  std::string_view rest;
  const std::shared_ptr<const DriveTable> drives = Drives();
  const Drive* drive = nullptr;
  if (letter == 0) {
    drive = drives->DriveOfHostPath(normal, &rest);
  } else if ((drive = drives->Find(letter)) != nullptr && !RootHolds(drive->root, normal, &rest)) {
    drive = nullptr;
  }
  if (drive == nullptr) return Fail(ENOENT);
  // For drive 'D' and rest "Docs/a.txt", the loop builds "D:\Docs\a.txt".
  std::string text{drive->letter, ':', '\\'};
  std::string name;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('/'), rest.size());
    // A single name that cannot be shown fails the whole path.
    if (!HostNameToProgram(rest.substr(0, end), &name)) return Fail(EILSEQ);
    if (text.back() != '\\') text.push_back('\\');
    text += name;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  if (text.size() > kMaxPath) return Fail(ENAMETOOLONG);
  *program_path = std::move(text);
  return true;
}

bool TypedPathToProgram(std::string_view typed, std::string* program_path) {
  // Text not starting with "/" is already a program path. Text starting with "/" is a host path
  // typed in Windows-1251 and is converted to UTF-8 first.
  if (typed.empty() || typed[0] != '/') {
    *program_path = typed;
    return true;
  }
  if (typed.find('\0') != std::string_view::npos) return Fail(EINVAL);
  return ToProgramPath(Cp1251ToUtf8(typed), program_path);
}

std::string GetCurrentFolder() {
  std::string text;
  // A failed conversion is ignored, so the result is empty when the current folder is on no drive
  // or cannot be shown.
  ToProgramPath(CurrentHostFolder(), &text);
  return text;
}

bool SetCurrentFolder(std::string_view program_path) {
  std::string host;
  return ToHostPath(program_path, &host) && SetCurrentHostFolder(host);
}

bool SetCurrentHostFolder(std::string_view host_folder) {
  std::string host = std::filesystem::path(std::string(host_folder)).lexically_normal().string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  // The check runs after normalisation, so relative input is still rejected here.
  if (host.empty() || host[0] != '/' || host.find('\0') != std::string::npos) {
    return Fail(EINVAL);
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR);
  // current_host is changed only after chdir succeeds, keeping the cache in step with the process
  // directory.
  if (chdir(host.c_str()) != 0) return false;
  std::lock_guard<std::mutex> lock(current_mutex);
  current_host = std::move(host);
  return true;
}

std::string CurrentHostFolder() {
  std::lock_guard<std::mutex> lock(current_mutex);
  // The folder is filled lazily; if current_path fails, it falls back to "/".
  if (current_host.empty()) {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    current_host = ec ? "/" : cwd.string();
  }
  return current_host;
}

std::string LinkTarget(const std::string& proc_link) {
  std::error_code error;
  const std::filesystem::path image = std::filesystem::read_symlink(proc_link, error);
  // Any error, such as a missing link, yields an empty string.
  return error ? std::string() : image.string();
}

}  // namespace tef::platform
