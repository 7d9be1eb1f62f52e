/*
 * Shows modal message windows built from a message code. CreateMsgText takes the text from the
 * source the code names and composes it with the values; CreateFormWnd looks up the window type
 * row for caption, icon, colour and buttons and lays out a label above one row of buttons. Run
 * executes the window with window_ set, so clicks reach BtnClick and Escape reaches KeyEvent,
 * which set result_ and close it. The free aOut and rOut functions each show one message through a
 * temporary TZBsMsg, with code-table and string-table codes.
 */
#include "ui/tz_bs_msg.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "base/built_text.h"
#include "messages/catalogue.h"
#include "messages/keys.h"
#include "messages/presenter.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file.h"
#include "messages/bs_msg_tables.h"
#include "ui/message_images.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"

namespace tef::ui {

namespace {

constexpr int kEscapeKey = 27;
// CodeOf keeps the low 16 bits of the number: 0x10005 becomes 5 before it is merged into the base.
constexpr S_MsgKod kNumberMask = 0xFFFF;

// The catalogue ranges of the classes, by MsgClass.
constexpr int kStringTableBase[] = {3000, 1000, 0, 2000};

static_assert(kBsBtnYes == kBuiltYes && kBsBtnView == kBuiltView && kBsBtnClose == kBuiltNo,
              "a built window ends with its button's identifier");

// Question 1 of the question table.
constexpr int kReplaceFileQuestion = 1;

unsigned ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? kShiftHeld : 0u) |
         (modifiers & Qt::AltModifier ? kAltHeld : 0u) |
         (modifiers & Qt::ControlModifier ? kCtrlHeld : 0u);
}

// The built window: previews the keys of itself and its buttons. Escape
// closes it; every other key is discarded, so no key (Enter least of all)
// can answer a question: only a click does.
class BsMsgWindow : public QDialog {
 public:
  explicit BsMsgWindow(std::function<void()> on_escape)
      : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
        on_escape_(std::move(on_escape)) {
    // Filtering its own events catches keys while the window itself has focus.
    installEventFilter(this);
  }

  // Keys go first to the focused button, which would act on some of them itself, so each button
  // gets the filter as well.
  void Preview(QWidget* control) { control->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Every key but Escape is discarded.
    if (key->key() == Qt::Key_Escape &&
        TransKey(kEscapeKey, ShiftStateOf(key->modifiers())) == kEscapeKey) {
      // Reached only when TransKey returns the escape code for Escape under the held modifiers.
      on_escape_();
    }
    // Escape is consumed too, so QDialog's own rejection never runs; the window closes through
    // on_escape_ instead.
    return true;
  }

 private:
  std::function<void()> on_escape_;
};

// The record names its font as the target system does; here it is the
// Arial stand-in with Cyrillic. Its height is a character cell in pixels
// (ascent plus descent), not a size in points: the largest pixel size whose
// cell fits it.
QFont RecordFont() {
  static const QFont font = [] {
    InstallFontSubstitutes();
    QFont::insertSubstitution(QString::fromLatin1(TZBsMsg::kFontName),
                              QStringLiteral("Liberation Sans"));
    QFont record(QString::fromLatin1(TZBsMsg::kFontName));
    int size = TZBsMsg::kFontHeight;
    record.setPixelSize(size);
    // Shrinks one pixel at a time until the measured cell height fits kFontHeight, stopping at 1:
    // a requested size that measures two pixels too tall is reduced step by step until it fits.
    while (size > 1 && QFontMetrics(record).height() > TZBsMsg::kFontHeight) {
      record.setPixelSize(--size);
    }
    return record;
  }();
  return font;
}

// The label shows "#" as a line break.
QString ShownText(std::string text) {
  std::replace(text.begin(), text.end(), '#', '\n');
  return ToQt(text);
}

S_MsgKod CodeOf(S_MsgKod base, int number) {
  return base | (static_cast<S_MsgKod>(number) & kNumberMask);
}

}  // namespace

TZBsMsg::TZBsMsg(TAGELangType language) : language_(language) {}

TZBsMsg::~TZBsMsg() = default;

