/*
 * Implements TAlias: an alias file is mapped, split into record bodies by ReadAliasRecords and
 * copied into a table of upper-cased, zero-padded fixed-size entries. Standard objects share one
 * table through the static FStdArr, counted by FWork under FLock; the first standard object loads
 * it and the last drops it. Forward lookups (alias to path) all go through the packed GetPath, and
 * reverse lookups (path to alias) through GetFullAlias. The packed S_DW32 carries a length in its
 * low half and flags or a consumed count in its high half.
 */
#include "recfile/alias.h"

#include <algorithm>
#include <cstring>

#include "base/case_text.h"
#include "base/fl_path.h"
#include "base/folder_utils.h"
#include "messages/errors.h"
#include "platform/error.h"
#include "platform/mapped_file.h"
#include "recfile/alias_file.h"

namespace tef {

std::recursive_mutex TAlias::FLock;
std::atomic<int> TAlias::FWork{0};
std::shared_ptr<TAlias::Table> TAlias::FStdArr;

namespace {

// Fixed-size fields need not hold a terminator, so strnlen keeps the view inside the field.
std::string_view Terminated(const char* text, std::size_t size) {
  return std::string_view(text, strnlen(text, size));
}

// Upper-cases text into dst, which holds at least text.size() characters.
void CopyUpper(char* dst, std::string_view text) {
  std::transform(text.begin(), text.end(), dst, nkSimvToUpper);
}

// The length of text[0, len): up to its terminator, and no further than len
// when len is not 0.
std::size_t TextLength(const char* text, std::size_t len) {
  return len == 0 ? std::strlen(text) : strnlen(text, len);
}

// Writes result to out (when given) with a terminator; returns its length.
int WriteResult(char* out, std::string_view result) {
  // The check comes before anything is written, so on a throw out keeps the empty text callers put
  // there first.
  if (result.size() > static_cast<std::size_t>(kMaxPath)) {
    throw TZExcept(kPathTooLongCode, "(MaxLenNamePath)");
  }
  if (out != nullptr) {
    std::memcpy(out, result.data(), result.size());
    out[result.size()] = '\0';
  }
  return static_cast<int>(result.size());
}

// A length beyond the low half's range stays beyond kMaxPath.
S_DW32 Packed(std::size_t low, std::uint16_t high) {
  S_DW32 packed;
  // Clamped rather than truncated: 70000 becomes 0xFFFF instead of wrapping to 4464.
  packed.SLo(static_cast<std::uint16_t>(std::min<std::size_t>(low, 0xFFFF)));
  packed.SHi(high);
  return packed;
}

// A negative length counts as an empty text: out becomes "" and the result
// is true.
bool NegativeLength(char* out, int len) {
  if (len >= 0) return false;
  if (out != nullptr) *out = '\0';
  return true;
}

}  // namespace

// Only the first standard object loads; later ones copy FStdArr. If the folder or file was
// missing, FStdArr stays null, so later standard objects also start empty until the count drops to
// 0.
TAlias::TAlias() : shared_(true) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  if (FWork != 0) {
    items_ = FStdArr;
  } else {
    LoadStandard();
  }
  // Counted only after loading succeeds; a throw skips both this and the destructor, so the count
  // stays balanced.
  ++FWork;
}

TAlias::TAlias(const std::string& file_name) {
  char name[kPathBufferSize];
  flMergeDirName(name, 0, file_name.c_str(), kMaxPath);
  CreateArrAlias(name);
}

TAlias::~TAlias() {
  if (!shared_) return;
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // Only the static reference is released; a table still held through another object's items_
  // survives.
  if (--FWork == 0) FStdArr.reset();
}

void TAlias::LoadStandard() {
  char file_name[kPathBufferSize];
  const int folder_len = flFindDir(file_name, StdAlias);
  if (folder_len == 0) return;
  // The reference names a file of the folder just found: its folder part
  // is that folder, so only the file part is appended.
  const char* file_part = std::strchr(kStdAliasFile, aliasEndSimv) + 1;
  flMergeDirName(file_name, folder_len, file_part, kMaxPath);
  CreateArrAlias(file_name);
}

