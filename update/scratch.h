// The scratch folder of a drive: its scratch root (platform/volumes.h)
// followed by kScratchName, where unpacking puts the pack file and the
// update archive.
//
// Only a private folder (platform/folder_lock.h) reached without a symbolic
// link counts as ours: a scratch root such as /tmp lets anyone create the
// name first. A folder that is not ours is never entered, used or removed.
//
// One run at a time: a running copy holds the lock of its scratch folder
// from the folder's creation until its removal at exit. A folder of ours
// whose lock is free is a leftover of a run that ended; one whose lock is
// held belongs to a running copy and is neither removed nor used.
#ifndef TEF_UPDATE_SCRATCH_H_
#define TEF_UPDATE_SCRATCH_H_

#include <string>

#include "platform/file.h"
#include "platform/folder_lock.h"

namespace tef {

inline constexpr char kScratchName[] = "~tefpack.tmp";
inline constexpr char kPackFileName[] = "pack";
inline constexpr char kArchiveName[] = "upg_291";

// The scratch folder's program path (no closing "\"); empty when the drive
// has no scratch root.
std::string ScratchFolder(char letter);

// Takes the lock of folder into *lock, first creating the folder when
// create is set and it is absent. A name that changes while we look (a
// copy creating or removing a leftover between our steps) is tried again a
// few times and then counts as busy. Returns kLocked, kBusy, kNotAFolder,
// kNotPrivate, or kAbsent (only without create); a system failure raises
// (OutSystemError).
platform::FolderLock::Result LockScratch(const std::string& folder, bool create,
                                         platform::FolderLock* lock);

// Shows why folder cannot be used: why is kBusy, kNotAFolder or
// kNotPrivate (LockScratch's refusals).
void ShowScratchRefusal(const std::string& folder, platform::FolderLock::Result why);

// Deletes a scratch folder of the drive with everything in it: the folder
// held locks when held is a lock, else the drive's scratch folder when it
// is ours and its lock is free (it is then taken for the deletion). The
// contents go relative to the folder's descriptor (DeleteFolderContents),
// never following a link; the folder's name goes only while it is still
// that folder, so one renamed away, or replaced at its name, redirects
// nothing. The lock goes once the folder has. Nothing happens when the
// folder is absent, not ours, or a running copy's.
void RemoveScratch(char letter, platform::FolderLock held);

// Makes folder ready to receive the pack file and the update archive:
// creates it with owner-only permissions (its parent must exist) or, when a
// leftover of ours is there, deletes those two files if present; *lock
// holds the folder's lock after. Returns kLocked then; any other result
// (kBusy, kNotAFolder, kNotPrivate) after showing the refusal, when the
// folder is not ours or a running copy's. A system failure raises
// (OutSystemError).
platform::FolderLock::Result PrepareScratch(const std::string& folder, platform::FolderLock* lock);

// Creates name in the folder lock holds, relative to its descriptor: a new
// file (never an existing name, never through a link), read and write,
// owner-only. folder is the folder's program path, for the error raised on
// failure (OutSystemError).
platform::OsFile CreateScratchFile(const platform::FolderLock& lock, const std::string& folder,
                                   const char* name);

}  // namespace tef

#endif  // TEF_UPDATE_SCRATCH_H_
