// Path helpers over caller buffers, and their string twins.
//
// Buffer versions: out is a caller buffer of at least kPathBufferSize
// characters; length arguments follow path texts (0 = up to the terminating
// zero, see base/sd_path.h); each returns a character count. A null out or
// path writes nothing and returns 0 (flFindDir raises instead). Texts longer
// than kMaxPath, and paths the element record cannot describe, are refused:
// nothing written, 0 returned. A result that would exceed kMaxPath characters
// is refused the same way, so out is never written past kPathBufferSize.
//
// String twins run the buffer version over the string's characters and
// return exactly the characters it produced ("" for a result of 0).
//
// The file-system helpers take program path texts (platform/path.h).
#ifndef TEF_BASE_FL_PATH_H_
#define TEF_BASE_FL_PATH_H_

#include <string>
#include <string_view>

namespace tef {

// The four element extractors copy the element into out with a terminating
// zero and return its length. An empty element, or a null out, writes
// nothing and still returns the length.

// The extension without the dot.
int flGetFileExt(char* out, const char* path, int len = 0);
// Name, dot and extension.
int flGetFileName(char* out, const char* path, int len = 0);
// Drive, colon and directory: ends in "\" when a directory is present.
int flGetPathDir(char* out, const char* path, int len = 0);
// The name without dot and extension.
int flNameFile(char* out, const char* path, int len = 0);

// path with its extension replaced by ext ("." put in front unless ext starts
// with one), zero-terminated. An empty ext removes the extension and its dot.
// An empty path gives 0 and writes nothing.
int flReplaceFileExt(char* out, const char* path, const char* ext, int ext_len = 0,
                     int path_len = 0);

// dir with one "\" appended unless it ends in one; zero-terminated. An empty
// dir gives "" and 0. out may be dir itself.
int flAddSlashDir(char* out, const char* dir, int len = 0);
// dir with one trailing "\" removed if present; zero-terminated. An empty dir
// gives "" and 0. out may be dir itself.
int flSubSlashDir(char* out, const char* dir, int len = 0);

// The current folder as an upper-case program text, without a terminating
// zero (use the returned length). 0 when the current folder cannot be read
// or is longer than kMaxPath.
int flCurrDir(char* out);

// Looks for the relative folder name (it may hold several components) in the
// current folder, then in each folder above it, the drive's root last. Found:
// out holds that folder ending in "\", zero-terminated, and its length is
// returned. Not found: out is "" and 0 is returned. A folder whose text would
// exceed kMaxPath is not tried. A null name gives the current folder ending
// in "\".
// Raises TZExcept(kOwnCodeBase + 1, "") for a null out, and
// TZExcept(system error code, "(GetCurrentDir)") when the current folder
// cannot be read or its text (with the "\") exceeds kMaxPath.
int flFindDir(char* out, const char* name);

// Whether the path exists and is a folder / exists and is not a folder. A
// failed query (missing, inaccessible, null path) counts as absent.
bool flDirExists(const char* path);
bool flFileExists(const char* path);

std::string flGetFileExt(std::string_view path);
std::string flGetFileName(std::string_view path);
std::string flGetPathDir(std::string_view path);
std::string flNameFile(std::string_view path);
std::string flReplaceFileExt(std::string_view path, std::string_view ext);
std::string flCurrDir();
bool flDirExists(std::string_view path);
bool flFileExists(std::string_view path);
std::string flAddSlashDir(std::string_view dir);
std::string AddSlashDir(std::string_view dir);
std::string flSubSlashDir(std::string_view dir);

}  // namespace tef

#endif  // TEF_BASE_FL_PATH_H_
