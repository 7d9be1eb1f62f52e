/*
 * Path helpers in two forms: buffer versions parse the path once with fstParserPath and either
 * copy an element or build a result bounded by kMaxPath into out, returning its length; string
 * versions run them on a stack buffer through Twin and AsArg. flFindDir looks for name under the
 * current folder and then under each of its ancestors. Existence tests read file attributes and
 * tell folders from files by the directory bit.
 */
#include "base/fl_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/sd_path.h"
#include "messages/errors.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/path.h"

namespace tef {

namespace {

// Copies the element [offset, offset + length) of path into out with a
// terminator, unless it is empty or out is null; returns length.
int CopyElement(char* out, const char* path, int offset, int length) {
  // An empty element writes nothing, not even a terminator, so out keeps its old contents.
  if (out != nullptr && length > 0) {
    std::memcpy(out, path + offset, length);
    out[length] = '\0';
  }
  return length;
}

// A string's characters as a buffer-version argument: never a null pointer,
// and an explicit length (saturated at "too long") unless empty.
struct Arg {
  const char* text;
  int len;
};

Arg AsArg(std::string_view text) {
  if (text.empty()) return {"", 0};
  // Capping at kMaxPath + 1 keeps the length an int yet still over kMaxPath, so a limit check on
  // it still fails.
  return {text.data(), static_cast<int>(std::min<std::size_t>(text.size(), kMaxPath + 1))};
}

using BufferHelper = int (*)(char* out, const char* text, int len);

std::string Twin(BufferHelper helper, std::string_view text) {
  char out[kPathBufferSize];
  const Arg arg = AsArg(text);
  // The helper's count is the string's length, so a 0 result gives an empty string without reading
  // out.
  return std::string(out, helper(out, arg.text, arg.len));
}

}  // namespace

int flGetFileExt(char* out, const char* path, int len) {
  const SD_Path sd = fstParserPath(path, len);
  // RlnExt is raw: under the error flag it holds the error number.
  return sd.RIsErr() ? 0 : CopyElement(out, path, sd.RofExt(), sd.RlnExt());
}

int flGetFileName(char* out, const char* path, int len) {
  const SD_Path sd = fstParserPath(path, len);
  return CopyElement(out, path, sd.RofName(), sd.RlnNmEx());
}

int flGetPathDir(char* out, const char* path, int len) {
  const SD_Path sd = fstParserPath(path, len);
  return CopyElement(out, path, 0, sd.RlnDrvDir());
}

int flNameFile(char* out, const char* path, int len) {
  const SD_Path sd = fstParserPath(path, len);
  return CopyElement(out, path, sd.RofName(), sd.RlnName());
}

int flReplaceFileExt(char* out, const char* path, const char* ext, int ext_len, int path_len) {
  if (out == nullptr) return 0;
  const SD_Path sd = fstParserPath(path, path_len);
  int kept = sd.RofExt();
  if (kept == 0) return 0;
  // With a dot present the kept part ends before it, so the new extension always gets exactly one
  // dot, inserted when ext lacks one; an empty ext drops the dot.
  if (sd.RIsPoint()) --kept;
  const int ext_chars = PathTextLen(ext, ext_len);
  const bool add_dot = ext_chars > 0 && ext[0] != '.';
  const int total = kept + add_dot + ext_chars;
  // Checked before any write: an overlong result leaves out untouched and gives 0.
  if (total > kMaxPath) return 0;
  std::memmove(out, path, kept);
  if (add_dot) out[kept] = '.';
  if (ext_chars > 0) std::memmove(out + kept + add_dot, ext, ext_chars);
  out[total] = '\0';
  return total;
}

int flAddSlashDir(char* out, const char* dir, int len) {
  if (out == nullptr || dir == nullptr) return 0;
  const int chars = PathTextLen(dir, len);
  // Only a backslash counts; e.g. "C:\dir" (6) becomes "C:\dir\" (7), and an empty dir stays
  // empty.
  const bool add = chars > 0 && dir[chars - 1] != '\\';
  const int total = chars + add;
  if (total > kMaxPath) return 0;
  std::memmove(out, dir, chars);
  if (add) out[chars] = '\\';
  out[total] = '\0';
  return total;
}

int flSubSlashDir(char* out, const char* dir, int len) {
  if (out == nullptr || dir == nullptr) return 0;
  const int chars = PathTextLen(dir, len);
  if (chars > kMaxPath) return 0;
  const int total = chars > 0 && dir[chars - 1] == '\\' ? chars - 1 : chars;
  std::memmove(out, dir, total);
  out[total] = '\0';
  return total;
}

int flCurrDir(char* out) {
  if (out == nullptr) return 0;
  const std::string folder = platform::GetCurrentFolder();
  // Checked before writing; the copy is upper-cased and not terminated, so callers use the
  // returned length.
  if (folder.size() > kMaxPath) return 0;
  std::transform(folder.begin(), folder.end(), out, [](char c) {
    return static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
  });
  return static_cast<int>(folder.size());
}

int flFindDir(char* out, const char* name) {
  // Unlike the other buffer helpers, a null out throws.
  if (out == nullptr) throw TZExcept(kOwnCodeBase + 1, "");
  const std::string current = platform::GetCurrentFolder();
  if (current.empty()) {
    const int code = platform::LastError();
    // An empty current folder throws with the platform's last error, or ENOENT when that is 0.
    throw TZExcept(static_cast<std::uint32_t>(code != 0 ? code : ENOENT), "(GetCurrentDir)");
  }
  // Invariant below: out[0, folder_len) is a folder text ending in "\".
  const Arg folder = AsArg(current);
  int folder_len = flAddSlashDir(out, folder.text, folder.len);
  // current is not empty, so 0 here means the folder with its backslash exceeds kMaxPath.
  if (folder_len == 0) throw TZExcept(static_cast<std::uint32_t>(ENAMETOOLONG), "(GetCurrentDir)");
  if (name == nullptr) return folder_len;

  const int name_len = PathTextLen(name, 0);
  // An empty name counts as ending in a separator, so the folder itself is tested and no backslash
  // is added.
  const bool ends_in_slash = name_len == 0 || name[name_len - 1] == '\\';
  for (;;) {
    // E.g. folder "C:\a\" (5) and name "x": candidate 6, result 7 with the added backslash; if
    // C:\a\x is not a folder, the cut below shortens the folder to "C:\" and tries C:\x.
    const int candidate = folder_len + name_len;
    const int result_len = ends_in_slash ? candidate : candidate + 1;
    if (result_len <= kMaxPath) {
      std::memcpy(out + folder_len, name, name_len);
      if (flDirExists(std::string_view(out, candidate))) {
        if (!ends_in_slash) out[candidate] = '\\';
        out[result_len] = '\0';
        return result_len;
      }
    }
    // Cut the last component, keeping the "\" before it.
    int cut = folder_len - 1;
    while (cut > 0 && out[cut - 1] != '\\') --cut;
    // The cut reaches 0 only after the root "C:\" has been tried; failure then leaves out empty
    // and gives 0.
    if (cut == 0) break;
    folder_len = cut;
  }
  out[0] = '\0';
  return 0;
}

bool flDirExists(const char* path) {
  return path != nullptr && flDirExists(std::string_view(path));
}

bool flFileExists(const char* path) {
  return path != nullptr && flFileExists(std::string_view(path));
}

bool flDirExists(std::string_view path) {
  const std::uint32_t attributes = platform::GetFileAttributes(path);
  // An unreadable entry counts as absent; the directory bit alone tells a folder from a file.
  return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrDirectory) != 0;
}

bool flFileExists(std::string_view path) {
  const std::uint32_t attributes = platform::GetFileAttributes(path);
  return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrDirectory) == 0;
}

std::string flGetFileExt(std::string_view path) { return Twin(flGetFileExt, path); }

std::string flGetFileName(std::string_view path) { return Twin(flGetFileName, path); }

std::string flGetPathDir(std::string_view path) { return Twin(flGetPathDir, path); }

std::string flNameFile(std::string_view path) { return Twin(flNameFile, path); }

std::string flReplaceFileExt(std::string_view path, std::string_view ext) {
  char out[kPathBufferSize];
  const Arg path_arg = AsArg(path);
  const Arg ext_arg = AsArg(ext);
  return std::string(out,
                     flReplaceFileExt(out, path_arg.text, ext_arg.text, ext_arg.len, path_arg.len));
}

std::string flCurrDir() {
  char out[kPathBufferSize];
  return std::string(out, flCurrDir(out));
}

std::string flAddSlashDir(std::string_view dir) { return Twin(flAddSlashDir, dir); }

std::string AddSlashDir(std::string_view dir) { return flAddSlashDir(dir); }

std::string flSubSlashDir(std::string_view dir) { return Twin(flSubSlashDir, dir); }

}  // namespace tef
