// Folder and file-list utilities: removing a folder tree, listing the files
// and folders of a tree or of one folder, checking a file name for forbidden
// characters, joining a folder and a name into a bounded buffer, clearing the
// read-only attribute, and composing log and numbered file names.
//
// All texts are Windows-1251 program path texts (platform/path.h). Folder
// arguments that "end in \" are used as prefixes: entry paths are the folder
// text followed by the entry's name. Lists are owned by the caller; a null
// list is left alone and counts nothing. The walks never report to the user:
// a folder that cannot be listed simply contributes nothing.
//
// What the walks see is what the folder listing shows (platform/find.h): no
// "." or "..", no sockets, devices or fifos, no folder on which another
// filesystem is mounted, and no name that cannot be a program text. A
// symbolic link that leads to a regular file is a file; any other link is an
// entry without the folder attribute, so no walk ever descends through a
// link.
#ifndef TEF_BASE_FOLDER_UTILS_H_
#define TEF_BASE_FOLDER_UTILS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/folder_walk.h"

namespace tef {

// Removes folder (with or without a closing "\") and everything below it:
// first every file, then every folder, deepest first, the given folder last.
// Nothing is changed before a deletion, so a read-only file stays, and so do
// the folders above it. Returns the number of entries that could not be
// removed: 0 when the whole tree is gone.
//
// Safety: a symbolic link inside the tree is removed as a link; nothing it
// leads to is entered or touched. When folder itself is not a folder (a
// link, a file, a drive root, missing) nothing is touched and the result
// is 1. Hidden entries (names beginning with ".") are removed like any
// other. An empty text names no folder: the result is 1.
// The folders are walked and their entries removed relative to the
// descriptors of the folders opened on the way, so a folder renamed or
// replaced by a link during the removal never redirects it, and depth is
// no limit; the given folder's own name goes only while it still names the
// folder emptied.
int DeleteFolder(const std::string& folder);

// Removes everything inside the open folder, as DeleteFolder removes a
// tree, relative to descriptors; the folder itself stays. Returns the
// number of entries that could not be removed.
int DeleteFolderContents(const platform::Folder& folder);

// Adds folder (ending in "\") and then every folder below it, each followed
// by its own subfolders (pre-order), every path ending in "\". Hidden folders
// are not listed and not entered.
void GetDirList(const std::string& folder, std::vector<std::string>* list);

// Adds the path (folder + name) of every file matching mask in folder
// (ending in "\") and in every folder GetDirList lists below it, folder by
// folder in that order. Read-only files are listed; hidden ones are not. A
// symbolic link that leads to no regular file is listed as well (the entry
// itself is a name in the folder; removing it removes the link). With
// append false the list is cleared first. Returns the number added.
int GetFileList(const std::string& folder, const std::string& mask, std::vector<std::string>* list,
                bool append);

// Replaces list by the names (not paths) of the visible subfolders of
// folder (ending in "\") whose names match mask. Returns their number.
int flGetListDir(const std::string& folder, const std::string& mask,
                 std::vector<std::string>* list);

// Replaces list by the upper-cased names of the files of folder (ending in
// "\") that match mask, hidden ones included; folders and links that lead
// to no regular file are left out. Returns their number.
int flGetListFile(const std::string& folder, const std::string& mask,
                  std::vector<std::string>* list);

// The status code flCheckNameFile hands back for a forbidden character: an
// own code for library message 103.
inline constexpr std::uint32_t kForbiddenCharCode = 0xE4000067;

// Whether the name part of name holds a forbidden character. The name part
// is what follows the current folder (upper-cased) in name, else what
// follows folder in name, one separator after either skipped; a folder text
// counts as found only where it ends in a separator or one follows it, so
// "C:\WORK" is not found in "C:\WORKS\A". When neither is found, the first
// length-of-folder + 1 characters are dropped. An extension (from the last
// dot of the last name) is not checked.
//
// The forbidden set is a fixed sequence of 31 characters, used from its
// character number start (0-based) to its end, so a larger start allows its
// leading characters; the underscore stands at 0, 6 and 7 and stays
// forbidden up to start 7. At the first forbidden character: with error_out,
// kForbiddenCharCode is stored there and nothing is shown; without, error
// message 103 is shown with the name part and the character. A null name
// holds nothing forbidden; a null folder counts as empty.
bool flCheckNameFile(const char* name, const char* folder, int start,
                     std::uint32_t* error_out = nullptr);

// As flCheckNameFile with its own set of 25 characters (no underscore
// repeats, no Ukrainian letters); the finding is shown as error message 714
// with the name part and the character as its two values.
bool CheckNameFile(const std::string& name, const std::string& folder, int start);

// The status code of a path that would not fit its buffer: an own code for
// library message 2.
inline constexpr std::uint32_t kPathTooLongCode = 0xE4000002;

// Copies text (up to its terminator) into buffer at position and terminates
// it; returns position + length of text. buffer_size is the size of the
// whole buffer; 0 (or less) stands for a path buffer of kPathBufferSize
// (base/sd_path.h), so no call writes past a path buffer. When position +
// length + 1 exceeds it, nothing is written and
// TZExcept(kPathTooLongCode, "(MaxLenNamePath)") is raised. A null buffer or
// a negative position writes nothing and gives 0; a null text counts as
// empty.
int flMergeDirName(char* buffer, int position, const char* text, int buffer_size);

// Makes the file writable: true when it is not read-only, or when clearing
// the read-only attribute succeeded; false for a path that does not exist.
// A null path counts as empty, and an empty path names nothing.
bool ClearReadOnly(const char* path);
bool ClearReadOnly(const std::string& path);

// The first of base + "." + extension, base + "_1." + extension,
// base + "_2." + extension, ... that names no existing file or folder.
std::string CreatUnikalNameLog(const std::string& base, const std::string& extension);

// The log file name for name in the folder of the alias "LOG": the file name
// of GetRealName(name) with the dot before its extension turned into "_",
// then "_" + suffix when suffix is not empty, then ".Log" (or the first free
// numbered variant when unique, see CreatUnikalNameLog); the whole resolved
// once more by GetRealName (base/real_name.h). Raises what GetRealName and
// GetAliasPath raise. A null out is left alone.
void CreatNameLog(const std::string& name, std::string* out, const std::string& suffix,
                  bool unique);

// out = base + "#" + number in decimal, then "_" + suffix when suffix is not
// empty, then extension_b when choose is set, else extension_a (extensions
// carry their own dot). A null out is left alone.
void CreatNameFile(const std::string& base, int number, const std::string& suffix,
                   const std::string& extension_a, const std::string& extension_b, std::string* out,
                   bool choose);

}  // namespace tef

#endif  // TEF_BASE_FOLDER_UTILS_H_
