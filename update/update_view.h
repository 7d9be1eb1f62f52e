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
};

// A view that shows nothing: an update nobody watches (benchmarks, fault
// tests).
class NullUpdateView final : public UpdateView {};

}  // namespace tef

#endif  // TEF_UPDATE_UPDATE_VIEW_H_