void TAlias::CreateArrAlias(const std::string& file_name) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // Returning before the mapping leaves the current table untouched.
  if (!flFileExists(file_name)) return;
  platform::MappedFile file;
  if (!file.Open(file_name)) {
    throw TZExcept(static_cast<std::uint32_t>(platform::LastError()), file_name);
  }
  // The mapping closes at the end of this scope, which is safe because CreateOzuList copies every
  // body into the table before returning.
  CreateOzuList(std::string_view(file.data(), file.size()), file_name);
}

void TAlias::CreateOzuList(std::string_view file, const std::string& file_name) {
  const std::vector<std::string_view> bodies = ReadAliasRecords(file, file_name);
  // The table is filled completely before Install, so a throw from ReadAliasRecords leaves items_
  // unchanged. Entries start as all zero bytes.
  auto table = std::make_shared<Table>(bodies.size(), SAliasFile{});
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::string_view body = bodies[i];
    const std::size_t delim = body.find(kAliasDelim);
    // Example: body "DOCUMENTS", separator, "C:\DOC\" gives name "DOCUMENT" and, after the check
    // below, path "C:\DOC".
    const std::string_view name = body.substr(0, std::min(delim, std::size_t{kAliasNameLen}));
    std::string_view path =
        delim == std::string_view::npos ? std::string_view() : body.substr(delim + 1, kMaxPath);
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    // No terminator is copied: the zeroed entry supplies it and keeps the name zero-padded, which
    // the memcmp in GetPath depends on.
    CopyUpper((*table)[i].name, name);
    CopyUpper((*table)[i].path, path);
  }
  Install(std::move(table));
}

void TAlias::Install(std::shared_ptr<Table> table) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  items_ = std::move(table);
  // Only standard objects publish; a table loaded from a named file stays private to its object.
  if (shared_) FStdArr = items_;
}

int TAlias::GCount() const { return items_ ? static_cast<int>(items_->size()) : 0; }

const SAliasFile* TAlias::GItems(int i) const {
  if (i < 0 || i >= GCount()) return nullptr;
  return &(*items_)[i];
}

void TAlias::SItems(int i, const SAliasFile* entry) {
  if (entry == nullptr || i < 0 || i >= GCount()) return;
  SAliasFile& item = (*items_)[i];
  item = *entry;
  item.name[kAliasNameLen] = '\0';
  item.path[kMaxPath] = '\0';
}

