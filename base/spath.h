// SPath: a path text of at most kMaxPath characters together with its element
// record, read and changed one element at a time.
//
// Invariants: the text is zero-terminated, and unless the error flag is set
// the record describes it exactly (RLen() is the text length). The object has
// no heap storage and no virtual functions; copying it copies its bytes.
//
// Unlike the raw SD_Path, SPath counts the drive with its colon and the
// extension with its dot, so RofExt() is the position of the dot itself.
#ifndef TEF_BASE_SPATH_H_
#define TEF_BASE_SPATH_H_

#include <type_traits>

#include "base/sd_path.h"

namespace tef {

// An element of an SPath. Values outside 0..6 select nothing.
enum class ETypeElmnSPath {
  kDrv = 0,      // drive letters and colon
  kDir = 1,      // directory with its "\"
  kDrvDir = 2,   // drive, colon and directory
  kName = 3,     // name without dot and extension
  kExt = 4,      // dot and extension
  kNameExt = 5,  // name, dot and extension
  kPath = 6,     // the whole text
};

class SPath {
 public:
  SPath() = default;
  SPath(const SPath&) = default;
  // A null other gives the empty path.
  explicit SPath(const SPath* other);
  SPath& operator=(const SPath&) = default;
  // A null other empties the path.
  SPath& operator=(const SPath* other);
  // A null text empties the path. Otherwise the text is cut to kMaxPath
  // characters without notice and parsed; a trailing dot with no extension
  // after it is dropped. A text the record cannot describe (see
  // fstParserPath) is kept with the parser's error record.
  SPath& operator=(const char* text);

  const char* Text() const { return text_; }
  SD_Path ElmnData() const { return sd_; }

  // Empties the path: zero record, text "".
  void Clear();
  // Stores record as the element record. Refused (false, nothing changed)
  // unless it has the error flag or its total length is the text's length,
  // so the record can never point past the text.
  bool SetElmnData(SD_Path record);
  // Kept for callers that re-synchronise the text after changing it: the
  // text and record are always in step here, so there is nothing to do.
  void RsPath() {}

  // Raw readers: they ignore the error flag.
  int RlnDrv() const { return sd_.RlnDrv() + sd_.RIsDrv(); }
  int RlnDir() const { return sd_.RlnDir(); }
  int RlnName() const { return sd_.RlnName(); }
  int RlnExt() const { return sd_.RlnExt() + sd_.RIsPoint(); }
  // Compound readers: 0 while the error flag is set.
  int RlnNmEx() const { return sd_.RlnNmEx(); }
  int RlnDrvDir() const { return sd_.RlnDrvDir(); }
  int RLen() const { return sd_.RLen(); }
  int RofDrv() const { return 0; }
  int RofDir() const { return sd_.RofDir(); }
  int RofName() const { return sd_.RofName(); }
  int RofExt() const { return sd_.RIsErr() ? 0 : sd_.RofName() + sd_.RlnName(); }
  bool RIsPoint() const { return sd_.RIsPoint(); }
  bool RIsDrv() const { return sd_.RIsDrv(); }
  bool RIsErr() const { return sd_.RIsErr(); }
  int RNErr() const { return sd_.RNErr(); }
  // n != 0 sets the error flag with number n & 15. n == 0 clears it by
  // parsing the text again, so the record describes the text once more (or
  // carries the parser's error if the text cannot be described).
  void WNErr(int n);

  // The element's length. When out is given and the element is not empty,
  // the element is copied into out (kPathBufferSize characters suffice) and
  // zero-terminated; otherwise out is left unchanged. While the error flag is
  // set no element is available: 0, nothing written.
  int GetElmnSPath(ETypeElmnSPath type, char* out = nullptr) const;
  int GetDrv(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kDrv, out); }
  int GetDir(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kDir, out); }
  int GetDrvDir(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kDrvDir, out); }
  int GetName(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kName, out); }
  int GetExt(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kExt, out); }
  int GetNameExt(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kNameExt, out); }
  int GetPath(char* out = nullptr) const { return GetElmnSPath(ETypeElmnSPath::kPath, out); }

  // Replaces one element with text (len as for path texts; the text ends at
  // an embedded zero) and returns the new total length. A non-empty element
  // gets its separators: a drive ":" after it; a directory "\" before and
  // after it; drive-and-directory "\" after it; an extension "." before it.
  // An empty text removes the element. A trailing dot is kept.
  //
  // Refused, returning 0 with the object unchanged: a null text, a type
  // outside 0..6, any type but kPath while the error flag is set, and a
  // result the record cannot describe (longer than kMaxPath, an element over
  // 255 or an extension over 15 characters).
  int SetElmnSPath(ETypeElmnSPath type, const char* text, int len = 0);
  int SetDrv(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kDrv, text, len);
  }
  int SetDir(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kDir, text, len);
  }
  int SetDrvDir(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kDrvDir, text, len);
  }
  int SetName(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kName, text, len);
  }
  int SetExt(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kExt, text, len);
  }
  int SetNameExt(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kNameExt, text, len);
  }
  int SetPath(const char* text, int len = 0) {
    return SetElmnSPath(ETypeElmnSPath::kPath, text, len);
  }

  // Looks for the folder name (len as for path texts) from the current folder
  // upward (flFindDir). Found: it becomes the drive and directory, name and
  // extension stay. Not found, or the result cannot be held: the path is
  // emptied. A null or empty name returns 0 and changes nothing. Returns the
  // new drive-and-directory length. The errors of flFindDir pass through.
  int FindDirTop(const char* name, int len = 0);

 private:
  // Where the element lies in the text; false for a type outside 0..6.
  bool ElementSpan(ETypeElmnSPath type, int* offset, int* length) const;

  SD_Path sd_;
  char text_[kPathBufferSize] = {};
};
static_assert(std::is_trivially_copyable_v<SPath>, "SPath copies as bytes");

}  // namespace tef

#endif  // TEF_BASE_SPATH_H_
