// TDMessages: the message window every message output shows. An image on
// the left, the message text drawn to its right, and a bottom row of one to
// three buttons; the window shrinks or grows to the height of the text.
//
// Controls (object names): Image, btYes ("&Да"), btWatchExit, btNoWatch,
// Ask (the "do not ask again" box), Timer. An error or warning offers
// "&Выход" in the middle of the bottom row, a question "&Да" on the left and
// "&Нет" on the right; with report files a view button "&Просмотр" opens the
// report viewer. Only btYes gives the modal result 1 (kModalYes); "&Нет",
// "&Выход", Escape and closing the window give 0.
//
// The drawn text, line by line as shown, is the window's accessible
// description; buttons keep their captions as accessible names.
#ifndef TEF_UI_MESSAGE_WINDOW_H_
#define TEF_UI_MESSAGE_WINDOW_H_

#include <QColor>
#include <QDialog>
#include <QFont>
#include <cstdint>
#include <string>

#include "base/text_layout.h"
#include "messages/presenter.h"

class QLabel;
class QTimer;

namespace tef::ui {

class TZCheckBox;
class TZMLButton;

class TDMessages : public QDialog {
  Q_OBJECT

 public:
  // The designed client area and background (sky blue, 0x00F0CAA6).
  static constexpr int kDesignedWidth = 342;
  static constexpr int kDesignedHeight = 166;
  static constexpr std::uint32_t kSkyBlue = 0x00F0CAA6;
  static constexpr std::uint32_t kAlarmRed = 0x000000FF;
  static constexpr std::uint32_t kAlarmText = 0x00FFFFFF;

  // normal false selects the alarm style: red, white bold text, the alarm
  // images. Configures the buttons and the image for kind (FormCreate and
  // the creation steps).
  TDMessages(QWidget* owner, MessageKind kind, bool normal);

  // The message to draw, already composed ("#" breaks lines). Set before
  // the window is shown.
  void SetText(const std::string& text);
  // Offers the view button for the two report files (either may be empty).
  void SetReports(const std::string& errors_report, const std::string& warnings_report);

  bool AskTicked() const;
  // The font and colour the text is drawn in.
  QFont TextFont() const;
  QColor TextColor() const;
  QColor BackgroundColor() const;
  // The drawn text's rectangle, set when the window is first shown.
  QRect TextRect() const;

  // Shows message modally in a new window and returns the answer.
  static MessageAnswer Execute(const Message& message);

 protected:
  // FormShow: title, line breaking and the shift of the bottom row.
  void showEvent(QShowEvent* event) override;
  // FormPaint.
  void paintEvent(QPaintEvent* event) override;
  // FormKeyDown: Escape closes without the yes result.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The view click: the report viewer, or a note when a named report file
  // is missing (or none is named).
  void btWatchExitClick();
  // The close click: closes without the yes result.
  void btNoWatchClick();
  // Brings the window to the top while it is shown.
  void OnTimer();
  // Lays the window out for the text; once, at the first showing.
  void LayOut();
  int AnchorTop() const;

  QLabel* Image;
  TZMLButton* btYes;
  TZMLButton* btWatchExit;
  TZMLButton* btNoWatch;
  TZCheckBox* Ask;
  QTimer* Timer;

  std::string text_;
  std::string errors_report_;
  std::string warnings_report_;
  bool view_ = false;
  MessageKind kind_;
  bool normal_;
  QWidget* anchor_ = nullptr;  // the control that marks the bottom row
  bool laid_out_ = false;
  int shift_ = 0;
  int line_count_ = 0;
  int text_height_ = 0;  // the text block: the laid-out height + 6
  LineTable lines_;
};

}  // namespace tef::ui

#endif  // TEF_UI_MESSAGE_WINDOW_H_
