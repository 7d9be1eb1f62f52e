/*
 * Builds and queries the process's drive table. A TEF_DRIVES text is split on ";" into entries,
 * each parsed and normalized, and the first entry for a letter is kept; DriveTable then sorts
 * drives by letter. Lookups match a host path against roots by whole names, preferring real drives
 * over substituted ones. The table is an immutable shared snapshot behind a mutex: Drives builds
 * it on first call, ReloadDrives replaces it, and holders of an older pointer keep theirs alive.
 */
#include "platform/drives.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/cp1251.h"

namespace tef::platform {
namespace {

struct KindName {
  std::string_view name;
  DriveKind kind;
};

constexpr KindName kKindNames[] = {
    {"fixed", DriveKind::kFixed},     {"removable", DriveKind::kRemovable},
    {"remote", DriveKind::kRemote},   {"cdrom", DriveKind::kCdrom},
    {"ramdisk", DriveKind::kRamdisk}, {"subst", DriveKind::kSubst},
};

// A drive root as the table keeps it: canonical when the folder exists (so
// that it matches what getcwd reports), else lexically normal; no trailing
// "/" except for "/".
std::string NormalRoot(std::string_view folder) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::canonical(std::string(folder), ec);
  // canonical needs the folder to exist; otherwise "/srv//c/./" is normalized lexically to
  // "/srv/c/", and the trailing slash is then trimmed to "/srv/c".
  if (ec) path = std::filesystem::path(std::string(folder)).lexically_normal();
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool ParseEntry(std::string_view entry, Drive* drive) {
  const std::size_t eq = entry.find('=');
  const std::size_t colon = entry.find(':');
  // The "=" must sit at index 1, so the letter is exactly one character. For "C=fixed:/srv/c", eq
  // is 1, colon is 7, type is "fixed" and folder is "/srv/c".
  if (eq != 1 || colon == std::string_view::npos || colon < eq) return false;
  // Lower-case letters are accepted; only A..Z pass the check below.
  const auto letter = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(entry[0])));
  if (letter < 'A' || letter > 'Z') return false;
  const std::string_view type = entry.substr(eq + 1, colon - eq - 1);
  const std::string_view folder = entry.substr(colon + 1);
  if (folder.empty() || folder[0] != '/') return false;
  const auto known = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                  [type](const KindName& k) { return k.name == type; });
  if (known == std::end(kKindNames)) return false;
  drive->letter = letter;
  drive->kind = known->kind;
  drive->root = NormalRoot(folder);
  drive->subst_target = drive->kind == DriveKind::kSubst ? drive->root : std::string();
  drive->device = drive->root;
  return true;
}

std::mutex table_mutex;
std::shared_ptr<const DriveTable> table;

std::shared_ptr<const DriveTable> BuildTable() {
  // A set variable replaces the mount table entirely, so an empty value gives a table with no
  // drives.
  if (const char* table_text = std::getenv("TEF_DRIVES")) {
    return std::make_shared<const DriveTable>(ParseDriveSpec(table_text));
  }
  return std::make_shared<const DriveTable>(
      DriveTableFromMountInfo("/proc/self/mountinfo", "/sys"));
}

}  // namespace

bool RootHolds(std::string_view root, std::string_view host_path, std::string_view* rest) {
  // "/" already ends in a slash, so everything after the leading "/" is the rest: "/home/x" gives
  // "home/x".
  if (root == "/") {
    if (host_path.empty() || host_path[0] != '/') return false;
    *rest = host_path.substr(1);
    return true;
  }
  // The match must end at a name boundary: "/srv/c" holds "/srv/c" (rest empty) and "/srv/c/d"
  // (rest "d"), but not "/srv/cd".
  if (host_path.substr(0, root.size()) != root) return false;
  if (host_path.size() == root.size()) {
    *rest = {};
    return true;
  }
  if (host_path[root.size()] != '/') return false;
  *rest = host_path.substr(root.size() + 1);
  return true;
}

DriveTable::DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {
  std::sort(drives_.begin(), drives_.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

const Drive* DriveTable::Find(char letter) const {
  const auto upper = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(letter)));
  for (const Drive& drive : drives_) {
    if (drive.letter == upper) return &drive;
  }
  return nullptr;
}

const Drive* DriveTable::Lookup(std::string_view host_path, std::string_view* rest,
                                bool subst) const {
  const Drive* best = nullptr;
  for (const Drive& drive : drives_) {
    std::string_view drive_rest;
    // Each pass considers either only substituted drives or only the others.
    if ((drive.kind == DriveKind::kSubst) != subst ||
        !RootHolds(drive.root, host_path, &drive_rest)) {
      continue;
    }
    // A strict comparison keeps the lower letter on equal roots, since drives are sorted. With C
    // at "/" and D at "/srv/c", "/srv/c/x" gives D with rest "x". *rest is left untouched when
    // nothing matches.
    if (best == nullptr || drive.root.size() > best->root.size()) {
      best = &drive;
      *rest = drive_rest;
    }
  }
  return best;
}

const Drive* DriveTable::DriveOfHostPath(std::string_view host_path, std::string_view* rest) const {
  const Drive* real = Lookup(host_path, rest, false);
  return real != nullptr ? real : Lookup(host_path, rest, true);
}

const Drive* DriveTable::RealDriveOfHostPath(std::string_view host_path,
                                             std::string_view* rest) const {
  return Lookup(host_path, rest, false);
}

DriveTable ParseDriveSpec(std::string_view table_text) {
  std::vector<Drive> drives;
  while (!table_text.empty()) {
    // Without a ";", find gives npos, clamped so the last entry is the whole remainder.
    const std::size_t end = std::min(table_text.find(';'), table_text.size());
    Drive drive;
    const bool parsed = ParseEntry(table_text.substr(0, end), &drive);
    const bool taken = std::any_of(drives.begin(), drives.end(),
                                   [&drive](const Drive& d) { return d.letter == drive.letter; });
    if (parsed && !taken) drives.push_back(std::move(drive));
    // This also drops the ";"; empty entries such as those from ";;" fail to parse and are
    // skipped.
    table_text.remove_prefix(std::min(end + 1, table_text.size()));
  }
  return DriveTable(std::move(drives));
}

std::shared_ptr<const DriveTable> Drives() {
  std::lock_guard<std::mutex> lock(table_mutex);
  // Building under the lock makes concurrent first calls build the table once.
  if (!table) table = BuildTable();
  return table;
}

void ReloadDrives() {
  // Building outside the lock keeps readers from waiting on the mount table being read.
  std::shared_ptr<const DriveTable> fresh = BuildTable();
  std::lock_guard<std::mutex> lock(table_mutex);
  table = std::move(fresh);
}

}  // namespace tef::platform
