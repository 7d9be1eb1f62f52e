// The name helpers of base/folder_utils.h: forbidden characters, bounded
// joining, the read-only attribute, and log and numbered file names.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "base/built_text.h"
#include "base/fl_path.h"
#include "base/folder_utils.h"
#include "base/fst.h"
#include "base/int_text.h"
#include "base/real_name.h"
#include "base/sd_path.h"
#include "messages/bs_msg_tables.h"
#include "messages/errors.h"
#include "messages/lang.h"
#include "messages/out.h"
#include "messages/presenter.h"
#include "platform/cp1251.h"
#include "platform/file.h"

namespace tef {
namespace {

// The forbidden sets, in the order that gives start its meaning.
constexpr std::string_view kFlForbidden = "_.?#\\,__їЇєЄ:;~@$%^&*=+{}[]<>/\""_w;
constexpr std::string_view kForbidden = "_.?#\\,:;~@$%^&*=+{}[]<>/\""_w;
static_assert(kFlForbidden.size() == 31 && kForbidden.size() == 25);

// Library message 103 of the built-in error table ("Имя файла $ содержит
// запрещенный символ "$"", kForbiddenCharCode) and the program's message
// 714, both filled with the name part and the character.
constexpr int kForbiddenCharMessage = 714;
// The language the finding is shown in.
constexpr TAGELangType kForbiddenCharLanguage = TAGELangType::kRussian;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the name part of name begins after folder text, or npos when the
// text does not occur in name as a folder (ending in a separator or followed
// by one). A separator after the text is skipped.
std::size_t AfterFolder(std::string_view name, std::string_view folder) {
  for (std::size_t at = name.find(folder); at != std::string_view::npos;
       at = name.find(folder, at + 1)) {
    const std::size_t end = at + folder.size();
    if (end < name.size() && IsSeparator(name[end])) return end + 1;
    if (folder.empty() || IsSeparator(folder.back())) return end;
  }
  return std::string_view::npos;
}

// The part of name that is checked: relative to the current folder, else to
// folder, without the extension of its last name.
std::string_view NamePart(std::string_view name, std::string_view folder) {
  const std::string current = flCurrDir();
  std::size_t begin = current.empty() ? std::string_view::npos : AfterFolder(name, current);
  if (begin == std::string_view::npos) begin = AfterFolder(name, folder);
  if (begin == std::string_view::npos) begin = std::min(folder.size() + 1, name.size());
  std::string_view part = name.substr(begin);
  const std::size_t dot = part.rfind('.');
  if (dot != std::string_view::npos && part.find_first_of("\\/", dot) == std::string_view::npos) {
    part = part.substr(0, dot);
  }
  return part;
}

// The first character of part found in set from its character number start
// on; 0 when there is none (the terminator is never forbidden).
char FirstForbidden(std::string_view part, std::string_view set, int start) {
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= set.size()) return 0;
  set.remove_prefix(start);
  for (char c : part) {
    if (c != 0 && set.find(c) != std::string_view::npos) return c;
  }
  return 0;
}

// Shows library message 103 of the built-in error table as aOutErr does:
// the template's places take the name part and the character, given as one
// "$"-separated value text.
void ShowForbiddenCharLibraryMessage(std::string_view part, char c) {
  std::string values(part);
  values += kBuiltPlaceholder;
  values += c;
  const S_MsgKod code = kForbiddenCharCode;
  const BuiltMessage message{
      WindowTypeOf(code), kForbiddenCharLanguage,
      ComposeBuiltText(code, kForbiddenCharLanguage,
                       BsCodeTableText(MsgClass::kError, NumberOf(code)), values)};
  CurrentMessagePresenter().ShowBuilt(message);
}

bool Exists(const std::string& path) {
  return platform::GetFileAttributes(path) != platform::kInvalidAttributes;
}

}  // namespace

bool flCheckNameFile(const char* name, const char* folder, int start, std::uint32_t* error_out) {
  if (name == nullptr) return false;
  const std::string_view part = NamePart(name, folder != nullptr ? folder : "");
  const char c = FirstForbidden(part, kFlForbidden, start);
  if (c == 0) return false;
  if (error_out != nullptr) {
    *error_out = kForbiddenCharCode;
  } else {
    ShowForbiddenCharLibraryMessage(part, c);
  }
  return true;
}

bool CheckNameFile(const std::string& name, const std::string& folder, int start) {
  const std::string_view part = NamePart(name, folder);
  const char c = FirstForbidden(part, kForbidden, start);
  if (c == 0) return false;
  std::string values(part);
  values += '|';
  values += c;
  OutErr(values, kForbiddenCharMessage);
  return true;
}

int flMergeDirName(char* buffer, int position, const char* text, int buffer_size) {
  if (buffer == nullptr || position < 0) return 0;
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  const std::size_t size = buffer_size > 0 ? static_cast<std::size_t>(buffer_size)
                                           : static_cast<std::size_t>(kPathBufferSize);
  if (static_cast<std::size_t>(position) + length + 1 > size) {
    throw TZExcept(kPathTooLongCode, "(MaxLenNamePath)");
  }
  if (length != 0) std::memmove(buffer + position, text, length);
  buffer[position + length] = '\0';
  return position + static_cast<int>(length);
}

bool ClearReadOnly(const char* path) { return ClearReadOnly(std::string(path ? path : "")); }

bool ClearReadOnly(const std::string& path) {
  // An empty text would resolve to the current folder.
  if (path.empty()) return false;
  const std::uint32_t attributes = platform::GetFileAttributes(path);
  if (attributes == platform::kInvalidAttributes) return false;
  if ((attributes & platform::kAttrReadOnly) == 0) return true;
  return platform::SetFileAttributes(path, platform::kAttrArchive);
}

std::string CreatUnikalNameLog(const std::string& base, const std::string& extension) {
  std::string name = base + '.' + extension;
  for (int n = 1; Exists(name) && n < INT_MAX; ++n) {
    name = base + '_' + IntToAnsi(n) + '.' + extension;
  }
  return name;
}

void CreatNameLog(const std::string& name, std::string* out, const std::string& suffix,
                  bool unique) {
  if (out == nullptr) return;
  std::string file_name = flGetFileName(GetRealName(name));
  const std::size_t dot = file_name.rfind('.');
  if (dot != std::string::npos) file_name[dot] = '_';
  std::string log = GetAliasPath("LOG") + file_name;
  if (!suffix.empty()) log += '_' + suffix;
  log = unique ? CreatUnikalNameLog(log, "Log") : log + ".Log";
  *out = GetRealName(log);
}

void CreatNameFile(const std::string& base, int number, const std::string& suffix,
                   const std::string& extension_a, const std::string& extension_b, std::string* out,
                   bool choose) {
  if (out == nullptr) return;
  std::string name = base + '#' + IntToAnsi(number);
  if (!suffix.empty()) name += '_' + suffix;
  name += choose ? extension_b : extension_a;
  *out = std::move(name);
}

}  // namespace tef
