// The scratch folder of a drive: its scratch root (platform/volumes.h)
// followed by kScratchName, where unpacking puts the pack file and the
// update archive.
//
// Only a folder this process's user owns, reached without a symbolic link
// and writable by nobody else, counts as ours: a scratch root such as /tmp
// lets anyone create the name first. A folder that is not ours is never
// entered, used or removed.
#ifndef TEF_DRIVER_SCRATCH_H_
#define TEF_DRIVER_SCRATCH_H_

#include <string>

namespace tef {

inline constexpr char kScratchName[] = "~tefpack.tmp";

// The scratch folder's program path (no closing "\"); empty when the drive
// has no scratch root.
std::string ScratchFolder(char letter);

enum class ScratchState { kAbsent, kOurs, kForeign };

// What is at the program path folder. A name that cannot be resolved on the
// host counts as absent.
ScratchState InspectScratch(const std::string& folder);

// Deletes the drive's scratch folder with everything in it (DeleteFolder)
// when it is ours; nothing happens when it is absent or not ours. Never
// follows a symbolic link out of the folder.
void RemoveScratch(char letter);

// Makes folder ready to receive the files named: creates it with owner-only
// permissions (its parent must exist) or, when it is ours already, deletes
// those of the files that are present. Returns false after showing an error
// when the folder is not ours; a system failure raises (OutSystemError).
bool PrepareScratch(const std::string& folder, const std::string& pack_file,
                    const std::string& archive_file);

}  // namespace tef

#endif  // TEF_DRIVER_SCRATCH_H_