S_DW32 TAlias::GetPath(char* out, const char* ref, S_DW32 packed) const {
  // Cleared first so every early return leaves out as "".
  if (out != nullptr) *out = '\0';
  if (ref == nullptr || GCount() == 0) return S_DW32();
  // A low half of 0 means up to the terminator; the length is capped at kMaxPath either way.
  const std::size_t len = std::min<std::size_t>(TextLength(ref, packed.GLo()), kMaxPath);
  if (len == 0) return S_DW32();

  // Zero-filled so the fixed-width memcmp below compares equal to the zero-padded stored names.
  char name[kAliasNameLen + 1] = {};
  std::size_t name_len = 0;
  bool end_met = false;
  for (; name_len < len; ++name_len) {
    if (ref[name_len] == end_simv_) {
      end_met = true;
      break;
    }
    // Tested before storing, so exactly kAliasNameLen characters still match while a ninth
    // character fails. Without an end symbol the whole ref is the name.
    if (name_len == kAliasNameLen) return S_DW32();
    name[name_len] = nkSimvToUpper(ref[name_len]);
  }

  const auto entry = std::find_if(items_->begin(), items_->end(), [&](const SAliasFile& item) {
    return std::memcmp(item.name, name, kAliasNameLen) == 0;
  });
  if (entry == items_->end()) return S_DW32();

  std::string path(Terminated(entry->path, sizeof(entry->path)));
  // A nonzero high half forces exactly one trailing "\"; zero removes one. An empty path gets
  // neither.
  if (packed.GHi() != 0) {
    if (!path.empty() && path.back() != '\\') path += '\\';
  } else if (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  // Example: ref "DOC#A.TXT", stored path "C:\DOC", high half 1 writes "C:\DOC\" and returns low
  // 7, high 4 (three name characters plus the end symbol).
  return Packed(WriteResult(out, path), static_cast<std::uint16_t>(name_len + (end_met ? 1 : 0)));
}

int TAlias::GetPath(char* out, const char* ref, int len) const {
  if (NegativeLength(out, len)) return 0;
  // A len of 0 passes through as "up to the terminator".
  return GetPath(out, ref, Packed(len, 0)).GLo();
}

std::string TAlias::GetPath(const std::string& ref) const {
  if (ref.empty()) return std::string();
  char out[kPathBufferSize];
  // The high half 1 makes the path end in "\"; the explicit size bounds the scan to the string.
  const S_DW32 result = GetPath(out, ref.c_str(), Packed(ref.size(), 1));
  return std::string(out, result.GLo());
}

int TAlias::GetName(char* out, const char* ref, int len) const {
  if (out != nullptr) *out = '\0';
  if (ref == nullptr || len < 0) return 0;
  const std::size_t ref_len = TextLength(ref, len);
  if (ref_len == 0) return 0;

  char path[kPathBufferSize];
  const S_DW32 found = GetPath(path, ref, Packed(ref_len, 1));
  // Something consumed means the alias is known; its path must not be empty.
  if (found.GHi() != 0 && found.GLo() == 0) return 0;
  // An unknown alias consumes nothing and yields an empty path, so rest is the whole of ref and
  // ref is copied unchanged. "DOC#A.TXT" gives "C:\DOC\A.TXT"; "DOC#" leaves rest empty and
  // returns 0.
  const std::string_view rest(ref + found.GHi(), ref_len - found.GHi());
  if (rest.empty()) return 0;
  std::string result(path, found.GLo());
  result += rest;
  return WriteResult(out, result);
}

std::string TAlias::GetName(const std::string& ref) const {
  if (GCount() == 0) return ref;
  char out[kPathBufferSize];
  // The returned length sizes the string, so an empty result gives "".
  return std::string(out, GetName(out, ref.c_str(), static_cast<int>(ref.size())));
}

int TAlias::GetFullAlias(char* out, const char* path, S_DW32 packed) const {
  if (out != nullptr) *out = '\0';
  if (path == nullptr || GCount() == 0) return 0;
  const std::string_view text(path, TextLength(path, packed.GLo()));
  // A text that is too long returns 0 instead of raising, which also keeps folder within its
  // buffer.
  if (text.empty() || text.size() > static_cast<std::size_t>(kMaxPath)) return 0;

  const std::uint16_t flags = packed.GHi();
  std::size_t folder_len = text.size();
  std::size_t rest_start = text.size();
  // Example: "c:\doc\a.txt" gives folder "c:\doc" and rest "a.txt"; a text without any "\" matches
  // nothing.
  if ((flags & kAliasFilePath) != 0) {
    const std::size_t slash = text.rfind('\\');
    if (slash == std::string_view::npos) return 0;
    folder_len = slash;
    rest_start = slash + 1;
  } else if (text.back() == '\\') {
    --folder_len;
  }
  // This covers "\a.txt" under the file flag, and "\" without it.
  if (folder_len == 0) return 0;
  char folder[kPathBufferSize];
  // Only the folder is upper-cased to match the stored paths; the rest keeps the caller's
  // spelling, so flags 7 on "c:\doc\a.txt" give "DOC#a.txt".
  CopyUpper(folder, text.substr(0, folder_len));
  const std::string_view wanted(folder, folder_len);

  for (const SAliasFile& item : *items_) {
    // Compared as GetPath gives it without a trailing "\".
    std::string_view stored = Terminated(item.path, sizeof(item.path));
    if (!stored.empty() && stored.back() == '\\') stored.remove_suffix(1);
    if (stored != wanted) continue;
    std::string result(Terminated(item.name, sizeof(item.name)));
    if ((flags & kAliasAddEnd) != 0) result += end_simv_;
    if ((flags & kAliasAddRest) != 0) result += text.substr(rest_start);
    return WriteResult(out, result);
  }
  return 0;
}

int TAlias::FullPathToAlias(char* out, const char* path, int len) const {
  if (NegativeLength(out, len)) return 0;
  return GetFullAlias(out, path, Packed(len, kAliasFilePath | kAliasAddEnd));
}

int TAlias::PathToAlias(char* out, const char* path, int len) const {
  if (NegativeLength(out, len)) return 0;
  return GetFullAlias(out, path, Packed(len, kAliasAddEnd));
}

int TAlias::FullPathToAliasName(char* out, const char* path, int len) const {
  if (NegativeLength(out, len)) return 0;
  return GetFullAlias(out, path, Packed(len, kAliasFilePath | kAliasAddEnd | kAliasAddRest));
}

}  // namespace tef
