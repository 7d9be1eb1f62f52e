/*
 * Keeps a path text of at most kMaxPath characters in step with its element record. Every writer
 * parses the new text with fstParserPath before it stores the record, and SetElmnData refuses any
 * record that is neither an error record nor as long as the text. Element reads and writes both go
 * through ElementSpan, which maps an element type to an offset and length in the text.
 * SetElmnSPath builds the new text in a local buffer and commits the text and record only when the
 * parse succeeds. FindDirTop hands the folder it finds to SetDrvDir.
 */
#include "base/spath.h"

#include <cstring>

#include "base/fl_path.h"

namespace tef {

SPath::SPath(const SPath* other) {
  // With a null other, the member initialisers already give the empty path.
  if (other != nullptr) *this = *other;
}

SPath& SPath::operator=(const SPath* other) {
  if (other == nullptr) {
    Clear();
  } else if (other != this) {
    *this = *other;
  }
  return *this;
}

SPath& SPath::operator=(const char* text) {
  if (text == nullptr) {
    Clear();
    return *this;
  }
  // The length is capped before copying, so at most kMaxPath bytes are moved and text_[len] is the
  // terminator slot.
  int len = PathTextLen(text, 0);
  if (len > kMaxPath) len = kMaxPath;
  std::memmove(text_, text, len);  // text may lie in text_ itself
  SD_Path sd = fstParserPath(text_, len);
  // For "a." the parse reports a dot with an empty extension, so len drops from 2 to 1, the dot
  // flag is cleared and the text stored is "a".
  if (sd.RIsPoint() && !sd.RIsErr() && sd.RlnExt() == 0) {
    --len;
    sd.flags &= ~SD_Path::kPoint;
  }
  text_[len] = '\0';
  SetElmnData(sd);
  return *this;
}

// Assigning a default-constructed object zeroes both the record and the text buffer.
void SPath::Clear() { *this = SPath(); }

bool SPath::SetElmnData(SD_Path record) {
  // An error record is taken whatever its length; any other record must cover exactly the
  // zero-terminated text.
  if (!record.RIsErr() && record.RLen() != static_cast<int>(std::strlen(text_))) return false;
  sd_ = record;
  return true;
}

void SPath::WNErr(int n) {
  if (n != 0) {
    sd_.WNErr(n);
  } else {
    // Parsing the stored text again rebuilds the record, which also drops the error number set
    // earlier.
    sd_ = fstParserPath(text_);
  }
}

// The switch has no default, so an enum value outside the listed ones falls through to false.
bool SPath::ElementSpan(ETypeElmnSPath type, int* offset, int* length) const {
  switch (type) {
    case ETypeElmnSPath::kDrv:
      *offset = 0;
      *length = RlnDrv();
      return true;
    case ETypeElmnSPath::kDir:
      *offset = RofDir();
      *length = RlnDir();
      return true;
    case ETypeElmnSPath::kDrvDir:
      *offset = 0;
      *length = RlnDrvDir();
      return true;
    case ETypeElmnSPath::kName:
      *offset = RofName();
      *length = RlnName();
      return true;
    case ETypeElmnSPath::kExt:
      *offset = RofExt();
      *length = RlnExt();
      return true;
    case ETypeElmnSPath::kNameExt:
      *offset = RofName();
      *length = RlnNmEx();
      return true;
    case ETypeElmnSPath::kPath:
      *offset = 0;
      *length = RLen();
      return true;
  }
  return false;
}

int SPath::GetElmnSPath(ETypeElmnSPath type, char* out) const {
  int offset = 0;
  int length = 0;
  // While the error flag is set, and for an unknown type, out is not touched.
  if (RIsErr() || !ElementSpan(type, &offset, &length)) return 0;
  if (out != nullptr && length > 0) {
    std::memcpy(out, text_ + offset, length);
    out[length] = '\0';
  }
  return length;
}

int SPath::SetElmnSPath(ETypeElmnSPath type, const char* text, int len) {
  int offset = 0;
  int length = 0;
  if (text == nullptr || !ElementSpan(type, &offset, &length)) return 0;
  if (RIsErr() && type != ETypeElmnSPath::kPath) return 0;
  // The bound from PathTextLen limits the scan, and strnlen stops early at an embedded zero.
  const int element = static_cast<int>(strnlen(text, PathTextLen(text, len)));

  // The element's separators, added only to a non-empty element.
  const char* before = "";
  const char* after = "";
  // An empty element gets no separators, so its span simply collapses and the element disappears.
  if (element > 0) {
    const char first = text[0];
    const char last = text[element - 1];
    switch (type) {
      case ETypeElmnSPath::kDrv:
        if (last != ':') after = ":";
        break;
      case ETypeElmnSPath::kDir:
        if (first != '\\') before = "\\";
        if (last != '\\') after = "\\";
        break;
      case ETypeElmnSPath::kDrvDir:
        if (last != '\\') after = "\\";
        break;
      case ETypeElmnSPath::kExt:
        if (first != '.') before = ".";
        break;
      default:
        break;
    }
  }
  const int before_len = static_cast<int>(std::strlen(before));
  const int after_len = static_cast<int>(std::strlen(after));
  // Suffix is the text after the replaced span. For SetExt("txt") on "a.bak": offset 1, length 4,
  // before ".", element 3, suffix 0, so total is 5 and the result is "a.txt".
  const int suffix = RLen() - offset - length;
  const int total = offset + before_len + element + after_len + suffix;
  // The length is checked before anything is copied, so the result never overruns built.
  if (total > kMaxPath) return 0;

  // Built aside: text may lie in text_ itself.
  char built[kPathBufferSize];
  char* end = built;
  end = static_cast<char*>(std::memcpy(end, text_, offset)) + offset;
  end = static_cast<char*>(std::memcpy(end, before, before_len)) + before_len;
  end = static_cast<char*>(std::memcpy(end, text, element)) + element;
  end = static_cast<char*>(std::memcpy(end, after, after_len)) + after_len;
  std::memcpy(end, text_ + offset + length, suffix);
  built[total] = '\0';

  const SD_Path sd = fstParserPath(built, total);
  // Nothing has been written yet, so a refused result leaves both the text and the record as they
  // were.
  if (sd.RIsErr()) return 0;
  // The copy takes total + 1 bytes so that the terminator comes along.
  std::memcpy(text_, built, total + 1);
  sd_ = sd;
  return RLen();
}

int SPath::FindDirTop(const char* name, int len) {
  const int name_len = PathTextLen(name, len);
  if (name_len == 0) return 0;
  char found[kPathBufferSize];
  int found_len = 0;
  if (name_len <= kMaxPath) {  // a longer name cannot lie in any path
    char local[kPathBufferSize];
    // The name may not be zero-terminated within name_len, so a terminated copy is made for
    // flFindDir.
    std::memcpy(local, name, name_len);
    local[name_len] = '\0';
    found_len = flFindDir(found, local);
  }
  // A refused SetDrvDir empties the path as well, so the RlnDrvDir() returned then is 0.
  if (found_len == 0 || SetDrvDir(found, found_len) == 0) Clear();
  return RlnDrvDir();
}

}  // namespace tef
