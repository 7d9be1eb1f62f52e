/*
 * Splits a find pattern into a folder and a mask, opens the folder and walks its FolderListing,
 * keeping entries whose names match the mask and whose attributes pass the filter. First sets up
 * the state that Next relies on. Consider tests the listing's current entry and resets the cached
 * query state. attributes(), size() and write_time() fill that state through Query on first use.
 */
#include "platform/find.h"

#include <cerrno>

#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/names.h"
#include "platform/path.h"

namespace tef::platform {
namespace {

// Bits the filter must name for an entry carrying them to be returned
// (hidden, system, volume label, directory).
constexpr std::uint32_t kFilteredAttributes = kAttrHidden | 0x04 | 0x08 | kAttrDirectory;

bool Fail(int code) {
  errno = code;
  return false;
}

// Wildcards become an ordinary letter so the mask is checked as a name: "*.txt" is checked as
// "x.txt".
bool IsValidMask(std::string mask) {
  for (char& c : mask) {
    if (c == '*' || c == '?') c = 'x';
  }
  return IsValidProgramName(mask);
}

}  // namespace

void FileFind::Close() { folder_.Close(); }

bool FileFind::First(std::string_view pattern, std::uint32_t filter) {
  Close();
  const std::size_t cut = pattern.find_last_of("\\/");
  std::string_view folder;
  if (cut != std::string_view::npos) {
    folder = pattern.substr(0, cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
  }
  mask_ = pattern.substr(folder.size());
  if (!IsValidMask(mask_)) return Fail(mask_.empty() ? ENOENT : EINVAL);
  literal_ = !HasWildcards(mask_);
  filter_ = filter;
  std::string host;
  if (!ToHostPath(folder.empty() ? std::string_view(".") : folder, &host)) return false;
  if (!folder_.OpenPath(host)) return false;
  listing_.Start(folder_);
  if (literal_) {
    // The exact spelling is what a find of one name stops at, even when the
    // listing would not show it.
    switch (listing_.Find(Cp1251ToUtf8(mask_))) {
      case Lookup::kShown:
        // An exact spelling that the filter refuses ends the find with ENOENT rather than going on
        // to scan.
        return Consider() || Fail(ENOENT);
      case Lookup::kNotShown:
        return Fail(ENOENT);
      case Lookup::kAbsent:
        break;
    }
  }
  return Scan();
}

bool FileFind::Next() {
  // A literal mask yields at most one entry, so Next always ends there.
  if (!folder_.is_open() || literal_) return Fail(ENOENT);
  return Scan();
}

bool FileFind::Scan() {
  while (listing_.Next()) {
    if (Consider()) return true;
  }
  return Fail(errno != 0 ? errno : ENOENT);
}

bool FileFind::Consider() {
  const std::string& name = listing_.name();
  if (literal_ ? !SameProgramName(name, mask_) : !MatchesMask(name, mask_)) return false;
  queried_ = false;
  attributes_ = listing_.listed_attributes();
  // A hidden folder (0x12) under filter kAttrDirectory leaves 0x02 after masking, so it is
  // skipped.
  return (attributes_ & ~filter_ & kFilteredAttributes) == 0;
}

bool FileFind::Query() {
  EntryData data;
  if (!listing_.Query(&data)) return false;
  attributes_ = data.attributes;
  size_ = data.size;
  write_time_ = data.write_time;
  queried_ = true;
  return true;
}

bool FileFind::is_directory() const { return (attributes_ & kAttrDirectory) != 0; }

std::uint32_t FileFind::attributes() {
  // A failed Query is ignored, and the values from the listing are returned.
  if (!queried_) Query();
  return attributes_;
}

std::int64_t FileFind::size() {
  if (!queried_) Query();
  return size_;
}

std::int64_t FileFind::write_time() {
  if (!queried_) Query();
  return write_time_;
}

}  // namespace tef::platform
