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

#include "platform/folder_lock.h"

namespace tef {

inline constexpr char kScratchName[] = "~tefpack.tmp";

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

// Deletes the drive's scratch folder with everything in it (DeleteFolder)
// when it is ours and either held is its lock or its lock is free (it is
// then taken for the deletion); the lock goes once the folder has. Nothing
// happens when the folder is absent, not ours, or a running copy's. Never
// follows a symbolic link out of the folder.
void RemoveScratch(char letter, platform::FolderLock held);

// Makes folder ready to receive the files named: creates it with owner-only
// permissions (its parent must exist) or, when a leftover of ours is there,
// deletes those of the files that are present; *lock holds the folder's
// lock after. Returns kLocked then; any other result (kBusy, kNotAFolder,
// kNotPrivate) after showing the refusal, when the folder is not ours or a
// running copy's. A system failure raises (OutSystemError).
platform::FolderLock::Result PrepareScratch(const std::string& folder, const std::string& pack_file,
                                            const std::string& archive_file,
                                            platform::FolderLock* lock);

}  // namespace tef

#endif  // TEF_UPDATE_SCRATCH_H_
