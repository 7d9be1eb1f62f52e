#include "update/updater.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "recfile/wfile.h"
#include "update/apply_update.h"
#include "update/config_record.h"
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

bool Updater::CheckFolder(const std::string& typed, const platform::FileId* expected) {
  folder_busy_ = false;
  FolderVerdict verdict;
  folder_unsafe_ = false;
  checked_ = tef::CheckFolder(typed, &folders_, &version_, &verdict, expected) == 0;
  already_updated_ = !checked_ && verdict.refusal == FolderRefusal::kAlreadyUpdated;
  if (!checked_) {
    // Named, not held: nothing will be done in it.
    if (already_updated_) folders_.tree.reset();
    folder_unsafe_ = verdict.refusal == FolderRefusal::kUnsafe;
    if (folder_unsafe_) {
      OutErr(verdict.reason, 0);
    } else if (!already_updated_ || already_updated_shown_) {
      OutErr("", kMsgNoInstallation);
    }
    return false;
  }
  // Held from here to the end of the run, whichever drive either copy
  // unpacked on.
  if (!folders_.tree->Lock()) {
    const std::string install = folders_.install;
    if (platform::LastError() != EWOULDBLOCK) OutSystemError(install);
    checked_ = false;
    folder_busy_ = true;
    folders_ = InstallFolders();
    OutErr("Обновление этой установки уже выполняется другой копией программы (папка "_w +
               install + "). #Дождитесь её завершения и повторите обновление."_w,
           0);
  }
  return checked_;
}

void Updater::CheckWritable() {
  if (!checked_) throw std::logic_error("Updater::CheckWritable before CheckFolder");
  const ActAsTreeOwner as(*folders_.tree);
  CheckRecordTargets(*folders_.tree);
}

bool Updater::interrupted_before() const {
  return checked_ && (GetCfgWord(kCfgFlags0) & kCfgUpdating) != 0;
}

void Updater::Apply(UpdateView& view) {
  if (!unpacked_ || !checked_) throw std::logic_error("Updater::Apply before Unpack and CheckFolder");
  TeeView heard(*recorder_, marked_);
  TeeView shown(view, heard);
  shown.FolderAccepted(folders_.install, version_, folders_.selector);
  shown.ApplyStarted(version_);
  // The view's end comes before message 1600 and also when the update
  // raises, so a wait window never outlives the update.
  try {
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
