/*
 * Builds the message window, lays it out for its text at the first showing and draws the text
 * itself. The constructor sets the colours and the image, then picks the bottom row for the kind:
 * which buttons act as the view and close buttons, and which control anchors the row. LayOut runs
 * once from showEvent. It breaks the text into lines_, moves the row and resizes the window so the
 * text block fits above the anchor. paintEvent then draws from the same line table. Execute builds
 * a window on the stack, runs it modally and reads the result and the Ask box.
 */
#include "ui/message_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "base/screen_scale.h"
#include "base/text_format.h"
#include "messages/lang.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "ui/message_images.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"
#include "ui/scale_msg.h"
#include "ui/tz_check_box.h"
#include "ui/tz_ml_button.h"
#include "ui/view_prt.h"

namespace tef::ui {

namespace {

// Period, in milliseconds, at which OnTimer raises the window.
constexpr int kTimerInterval = 1000;
// Buttons move by this much between the information and question rows.
constexpr int kRowStep = 25;
// The text block is the laid-out text's height plus this.
constexpr int kTextBlockExtra = 6;
// The bottom row never sits higher than this below the image's height.
constexpr int kImageClearance = 10;
// The text ends this far from the right edge.
constexpr int kTextRightMargin = 3;
// The designed form's height exceeds its client height by its tool-window
// caption and border. The layout keeps this difference as designed, so the
// window's size does not depend on the window manager's decorations.
constexpr int kDesignedFrameHeight = 24;
// Pixel size of the form font; TextFont starts from it.
constexpr int kFontPixels = 11;

void SetCaptions(TZMLButton* button, const char* russian, const char* ukrainian) {
  button->CaptionL().SetLRus(russian);
  button->CaptionL().SetLUkr(ukrainian);
}

// A positive shift moves the control up, a negative one moves it down.
void MoveUp(QWidget* control, int shift) { control->move(control->x(), control->y() - shift); }

bool IsQuestion(MessageKind kind) {
  return kind == MessageKind::kQuestion || kind == MessageKind::kQuestionWithAsk;
}

// Both question kinds fall out of the switch and get the question image.
int KindImage(MessageKind kind) {
  switch (kind) {
    case MessageKind::kError:
      return kImageError;
    case MessageKind::kWarning:
      return kImageWarning;
    case MessageKind::kQuestion:
    case MessageKind::kQuestionWithAsk:
      break;
  }
  return kImageQuestion;
}

std::string Title(MessageKind kind) {
  // A nonzero selector picks the first wording of each pair.
  const bool russian = LanguageSelector() != 0;
  switch (kind) {
    case MessageKind::kError:
      return russian ? "     О ш и б к а  !"_w : "     П о м и л к а  !"_w;
    case MessageKind::kWarning:
      return russian ? "     П р е д у п р е ж д е н и е  !"_w
                     : "     П о п е р е д ж е н н я  !"_w;
    case MessageKind::kQuestion:
    case MessageKind::kQuestionWithAsk:
      break;
  }
  return russian ? "     З а п р о с  !"_w : "     З а п и т  !"_w;
}

}  // namespace

TDMessages::TDMessages(QWidget* owner, MessageKind kind, bool normal)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Image(new QLabel(this)),
      btYes(new TZMLButton(this)),
      btWatchExit(new TZMLButton(this)),
      btNoWatch(new TZMLButton(this)),
      Ask(new TZCheckBox(this)),
      Timer(new QTimer(this)),
      kind_(kind),
      normal_(normal) {
  // Scripts and Find look the window up by this object name.
  setObjectName(QStringLiteral("DMessages"));
  InstallFontSubstitutes();
  QFont form_font(QStringLiteral("MS Sans Serif"));
  form_font.setPixelSize(kFontPixels);
  setFont(form_font);
  // The designed size; LayOut later fixes the height to fit the text.
  resize(kDesignedWidth, kDesignedHeight);

  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(16, 36, kMessageImageSize, kMessageImageSize);
  Image->setScaledContents(true);

  btYes->setObjectName(QStringLiteral("btYes"));
  btYes->setGeometry(16, 136, 50, 20);
  SetCaptions(btYes, "&Да"_w, "&Так"_w);
  // Only btYes ends the dialog with kModalYes; the other ways out go through reject.
  connect(btYes, &QPushButton::clicked, this, [this] { done(kModalYes); });

  btWatchExit->setObjectName(QStringLiteral("btWatchExit"));
  btWatchExit->setGeometry(133, 136, 75, 20);
  btWatchExit->hide();

  btNoWatch->setObjectName(QStringLiteral("btNoWatch"));
  btNoWatch->setGeometry(276, 136, 50, 20);

  Ask->setObjectName(QStringLiteral("Ask"));
  Ask->setGeometry(80, 112, 193, 17);
  Ask->setLayoutDirection(Qt::RightToLeft);  // the text left of the box
  Ask->CaptionL().SetLRus("&Не задавать больше этот вопрос"_w);
  Ask->CaptionL().SetLUkr("&Не задавати більше це питання"_w);
  Ask->hide();

  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(kTimerInterval);
  connect(Timer, &QTimer::timeout, this, &TDMessages::OnTimer);
  // The timer runs from construction on; btWatchExitClick pauses it while its own windows are
  // open.
  Timer->start();

  // FormCreate.
  if (IsScale) SetScaleMsg(this);

  QPalette colours = palette();
  // The alarm style changes the background and takes the image from the alarm half of the list.
  // For example, a warning gets image 2 normally and image 5 in the alarm style.
  colours.setColor(QPalette::Window, QColorFromRgb(normal_ ? kSkyBlue : kAlarmRed));
  setPalette(colours);
  Image->setPixmap(MessageImage(KindImage(kind_) + (normal_ ? 0 : kAlarmImageOffset)));

  // The information row: "&Выход" in the middle, the view button right.
  SetCaptions(btWatchExit, "&Выход"_w, "&Вихід"_w);
  btWatchExit->show();
  btYes->hide();
  // Information row: btNoWatch, designed at x 276 and 50 wide, becomes a 75-wide view button at x
  // 251 that still ends at 326. It stays hidden until reports are set.
  btNoWatch->setGeometry(btNoWatch->x() - kRowStep, btNoWatch->y(), 75, btNoWatch->height());
  btNoWatch->hide();
  SetCaptions(btNoWatch, "&Просмотр"_w, "&Перегляд"_w);
  // The bottom row's height is read from anchor_; here that is btWatchExit at y 136.
  anchor_ = btWatchExit;
  TZMLButton* view_button = btNoWatch;
  TZMLButton* close_button = btWatchExit;

  // The question row undoes the shift: btNoWatch goes back to x 276 and width 50 as the close
  // button, and btWatchExit becomes the hidden view button.
  if (IsQuestion(kind_)) {
    // The question row: "&Да" left, "&Нет" right, the view button between.
    if (kind_ == MessageKind::kQuestionWithAsk) Ask->show();
    SetCaptions(btWatchExit, "&Просмотр"_w, "&Перегляд"_w);
    SetCaptions(btNoWatch, "&Нет"_w, "&Ні"_w);
    btYes->show();
    btNoWatch->setGeometry(btNoWatch->x() + kRowStep, btNoWatch->y(), 50, btNoWatch->height());
    btNoWatch->show();
    btWatchExit->hide();
    // With the Ask box, the anchor is Ask at y 112, above the buttons, so the text space ends
    // there instead.
    anchor_ = kind_ == MessageKind::kQuestionWithAsk ? static_cast<QWidget*>(Ask) : btYes;
    view_button = btWatchExit;
    close_button = btNoWatch;
  }
  // Connected once, to whichever buttons the row chose, so each handler serves both rows.
  connect(view_button, &QPushButton::clicked, this, &TDMessages::btWatchExitClick);
  connect(close_button, &QPushButton::clicked, this, &TDMessages::btNoWatchClick);
}

void TDMessages::SetText(const std::string& text) { text_ = text; }

void TDMessages::SetReports(const std::string& errors_report, const std::string& warnings_report) {
  errors_report_ = errors_report;
  warnings_report_ = warnings_report;
  // Tells LayOut to show the view button, so this must be called before the first showing.
  view_ = true;
}

bool TDMessages::AskTicked() const { return Ask->isChecked(); }

QFont TDMessages::TextFont() const {
  QFont text_font = font();
  text_font.setBold(!normal_);
  return text_font;
}

QColor TDMessages::TextColor() const {
  return normal_ ? palette().color(QPalette::WindowText) : QColorFromRgb(kAlarmText);
}

QColor TDMessages::BackgroundColor() const { return palette().color(QPalette::Window); }

QRect TDMessages::TextRect() const {
  // The text starts past the image, with the image's left margin repeated: 2 × 16 + 64 = 96.
  const int left = 2 * Image->x() + Image->width();
  // Centres the text block vertically in the space above the anchor.
  const int top = (AnchorTop() - text_height_) / 2;
  return QRect(left, top, width() - kTextRightMargin - left, text_height_);
}

int TDMessages::AnchorTop() const { return anchor_->y(); }

void TDMessages::LayOut() {
  setWindowTitle(ToQt(Title(kind_)));

  QtCanvas canvas(nullptr, TextFont());
  int laid_height = 0;
  // Lines are broken to the width beside the image, which is 342 − 64 − 32 = 246 at the designed
  // width.
  line_count_ = FormatTextWord(text_, width() - Image->width() - 2 * Image->x(), canvas, nullptr,
                               &laid_height, /*break_after=*/false, &lines_);
  text_height_ = laid_height + kTextBlockExtra;

  const int form_height = height() + kDesignedFrameHeight;
  // This reduces to anchor − 24 − text block, so the moved anchor sits 24 below a text block that
  // starts at 12. With anchor 136 and a 100-pixel text block, the shift is 12 and the anchor ends
  // at 124.
  shift_ = height() + AnchorTop() - form_height - text_height_;
  const int lowest_top = Image->height() + kImageClearance;
  // A short text would lift the row above the image, so the row stops at 74 (64 + 10). For
  // example, a 36-pixel block first gives a shift of 76, which is lowered to 62.
  if (AnchorTop() - shift_ < lowest_top) shift_ = AnchorTop() - lowest_top;

  // Each kind moves its anchor and the visible buttons of its row; the view button is moved
  // further down only when it is shown.
  switch (kind_) {
    case MessageKind::kQuestionWithAsk:
      MoveUp(Ask, shift_);
      [[fallthrough]];
    case MessageKind::kQuestion:
      MoveUp(btYes, shift_);
      MoveUp(btNoWatch, shift_);
      break;
    case MessageKind::kError:
    case MessageKind::kWarning:
      MoveUp(btWatchExit, shift_);
      break;
  }
  // A negative shift grows the window. A shift of 62 leaves 104 of the designed 166.
  setFixedSize(width(), height() - shift_);
  // The image is centred vertically in the same space as the text.
  Image->move(Image->x(), (AnchorTop() - Image->height()) / 2);

  if (view_ && kind_ != MessageKind::kQuestionWithAsk) {
    // Neither row's hidden view button was moved by the switch, so it is moved here, once, by the
    // same shift.
    TZMLButton* view_button = kind_ == MessageKind::kQuestion ? btWatchExit : btNoWatch;
    view_button->show();
    MoveUp(view_button, shift_);
  }

  // Centres the window on its own screen, or on the primary screen while it has none.
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center().x() - width() / 2, area.center().y() - height() / 2);
  }

  std::string shown;
  for (int i = 0; i < line_count_ && i < kMaxTextLines; ++i) {
    // The line table's starts are one-based, so start 1 is offset 0. Lines past kMaxTextLines, or
    // lines that start past the end of the text, are left out.
    const std::size_t start = static_cast<std::size_t>(std::max(lines_.starts[i] - 1, 0));
    if (start >= text_.size()) continue;
    if (!shown.empty()) shown += '\n';
    shown += text_.substr(start, static_cast<std::size_t>(std::max(lines_.lengths[i], 0)));
  }
  setAccessibleDescription(ToQt(shown));
}