std::uint8_t TZBsMsg::OutMsgAnsi(S_MsgKod code, const std::string& values) {
  // Cleared first: a View, an Escape, a No or an unknown window type all return 0, since only
  // BtnClick stores other ids.
  result_ = 0;
  Run(WindowTypeOf(code), CreateMsgText(code, values));
  return result_;
}

std::uint8_t TZBsMsg::OutMsgChar(S_MsgKod code, const char* values) {
  return OutMsgAnsi(code, values ? values : "");
}

bool TZBsMsg::IsDeleteFile(const std::string& name, bool delete_file) {
  // True on Yes even when delete_file is off; the file is deleted only when both hold.
  if (OutMsgAnsi(CodeOf(kCodeTableQuestion, kReplaceFileQuestion), name) != kBsBtnYes) {
    return false;
  }
  if (delete_file) platform::DeleteFile(name);
  return true;
}

int TZBsMsg::ShowTyped(int window_type, const std::string& text) {
  result_ = 0;
  // Returns Run's result, not result_, so a View shows as kBsBtnView here.
  return Run(window_type, text);
}

int TZBsMsg::Run(int window_type, const std::string& text) {
  QDialog* window = CreateFormWnd(window_type, text);
  if (window == nullptr) return kBuiltNo;
  // window_ points at the window only while exec runs, so clicks and keys reach it; it is cleared
  // before delete so none reach a deleted window.
  window_ = window;
  const int ended = window->exec();
  window_ = nullptr;
  delete window;
  // Anything else, such as 0 from Escape, becomes kBuiltNo.
  return ended == kBsBtnYes || ended == kBsBtnView ? ended : kBuiltNo;
}

std::string TZBsMsg::CreateMsgText(S_MsgKod code, const std::string& values) const {
  // Such codes give empty text, and CreateFormWnd then adds no label.
  if (code == 0 || code == kMsgKodNoText) return {};
  const MsgClass cls = ClassOf(code);
  std::string text;
  std::string merged_values = values;
  switch (SourceOf(code)) {
    case MsgSource::kSystem:
      // The whole code serves as the system error number.
      text = platform::SystemErrorText(static_cast<int>(code));
      break;
    case MsgSource::kCodeTable:
      text = BsCodeTableText(cls, NumberOf(code));
      break;
    case MsgSource::kStringTable:
      // The class picks the range base: class 0 with number 5 reads entry 3005.
      text = LoadMessageText(NumberOf(code) + kStringTableBase[static_cast<int>(cls)]);
      break;
    case MsgSource::kLoader:
      if (loader_) text = loader_(language_, code);
      break;
    case MsgSource::kCallerText:
      text = values;
      // The values are the text itself, so none are left to merge into it.
      merged_values.clear();
      break;
  }
  return ComposeBuiltText(code, language_, std::move(text), std::move(merged_values));
}

QDialog* TZBsMsg::CreateFormWnd(int window_type, const std::string& text) {
  const WindowTypeRow* row = FindWindowType(window_type);
  // An unknown window type shows nothing; Run then returns kBuiltNo.
  if (row == nullptr) return nullptr;

  auto* window = new BsMsgWindow([this] { KeyEvent(); });
  window->setWindowTitle(ToQt(BsCaptionText(row->caption, language_)));
  window->setWindowIcon(MessageIcon(row->caption));
  QPalette colours = window->palette();
  colours.setColor(QPalette::Window, QColorFromRgb(row->colour));
  window->setPalette(colours);

  // The title bar height serves both as margin and as the caption's height in the fixed size
  // below.
  const int margin = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const int width = kFormWidth;
  // With m 20, a 40-pixel label and buttons 25 high, the buttons sit at 80 and the window is 125
  // high.
  int running = 2 * margin;
  if (!text.empty()) {
    running += CreateLb(window, text, margin);
    window->setAccessibleDescription(ShownText(text));
  }

  const int right = width - margin - kButtonWidth;
  const int centre = width / 2 - kButtonWidth / 2;
  const auto& ids = row->buttons;
  switch (row->button_count) {
    case 1:
      CreateBtn(window, ids[0], centre, running);
      break;
    case 2:
      CreateBtn(window, ids[0], margin, running);
      CreateBtn(window, ids[1], right, running);
      break;
    case 3:
      CreateBtn(window, ids[0], margin, running);
      CreateBtn(window, ids[1], centre, running);
      CreateBtn(window, ids[2], right, running);
      break;
    default:
      break;
  }
  for (QPushButton* button : window->findChildren<QPushButton*>()) window->Preview(button);

  // The form's height, 2m + running + kButtonHeight, includes its caption
  // of height m; the client area is the rest.
  window->setFixedSize(width, margin + running + kButtonHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres on the whole primary screen; without one the window keeps its place.
    const QRect area = screen->geometry();
    window->move(area.width() / 2 - window->width() / 2, area.height() / 2 - window->height() / 2);
  }
  return window;
}

