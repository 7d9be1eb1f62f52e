/*
 * Finds, checks, creates and removes the scratch folder of a drive. InspectScratch sorts a path
 * into absent, ours or foreign from an lstat of its host path. RemoveScratch and PrepareScratch
 * act only on a folder it calls ours, and PrepareScratch creates an absent folder with mode 0700.
 */
#include "driver/scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/folder_utils.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/volumes.h"

namespace tef {

std::string ScratchFolder(char letter) {
  const std::string root = platform::CurrentVolumes().ScratchRoot(letter);
  return root.empty() ? std::string() : root + kScratchName;
}

ScratchState InspectScratch(const std::string& folder) {
  std::string host;
  if (!platform::ToHostPath(folder, &host)) return ScratchState::kAbsent;
  struct stat st;
  // lstat does not follow a symbolic link, so a link at the name is not a directory and counts as
  // foreign; a stat failure other than ENOENT counts as foreign too.
  if (::lstat(host.c_str(), &st) != 0) {
    return errno == ENOENT ? ScratchState::kAbsent : ScratchState::kForeign;
  }
  const bool ours =
      S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  return ours ? ScratchState::kOurs : ScratchState::kForeign;
}

void RemoveScratch(char letter) {
  const std::string folder = ScratchFolder(letter);
  if (folder.empty() || InspectScratch(folder) != ScratchState::kOurs) return;
  DeleteFolder(folder);
}

bool PrepareScratch(const std::string& folder, const std::string& pack_file,
                    const std::string& archive_file) {
  switch (InspectScratch(folder)) {
    case ScratchState::kForeign:
      OutErr("Папка "_w + folder +
                 " уже существует, но принадлежит другому пользователю или открыта для записи "
                 "другим. #Удалите её и повторите обновление."_w,
             0);
      return false;
    case ScratchState::kOurs:
      // Only files already present under these two names are deleted; other contents of the folder
      // stay.
      for (const std::string* file : {&pack_file, &archive_file}) {
        if (platform::FileExists(*file) && !platform::DeleteFile(*file)) OutSystemError(*file);
      }
      return true;
    case ScratchState::kAbsent:
      break;
  }
  std::string host;
  // OutSystemError raises, so mkdir is never called with an unresolved path.
  if (!platform::ToHostPath(folder, &host)) OutSystemError(folder);
  // The umask may only narrow 0700; the explicit chmod makes it exact.
  if (::mkdir(host.c_str(), 0700) != 0 || ::chmod(host.c_str(), 0700) != 0) {
    OutSystemError(folder);
  }
  return true;
}

}  // namespace tef
