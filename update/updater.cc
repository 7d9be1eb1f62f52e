#include "update/updater.h"

#include <stdexcept>
#include <utility>

#include "messages/creat_msg.h"
#include "messages/out.h"
#include "package/archive_digest.h"
#include "platform/cp1251.h"
#include "platform/installation_lock.h"
#include "recfile/wfile.h"
#include "update/apply_update.h"
#include "update/scratch.h"
#include "update/tee_view.h"

namespace tef {

Updater::Updater(std::string package_path) : package_path_(std::move(package_path)) {}

Updater::~Updater() {
  try {
    Finish();
  } catch (const ZError& error) {
    OutErr(error);
  }
}

bool Updater::Unpack(UpdateView& view) {
  TeeView shown(view, *recorder_);
  unpacked_ = UnpackPackage(package_path_, shown, &state_) == 0;
  return unpacked_;
}

bool Updater::CheckUnpacking(UpdateView& view) {
  TeeView shown(view, *recorder_);
  return tef::CheckUnpacking(package_path_, shown, &state_) == 0;
}

bool Updater::CheckFolder(const std::string& typed) {
  folder_busy_ = false;
  installation_lock_.Release();
  FolderRefusal refusal = FolderRefusal::kNoInstallation;
  checked_ = tef::CheckFolder(typed, &folders_, &version_, &refusal) == 0;
  already_updated_ = !checked_ && refusal == FolderRefusal::kAlreadyUpdated;
  if (!checked_) {
    // Named, not held: nothing will be done in it.
    if (already_updated_) folders_.tree.reset();
    if (!already_updated_ || already_updated_shown_) OutErr("", kMsgNoInstallation);
    return false;
  }
  // Held from here to the end of the run, whichever drive either copy
  // unpacked on.
  using Locked = platform::InstallationLock::Result;
  std::string place;
  const int root = folders_.tree->OpenFolder("");
  const Locked locked =
      root < 0 ? Locked::kFailed
               : platform::InstallationLock::Take(root, platform::kRootLockFolder,
                                                  &installation_lock_, &place);
  if (locked == Locked::kLocked) return true;
  const std::string install = folders_.install;
  checked_ = false;
  folders_ = InstallFolders();
  // The lock is root's own file, or a name in the installation folder.
  std::string shown;
  if (place.starts_with("/")) {
    Utf8ToCp1251(place, &shown);
  } else {
    shown = install + (install.ends_with("\\") ? "" : "\\") + place;
  }
  if (locked == Locked::kFailed) OutSystemError(root < 0 ? install : shown);
  if (locked == Locked::kUntrusted) {
    SetError("Блокировку установки "_w + install + " взять нельзя: "_w + shown +
                 " принадлежит другому пользователю или доступен другим. #Обновление не "
                 "выполнено."_w,
             kNoLookupMessage);
  }
  folder_busy_ = true;
  OutErr("Обновление этой установки уже выполняется другой копией программы (папка "_w + install +
             "). #Дождитесь её завершения и повторите обновление."_w,
         0);
  return false;
}

void Updater::Apply(UpdateView& view) {
  if (!unpacked_ || !checked_) throw std::logic_error("Updater::Apply before Unpack and CheckFolder");
  TeeView shown(view, *recorder_);
  shown.FolderAccepted(folders_.install, version_, folders_.selector);
  shown.ApplyStarted(version_);
  // The view's end comes before message 1600 and also when the update
  // raises, so a wait window never outlives the update.
  try {
    // Read back whole before anything is installed: bytes changed on the
    // scratch drive since they were decoded stop the update here.
    if (!ArchiveMatches(state_.archive.fd(), state_.archive_digest, state_.archive_file)) {
      SetError("Архив обновления "_w + state_.archive_file +
                   " изменён после распаковки: его содержимое не совпадает с распакованным из "
                   "пакета. #Обновление не выполнено, установка не изменена."_w,
               kNoLookupMessage);
    }
    WFile archive(state_.archive_file, platform::OsFile::Duplicate(state_.archive.fd()));
    ApplyUpdate(archive, folders_, shown);
  } catch (...) {
    shown.ApplyEnded(false);
    throw;
  }
  shown.ApplyEnded(true);
  updated_ = true;
  OutWar("", kMsgUpdated);
}

void Updater::Finish() {
  if (!state_.scratch_created) return;
  state_.scratch_created = false;
  RemoveScratch(state_.scratch_letter, std::move(state_.scratch_lock));
}

}  // namespace tef
