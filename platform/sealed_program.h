// A program started from the very bytes that were checked: they are held
// in a file in memory (OsFile::CreateSealableInMemory), sealed so that
// nobody — the process that wrote them included — can change, grow or
// shrink them any more, and the process then becomes that file
// (fexecve). What changes the file the bytes came from afterwards changes
// nothing that runs.
#ifndef TEF_PLATFORM_SEALED_PROGRAM_H_
#define TEF_PLATFORM_SEALED_PROGRAM_H_

#include <string>
#include <vector>

#include "platform/file.h"

namespace tef::platform {

// Seals file against writes, shrinking, growing and any later change of
// its seals. False, with the last error set, when it cannot be (a file not
// made sealable).
bool SealForGood(const OsFile& file);

// Replaces this process by the program in file, with arguments as its
// argv (the first its name) and this process's environment. Returns only
// on failure, with the last error set.
void ExecuteSealed(const OsFile& file, const std::vector<std::string>& arguments);

}  // namespace tef::platform

#endif  // TEF_PLATFORM_SEALED_PROGRAM_H_