void TDMessages::showEvent(QShowEvent* event) {
  // Layout runs before QDialog::showEvent so the window appears at its final size and place; later
  // showings keep that layout.
  if (!laid_out_) {
    laid_out_ = true;
    LayOut();
  }
  QDialog::showEvent(event);
}

void TDMessages::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(&painter, TextFont(), TextColor());
  const QRect area = TextRect();
  const CanvasRect rect{area.left(), area.top(), area.left() + area.width(),
                        area.top() + area.height()};
  CellOutText(text_, rect, canvas, kAlignCentre, /*v_align=*/1, text_height_, line_count_, lines_);
}

void TDMessages::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDMessages::btWatchExitClick() {
  // Stopped so the once-a-second raise does not cover the note or the report viewer.
  Timer->stop();
  // If any named report is absent, or no report is named at all, the note is shown instead of the
  // viewer.
  const bool missing = (!errors_report_.empty() && !platform::FileExists(errors_report_)) ||
                       (!warnings_report_.empty() && !platform::FileExists(warnings_report_)) ||
                       (errors_report_.empty() && warnings_report_.empty());
  if (missing) {
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(),
                             ToQt("Нет информации для просмотра !"_w));
  } else {
    ViewReports(errors_report_, warnings_report_, this);
  }
  Timer->start();
}

void TDMessages::btNoWatchClick() { reject(); }

void TDMessages::OnTimer() {
  if (isVisible()) raise();
}

MessageAnswer TDMessages::Execute(const Message& message) {
  // normal is the opposite of the message's alarm flag.
  TDMessages window(nullptr, message.kind, !message.alarm);
  window.SetText(message.text);
  if (message.view) window.SetReports(message.errors_report, message.warnings_report);
  MessageAnswer answer;
  // Any result other than kModalYes, whether from reject, Escape or closing the window, becomes 0.
  answer.modal_result = window.exec() == kModalYes ? kModalYes : 0;
  // Read after exec returns, while the window still exists on the stack.
  answer.ask_ticked = window.AskTicked();
  return answer;
}

}  // namespace tef::ui
