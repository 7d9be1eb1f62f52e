// The run of the update, step by step: the one sequence the windows take,
// the fault tests and the benchmarks repeat, and a run without windows
// follows.
//
//   Updater updater(package_path);
//   if (!updater.Unpack(view)) return;      // the failure has been shown
//   while (!updater.CheckFolder(typed)) ... // message 600 has been shown
//   updater.Apply(view);                    // message 1600 has been shown
//   updater.Finish();                       // the scratch folder goes
//
// Messages go through the installed presenter (messages/out.h); progress
// goes to the view of each step. Errors of the file layer, the record file
// and the codec are raised and not caught: the caller reports them
// (ErrorReportText, messages/error_text.h), and a run stopped that way
// leaves what the fault tests describe (update/apply_update.h): running the
// update again completes it.
#ifndef TEF_UPDATE_UPDATER_H_
#define TEF_UPDATE_UPDATER_H_

#include <string>

#include "platform/installation_lock.h"
#include "update/check_folder.h"
#include "update/unpack_package.h"
#include "update/update_view.h"

namespace tef {

// Shown with OutWar (text 1600) when the update is complete.
inline constexpr int kMsgUpdated = 600;

class Updater {
 public:
  // package_path: the update package, a host path (the program's own image).
  explicit Updater(std::string package_path);
  // Finish, when it has not run; an error object it raises is shown
  // (OutErr), as nothing is left to report it to.
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // A second view that hears every step as well (a run log); null for
  // none. Not owned: it must outlive the calls that follow.
  void SetRecorder(UpdateView* recorder) { recorder_ = recorder != nullptr ? recorder : &none_; }

  // The package's self-check, the disk choice and the unpacking into the
  // scratch folder (UnpackPackage). False after the failure is shown;
  // unpack_failure() then says why.
  bool Unpack(UpdateView& view);
  UnpackFailure unpack_failure() const { return state_.failure; }

  // What Unpack checks before it writes, writing, creating and removing
  // nothing (CheckUnpacking): for a run that only tells whether the update
  // would start. False after the failure is shown, as Unpack's;
  // unpack_failure() says why. Apply cannot follow it.
  bool CheckUnpacking(UpdateView& view);
  // The drive the unpacking uses or would use; 0 before one is chosen.
  char scratch_letter() const { return state_.scratch_letter; }

  // Checks the folder a person typed or chose (CheckFolder) and locks the
  // installation for the rest of the run (platform::InstallationLock), so
  // that two runs never update one installation at once, whatever drives
  // they unpacked on. False after showing message 600, or after saying that
  // another copy is updating the installation (folder_busy() then); the
  // next check may follow. A lock that cannot be taken for another reason
  // (root's lock folder or the lock file not its own, a system failure)
  // raises an error naming it.
  bool CheckFolder(const std::string& typed);
  bool folder_busy() const { return folder_busy_; }
  // Whether CheckFolder refused an installation that a finished update left
  // (FolderRefusal::kAlreadyUpdated); version() and folders().install then
  // name it, and no lock is held. It shows message 600 for it, as for any
  // folder without an installation to update, unless told not to: a caller
  // that reports it in words of its own (the command line) does.
  bool already_updated() const { return already_updated_; }
  void SetAlreadyUpdatedShown(bool shown) { already_updated_shown_ = shown; }
  // The edition and the folders of the installation last checked.
  const std::string& version() const { return version_; }
  const InstallFolders& folders() const { return folders_; }

  // Applies the update to the installation checked last (ApplyUpdate)
  // between the view's ApplyStarted and ApplyEnded, then shows message
  // 1600. Needs a successful Unpack and CheckFolder. The view first hears
  // FolderAccepted of that installation. The update archive is first read
  // back whole against the size and digest its decoding gave
  // (package/archive_digest.h): one that differs raises an error naming it,
  // before anything in the installation is changed.
  void Apply(UpdateView& view);

  // Whether Apply has completed the update.
  bool updated() const { return updated_; }

  // Removes the scratch folder of this run and lets go of its lock
  // (RemoveScratch); nothing when unpacking created none.
  void Finish();

  // The scratch folder of this run (a program path), empty before Unpack
  // has chosen a drive.
  const std::string& scratch_folder() const { return state_.scratch_folder; }

 private:
  std::string package_path_;
  NullUpdateView none_;
  UpdateView* recorder_ = &none_;
  UnpackState state_;
  bool unpacked_ = false;
  bool checked_ = false;
  bool folder_busy_ = false;
  bool already_updated_ = false;
  bool already_updated_shown_ = true;
  bool updated_ = false;
  std::string version_;
  InstallFolders folders_;
  // Held from a successful CheckFolder to the next CheckFolder or the end.
  platform::InstallationLock installation_lock_;
};

}  // namespace tef

#endif  // TEF_UPDATE_UPDATER_H_
