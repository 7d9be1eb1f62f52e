// The wait window: a borderless sky-blue panel with a short centred text,
// shown without waiting over a form while that form's work goes on.
#ifndef TEF_UI_WAIT_WINDOW_H_
#define TEF_UI_WAIT_WINDOW_H_

#include <QPointer>
#include <QWidget>
#include <string>

namespace tef::ui {

class TZText;

// The window: ZText1 fills it; block 1 is a blank first line (" #"), block 2
// the centred text, all five blocks in "MS Sans Serif" of 11 pixels.
class TFWait : public QWidget {
  Q_OBJECT

 public:
  // A frameless tool window over parent (may be null), 305 x 152.
  explicit TFWait(QWidget* parent = nullptr);

  TZText* ZText1;

 protected:
  // FormShow: with IsScale on and OldScr differing from NewScr, scales the
  // window by NewScr / OldScr and gives the text font its screen size.
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// Shows a TFWait over an owner form for the object's lifetime.
class TZWait {
 public:
  // The window's top-left corner stands at (x, y) of owner's client area;
  // it is 250 x 110. Its text is the catalogue text of number (none for 0)
  // followed by text, "#" between lines. The window is shown and painted
  // before the constructor returns.
  TZWait(QWidget& owner, int x, int y, int number, const std::string& text);
  // Closes the window and repaints the owner at once.
  ~TZWait();
  TZWait(const TZWait&) = delete;
  TZWait& operator=(const TZWait&) = delete;

  // Null once the window is gone (with its owner).
  TFWait* Window() const { return wait_; }

 private:
  QPointer<QWidget> owner_;
  QPointer<TFWait> wait_;
};

}  // namespace tef::ui

#endif  // TEF_UI_WAIT_WINDOW_H_
