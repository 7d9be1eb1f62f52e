// A view that hands every call to two views in turn: the one a front end
// shows, and a record of the run (update/run_log.h).
#ifndef TEF_UPDATE_TEE_VIEW_H_
#define TEF_UPDATE_TEE_VIEW_H_

#include "update/update_view.h"

namespace tef {

class TeeView final : public UpdateView {
 public:
  // Neither view is owned; both must outlive this one.
  TeeView(UpdateView& first, UpdateView& second) : first_(first), second_(second) {}

  void SetLst(const std::string& text) override;
  void SetLDop(const std::string& text) override;
  void SetPbVisible(bool visible) override;
  void SetPbMaximum(std::uint64_t maximum) override;
  void SetPbPosition(std::uint64_t position) override;
  void HidePanUnpk() override;
  void Repaint() override;
  void ApplyStarted(const std::string& version) override;
  void ApplyEnded(bool completed) override;
  void SignatureChecked(const std::string& verdict) override;
  void PackageChecked(std::uint64_t size) override;
  void PackageJudged(const PackageJudgement& judgement) override;
  void ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) override;
  void Unpacked(std::uint64_t packed, std::uint64_t unpacked) override;
  void FolderAccepted(const std::string& folder, const std::string& edition,
                      int selector) override;
  void FilesPlanned(int count) override;
  void FileWritten(int n, const std::string& file, std::uint64_t size) override;
  void RecordPublished(RecordStep step, const std::string& file) override;

 private:
  UpdateView& first_;
  UpdateView& second_;
};

}  // namespace tef

#endif  // TEF_UPDATE_TEE_VIEW_H_
