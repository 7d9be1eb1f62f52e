// What a run of the update shows while it works, seen from the update:
// the licence dialog's unpacking panel, the wait window over the main
// window, or nothing at all, so that the update runs without a display.
// Texts are Windows-1251. Every call takes effect on the screen at once;
// every call does nothing unless a view shows it.
#ifndef TEF_UPDATE_UPDATE_VIEW_H_
#define TEF_UPDATE_UPDATE_VIEW_H_

#include <cstdint>
#include <string>

namespace tef {

struct PackageJudgement;  // update/unpack_package.h

class UpdateView {
 public:
  virtual ~UpdateView() = default;

  // Unpacking: the stage lines, the bar and the panel that holds them.
  virtual void SetLst(const std::string& text) {}
  virtual void SetLDop(const std::string& text) {}
  virtual void SetPbVisible(bool visible) {}
  // The bar's range is 0 .. maximum (bytes); a binding with a narrower range
  // scales both values alike.
  virtual void SetPbMaximum(std::uint64_t maximum) {}
  virtual void SetPbPosition(std::uint64_t position) {}
  virtual void HidePanUnpk() {}
  virtual void Repaint() {}

  // Applying: the update of the installation of edition version starts,
  // and it ends, completed or stopped by an error (which is raised after).
  virtual void ApplyStarted(const std::string& version) {}
  virtual void ApplyEnded(bool completed) {}

  // The steps of the run as they are done, for a record of it (a run log,
  // update/run_log.h) and for a progress line. Program paths, Windows-1251.
  //
  // The package's signature has been judged against this machine's trusted
  // keys (update/package_trust.h): the record's words for it. Also heard
  // when the verdict refuses the package.
  virtual void SignatureChecked(const std::string& verdict) {}
  // The package has checked: its size in bytes.
  virtual void PackageChecked(std::uint64_t size) {}
  // The package's self-check and signature as far as they were judged, for
  // a summary of the run; heard once, after the steps above, whether the
  // package passed or was refused.
  virtual void PackageJudged(const PackageJudgement& judgement) {}
  // The drive chosen for unpacking, its free space and the scratch folder.
  virtual void ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) {}
  // The payload is decoded: its size in the package and the archive's.
  virtual void Unpacked(std::uint64_t packed, std::uint64_t unpacked) {}
  // The installation to update has been checked: its folder, edition and
  // file-set selector.
  virtual void FolderAccepted(const std::string& folder, const std::string& edition,
                              int selector) {}
  // Every name has passed its checks: count product files will be written.
  virtual void FilesPlanned(int count) {}
  // A product file of file set n is written (it is published with the
  // others before the record says "updated").
  virtual void FileWritten(int n, const std::string& file, std::uint64_t size) {}
  // The configuration record is published to file: marked "update under
  // way", as a reference copy, or updated.
  enum class RecordStep { kMarked, kReferenceCopy, kUpdated };
  virtual void RecordPublished(RecordStep step, const std::string& file) {}
};

// A view that shows nothing: an update nobody watches (benchmarks, fault
// tests).
class NullUpdateView final : public UpdateView {};

}  // namespace tef

#endif  // TEF_UPDATE_UPDATE_VIEW_H_
