// Program path texts and the host paths they name.
//
// A program path is Windows-1251 text such as "C:\Folder\name.ext" (at most
// kMaxPath characters). "X:\" is the host folder of drive X (platform/
// drives.h); "\" and "/" both separate names; "." and ".." are followed
// lexically and never lead above the drive's root. A text without a drive
// is relative to the current folder, "\name" to the current folder's drive
// root, and "X:name" to the current folder when that lies on drive X (else
// to X's root). Network names ("\\server\share") are not supported.
//
// Each name is found case-insensitively: the exact spelling first, then the
// first entry of the folder whose name equals it under the program's case
// rule. A name that does not exist keeps the spelling given, so new files
// and folders are created as the program spells them. A text ending in a
// separator keeps a trailing "/" on the host, so only a folder satisfies it.
//
// Host paths are UTF-8. Functions that fail return false (or an empty text)
// and leave the reason in the last error (platform/error.h):
//   ENAMETOOLONG  a text over kMaxPath characters, or a name over the host's
//                 limit
//   EINVAL        a NUL byte, a name that is not a valid program name
//                 (platform/names.h), a network name
//   ENOENT        a drive letter without a drive, a host path on no drive
//   EILSEQ        a host path with a name that cannot be shown as program text
#ifndef TEF_PLATFORM_PATH_H_
#define TEF_PLATFORM_PATH_H_

#include <string>
#include <string_view>

#include "platform/names.h"

namespace tef::platform {

bool ToHostPath(std::string_view program_path, std::string* host_path);

// The program path of an absolute host path, through the drive that holds
// it (DriveTable::DriveOfHostPath). No closing "\" except for a drive root
// ("C:\").
bool ToProgramPath(std::string_view host_path, std::string* program_path);
// As ToProgramPath, through the given drive letter only (ENOENT when its
// root does not hold the path).
bool ToProgramPathOn(char letter, std::string_view host_path, std::string* program_path);

// Where a person types a folder, a host path beginning with "/" is accepted
// as well: it becomes the program path of that folder. Any other text is
// returned unchanged.
bool TypedPathToProgram(std::string_view typed, std::string* program_path);

// The current folder as a program path ("C:\Work", "C:\"); empty when it
// lies on no drive (relative texts still resolve against it).
std::string GetCurrentFolder();
// Makes an existing folder current, for the program and the process alike.
bool SetCurrentFolder(std::string_view program_path);
// The current folder on the host; at start the process's working folder.
std::string CurrentHostFolder();
// Makes an existing host folder current, whether or not it lies on a drive
// (so a folder saved with CurrentHostFolder can always be restored).
bool SetCurrentHostFolder(std::string_view host_folder);

// The host path a link of /proc leads to (/proc/self/exe: the running
// program's own file); empty when it cannot tell.
std::string LinkTarget(const std::string& proc_link);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_PATH_H_