int TZBsMsg::CreateLb(QDialog* window, const std::string& text, int margin) {
  auto* label = new QLabel(window);
  label->setObjectName(QStringLiteral("LbTxt"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(RecordFont());
  label->setText(ShownText(text));
  const int width = kFormWidth - 2 * margin;
  // The very tall rectangle lets the text wrap at the label's width with no height limit, so the
  // result is its full wrapped height.
  const QRect measured = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, width, 1 << 20),
                                           Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
  label->setGeometry(margin, margin, width, measured.height());
  return measured.height();
}

void TZBsMsg::CreateBtn(QDialog* window, int id, int left, int top) {
  auto* button = new QPushButton(ToQt(BsButtonText(id, language_)), window);
  button->setObjectName(QStringLiteral("Btn%1").arg(id));
  button->setGeometry(left, top, kButtonWidth, kButtonHeight);
  QObject::connect(button, &QPushButton::clicked, window, [this, id] { BtnClick(id); });
}

void TZBsMsg::BtnClick(int id) {
  if (window_ == nullptr) return;
  // View closes with its own result and leaves result_ as it was.
  if (id == kBsBtnView) {
    window_->done(kBsBtnView);
    return;
  }
  // No is stored as 0; any other id becomes both result_ and the exec result.
  result_ = static_cast<std::uint8_t>(id == kBsBtnNo ? 0 : id);
  window_->done(result_);
}

void TZBsMsg::KeyEvent() {
  if (window_ == nullptr) return;
  // Escape ends like No: result_ 0, and Run maps the 0 to kBuiltNo.
  result_ = 0;
  window_->done(0);
}

void aOutErr(const std::string& values, int number, TAGELangType language) {
  // Each call builds a temporary TZBsMsg with a code-table error code.
  TZBsMsg(language).OutMsgAnsi(CodeOf(kCodeTableError, number), values);
}

void aOutWar(const std::string& values, int number, TAGELangType language) {
  TZBsMsg(language).OutMsgAnsi(CodeOf(kCodeTableWarning, number), values);
}

bool aOutSel(const std::string& values, int number, TAGELangType language) {
  return TZBsMsg(language).OutMsgAnsi(CodeOf(kCodeTableQuestion, number), values) == kBsBtnYes;
}

void aOutInfo(const std::string& values, int number, TAGELangType language) {
  TZBsMsg(language).OutMsgAnsi(CodeOf(kCodeTableInformation, number), values);
}

void rOutErr(const std::string& values, int number, TAGELangType language) {
  TZBsMsg(language).OutMsgAnsi(CodeOf(kStringTableError, number), values);
}

void rOutWar(const std::string& values, int number, TAGELangType language) {
  TZBsMsg(language).OutMsgAnsi(CodeOf(kStringTableWarning, number), values);
}

bool rOutSel(const std::string& values, int number, TAGELangType language) {
  return TZBsMsg(language).OutMsgAnsi(CodeOf(kStringTableQuestion, number), values) == kBsBtnYes;
}

void rOutInfo(const std::string& values, int number, TAGELangType language) {
  TZBsMsg(language).OutMsgAnsi(CodeOf(kStringTableInformation, number), values);
}

}  // namespace tef::ui
