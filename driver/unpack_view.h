// What unpacking shows while it runs: the licence dialog's unpacking panel
// seen from the unpacking code, so that the code runs without a display.
// Texts are Windows-1251. Every call takes effect on the screen at once.
#ifndef TEF_DRIVER_UNPACK_VIEW_H_
#define TEF_DRIVER_UNPACK_VIEW_H_

#include <cstdint>
#include <string>

namespace tef {

class UnpackView {
 public:
  virtual ~UnpackView() = default;
  virtual void SetLst(const std::string& text) = 0;
  virtual void SetLDop(const std::string& text) = 0;
  virtual void SetPbVisible(bool visible) = 0;
  // The bar's range is 0 .. maximum (bytes); a binding with a narrower range
  // scales both values alike.
  virtual void SetPbMaximum(std::uint64_t maximum) = 0;
  virtual void SetPbPosition(std::uint64_t position) = 0;
  virtual void HidePanUnpk() = 0;
  virtual void Repaint() = 0;
};

// A view that shows nothing: unpacking where nobody watches (benchmarks,
// fault tests).
class NullUnpackView : public UnpackView {
 public:
  void SetLst(const std::string&) override {}
  void SetLDop(const std::string&) override {}
  void SetPbVisible(bool) override {}
  void SetPbMaximum(std::uint64_t) override {}
  void SetPbPosition(std::uint64_t) override {}
  void HidePanUnpk() override {}
  void Repaint() override {}
};

}  // namespace tef

#endif  // TEF_DRIVER_UNPACK_VIEW_H_
