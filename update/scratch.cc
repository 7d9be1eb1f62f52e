/*
 * Creates, locks, readies and removes a drive's scratch folder for unpacking. LockScratch is the
 * shared core: PrepareScratch calls it with create set and then clears leftover files,
 * RemoveScratch calls it without create when it is not handed a held lock. Files inside are
 * created and removed relative to the lock's descriptor, so a name swapped after locking is not
 * followed.
 */
#include "update/scratch.h"

#include <cerrno>

#include "base/folder_utils.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_walk.h"
#include "platform/path.h"
#include "platform/volumes.h"

namespace tef {
namespace {

using LockResult = platform::FolderLock::Result;

// Each change under us means another copy acted between two of our steps;
// one that keeps changing the name for this long is as good as running.
constexpr int kLockAttempts = 5;

}  // namespace

// An empty root means the drive has no scratch root; the empty result then makes RemoveScratch
// return at once.
std::string ScratchFolder(char letter) {
  const std::string root = platform::CurrentVolumes().ScratchRoot(letter);
  return root.empty() ? std::string() : root + kScratchName;
}

LockResult LockScratch(const std::string& folder, bool create, platform::FolderLock* lock) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // EEXIST is accepted because a leftover or a running copy's folder may already be there; Take
    // then decides whether it is usable.
    if (create && !platform::CreatePrivateFolder(folder) && platform::LastError() != EEXIST) {
      OutSystemError(folder);
    }
    const LockResult result = platform::FolderLock::Take(folder, lock);
    if (result == LockResult::kFailed) OutSystemError(folder);
    // kMoved, or kAbsent after creating, means the name changed between our steps, so the loop
    // tries again; after five such tries the folder counts as busy.
    if (result == LockResult::kMoved || (create && result == LockResult::kAbsent)) continue;
    return result;
  }
  return LockResult::kBusy;
}

// Any result other than kBusy and kNotAFolder gets the text for a folder that is not private.
void ShowScratchRefusal(const std::string& folder, LockResult why) {
  if (why == LockResult::kBusy) {
    OutErr("Обновление уже выполняется другой копией программы (папка "_w + folder +
               " занята). #Дождитесь её завершения и повторите обновление."_w,
           0);
  } else if (why == LockResult::kNotAFolder) {
    OutErr("Файл "_w + folder +
               " уже существует, но это не папка. #Удалите его и повторите обновление."_w,
           0);
  } else {
    OutErr("Папка "_w + folder +
               " уже существует, но принадлежит другому пользователю или открыта для записи "
               "другим. #Удалите её и повторите обновление."_w,
           0);
  }
}

void RemoveScratch(char letter, platform::FolderLock held) {
  const std::string folder = ScratchFolder(letter);
  if (folder.empty()) return;
  // Without a held lock the folder is taken only when it is ours and free; kBusy, kAbsent or a
  // refusal leaves it untouched.
  if (!held.held() && LockScratch(folder, false, &held) != LockResult::kLocked) return;
  platform::Folder scratch;
  if (!scratch.Adopt(held.fd())) return;
  DeleteFolderContents(scratch);
  // The name goes only while it is still the folder just emptied: one
  // renamed away leaves whatever now has the name alone.
  std::string host;
  std::string name;
  platform::Folder root;
  // When the program path has no host path or its parent cannot be opened, the emptied folder
  // stays under its name.
  if (platform::ToHostPath(folder, &host) && root.OpenParentOf(host, &name)) {
    platform::RemoveChildFolder(root, name.c_str(), scratch);
  }
}

LockResult PrepareScratch(const std::string& folder, platform::FolderLock* lock) {
  const LockResult result = LockScratch(folder, true, lock);
  if (result != LockResult::kLocked) {
    ShowScratchRefusal(folder, result);
    return result;
  }
  // Both names are removed relative to the locked folder's descriptor; ENOENT is expected, since a
  // new folder holds neither file.
  for (const char* file : {kPackFileName, kArchiveName}) {
    if (!platform::CurrentFileSystem().Remove(lock->fd(), file) && platform::LastError() != ENOENT) {
      OutSystemError(folder + "\\" + file);
    }
  }
  return result;
}

platform::OsFile CreateScratchFile(const platform::FolderLock& lock, const std::string& folder,
                                   const char* name) {
  // 0600 gives read and write to the owner only.
  platform::OsFile file = platform::OsFile::CreateAt(lock.fd(), name, 0600);
  if (!file.valid()) OutSystemError(folder + "\\" + name);
  return file;
}

}  // namespace tef
