/*
 * Hands each UpdateView call on unchanged to first_ and then to second_, so both views see the
 * same calls with the same arguments in the same order; it keeps no state beyond the two
 * references. Because the calls run one after the other, an exception raised by first_ means
 * second_ never gets that call.
 */
#include "update/tee_view.h"

namespace tef {

void TeeView::SetLst(const std::string& text) {
  first_.SetLst(text);
  second_.SetLst(text);
}

void TeeView::SetLDop(const std::string& text) {
  first_.SetLDop(text);
  second_.SetLDop(text);
}

void TeeView::SetPbVisible(bool visible) {
  first_.SetPbVisible(visible);
  second_.SetPbVisible(visible);
}

void TeeView::SetPbMaximum(std::uint64_t maximum) {
  first_.SetPbMaximum(maximum);
  second_.SetPbMaximum(maximum);
}

void TeeView::SetPbPosition(std::uint64_t position) {
  first_.SetPbPosition(position);
  second_.SetPbPosition(position);
}

void TeeView::HidePanUnpk() {
  first_.HidePanUnpk();
  second_.HidePanUnpk();
}

// Repaint is forwarded like the setters before it, so each view repaints after it has taken the
// same stage lines.
void TeeView::Repaint() {
  first_.Repaint();
  second_.Repaint();
}

void TeeView::ApplyStarted(const std::string& version) {
  first_.ApplyStarted(version);
  second_.ApplyStarted(version);
}

void TeeView::ApplyEnded(bool completed) {
  first_.ApplyEnded(completed);
  second_.ApplyEnded(completed);
}

void TeeView::SignatureChecked(const std::string& verdict) {
  first_.SignatureChecked(verdict);
  second_.SignatureChecked(verdict);
}

void TeeView::PackageChecked(std::uint64_t size) {
  first_.PackageChecked(size);
  second_.PackageChecked(size);
}

// The judgement reaches both views by const reference, and neither gets a copy from here.
void TeeView::PackageJudged(const PackageJudgement& judgement) {
  first_.PackageJudged(judgement);
  second_.PackageJudged(judgement);
}

void TeeView::ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) {
  first_.ScratchChosen(letter, free_bytes, folder);
  second_.ScratchChosen(letter, free_bytes, folder);
}

void TeeView::Unpacked(std::uint64_t packed, std::uint64_t unpacked) {
  first_.Unpacked(packed, unpacked);
  second_.Unpacked(packed, unpacked);
}

void TeeView::FolderAccepted(const std::string& folder, const std::string& edition, int selector) {
  first_.FolderAccepted(folder, edition, selector);
  second_.FolderAccepted(folder, edition, selector);
}

void TeeView::FilesPlanned(int count) {
  first_.FilesPlanned(count);
  second_.FilesPlanned(count);
}

void TeeView::FileWritten(int n, const std::string& file, std::uint64_t size) {
  first_.FileWritten(n, file, size);
  second_.FileWritten(n, file, size);
}

// The step is passed on as given: no step is filtered out or reordered between the two views.
void TeeView::RecordPublished(RecordStep step, const std::string& file) {
  first_.RecordPublished(step, file);
  second_.RecordPublished(step, file);
}

}  // namespace tef
