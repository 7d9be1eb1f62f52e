/*
 * Shows one report text file read-only in a maximised tool dialog and lets the user switch between
 * an errors report and a warnings report. The constructor builds a text panel holding LTxt and a
 * button panel; ArrangePanels lays them out at construction and again on every resize. SetReports
 * must store both report names before the dialog is shown. The program's own first show then picks
 * a report, and the switch buttons do the same through ViewFromHandler. ViewFromHandler catches
 * the ZError that StartView raises, so a bad file never closes the viewer. StartView reads the
 * file through ReadReport, which refuses anything over 64 MiB, normalises the line ends and puts
 * the title line first.
 */
#include "ui/view_prt.h"

#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextCursor>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/screen_scale.h"
#include "base/tef_version.h"
#include "messages/errors.h"
#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/file.h"
#include "ui/qt_canvas.h"
#include "ui/qt_text.h"
#include "ui/scale_msg.h"
#include "ui/tz_ml_button.h"

namespace tef::ui {
namespace {

constexpr int kBorderWidth = 2;
constexpr int kButtonPanelHeight = 54;
constexpr int kButtonTop = 14;
constexpr int kButtonHeight = 25;
constexpr int kFontPixels = 11;

// A report beyond this size is refused rather than loaded whole into memory.
constexpr std::int64_t kMaxReportBytes = std::int64_t{64} << 20;

// Every button sits on the same row of the button panel, 14 pixels down and 25 high; only the left
// edge and the width differ, and the caption carries both language texts.
TZMLButton* MakeButton(QWidget* parent, const char* name, int left, int width,
                       const std::string& russian, const std::string& ukrainian) {
  auto* button = new TZMLButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, kButtonTop, width, kButtonHeight);
  // Enter in the report box must not switch reports or close the viewer.
  button->setAutoDefault(false);
  button->CaptionL().SetLRus(russian);
  button->CaptionL().SetLUkr(ukrainian);
  return button;
}

// The file's bytes, or false with the last error set.
bool ReadReport(const std::string& file_name, std::string* text) {
  platform::OsFile file =
      platform::OsFile::Open(file_name, platform::Access::kRead, platform::Creation::kOpenExisting);
  if (!file.valid()) return false;
  // The file is read in 64 KiB pieces until Read returns 0 at the end or a negative count on
  // error; a negative count leaves the error that Read set.
  char chunk[64 * 1024];
  for (;;) {
    const std::int64_t count = file.Read(chunk, sizeof chunk);
    if (count < 0) return false;
    if (count == 0) return true;
    // The limit is checked before appending. For example, with exactly 64 MiB already held, one
    // more byte gives EFBIG; the partial text is then dropped by the caller, because StartView
    // only shows text when the read succeeded.
    if (static_cast<std::int64_t>(text->size()) + count > kMaxReportBytes) {
      platform::SetLastError(EFBIG);
      return false;
    }
    text->append(chunk, static_cast<std::size_t>(count));
  }
}

// Report files may end their lines in CR LF or CR alone; the box breaks
// lines at LF only.
QString ShownText(const std::string& text) {
  QString shown = ToQt(text);
  // The order matters: replacing CR alone first would turn "a\r\nb" into "a\n\nb" and show a blank
  // line after every line.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

TViewPrt::TViewPrt(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("ViewPrt"));
  setSizeGripEnabled(true);
  InstallFontSubstitutes();
  QFont form_font(QStringLiteral("Courier New"));
  form_font.setPixelSize(kFontPixels);
  setFont(form_font);
  resize(640, 480);

  text_panel_ = new QWidget(this);
  LTxt = new QPlainTextEdit(text_panel_);
  LTxt->setObjectName(QStringLiteral("LTxt"));
  LTxt->setReadOnly(true);
  LTxt->setLineWrapMode(QPlainTextEdit::NoWrap);
  LTxt->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  LTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  button_panel_ = new QWidget(this);
  // Only the height matters here: ArrangePanels takes the panel's current height as the height of
  // the bottom strip and sets the width itself.
  button_panel_->resize(width(), kButtonPanelHeight);
  kWar = MakeButton(button_panel_, "kWar", 15, 86, "Неточности"_w, "Неточності"_w);
  kErr = MakeButton(button_panel_, "kErr", 109, 75, "Ошибки"_w, "Помилки"_w);
  Button1 = MakeButton(button_panel_, "Button1", 503, 75, "Выход"_w, "Вихід"_w);
  connect(kWar, &QPushButton::clicked, this, &TViewPrt::kWarClick);
  connect(kErr, &QPushButton::clicked, this, &TViewPrt::kErrClick);
  connect(Button1, &QPushButton::clicked, this, &TViewPrt::Button1Click);
  LTxt->setFocus();

  if (IsScale) SetScaleMsg(this);
  // This places the panels for the starting size; resizeEvent repeats it on every later size
  // change, including the maximising below.
  ArrangePanels();
  setWindowState(Qt::WindowMaximized);
}

void TViewPrt::SetReports(const std::string& errors_report, const std::string& warnings_report) {
  errors_report_ = errors_report;
  warnings_report_ = warnings_report;
}

std::string TViewPrt::Title(const std::string& file_name) {
  const std::string action =
      LanguageSelector() != 0 ? ")       Просмотр файла "_w : ")       Перегляд файла "_w;
  return std::string("ТЭФ-5 ("_w) + TEFVER + action + file_name;
}

void TViewPrt::StartView(const std::string& file_name) {
  const std::string title = Title(file_name);
  setWindowTitle(ToQt(title));
  LTxt->setAccessibleName(ToQt(title));
  LTxt->clear();
  std::string text;
  const bool loaded = ReadReport(file_name, &text);
  // The title line is always the first line. A failed read shows the title alone, so the box never
  // keeps the text of the previous report.
  LTxt->setPlainText(ToQt(title) + QLatin1Char('\n') + (loaded ? ShownText(text) : QString()));
  LTxt->moveCursor(QTextCursor::Start);
  // The error is raised only after the box is updated and the caret moved, so the title stays
  // visible behind the error message.
  if (!loaded) OutSystemError(file_name);
}

void TViewPrt::kErrClick() { ViewFromHandler(errors_report_); }

void TViewPrt::kWarClick() { ViewFromHandler(warnings_report_); }

void TViewPrt::Button1Click() { reject(); }

void TViewPrt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, for example a restore from minimised; only the
  // program's own show picks a report, so a restore does not reload the text.
  if (event->spontaneous()) return;
  // With only one report named there is nothing to switch to, so both switch buttons go, not just
  // the one for the missing report.
  if (errors_report_.empty() || warnings_report_.empty()) {
    kWar->hide();
    kErr->hide();
  }
  if (!errors_report_.empty()) {
    kErrClick();
  } else {
    kWarClick();
  }
}

void TViewPrt::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ArrangePanels();
}

void TViewPrt::ArrangePanels() {
  // The client area sits inside a 2-pixel border. For example, at 640 x 480 the client is 636 x
  // 476 starting at (2, 2); a 54-pixel button strip starts at y = 424, and the text panel is 422
  // high.
  const QRect client = rect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
  // The min keeps the strip inside the client when the dialog is shorter than the strip, and the
  // text panel then gets a height of 0.
  const int bottom_height = std::min(button_panel_->height(), client.height());
  button_panel_->setGeometry(client.left(), client.bottom() + 1 - bottom_height, client.width(),
                             bottom_height);
  text_panel_->setGeometry(client.left(), client.top(), client.width(),
                           client.height() - bottom_height);
  LTxt->setGeometry(text_panel_->rect());
}

void TViewPrt::ViewFromHandler(const std::string& file_name) {
  // Only ZError is caught, so an unreadable report is reported to the user and the viewer stays
  // open; any other exception passes on to the caller.
  try {
    StartView(file_name);
  } catch (const ZError& error) {
    OutErr(error);
  }
}

void ViewReports(const std::string& errors_report, const std::string& warnings_report,
                 QWidget* parent) {
  // The viewer lives on the stack: exec blocks until it is closed, and the dialog is destroyed
  // when ViewReports returns.
  TViewPrt viewer(parent);
  viewer.SetReports(errors_report, warnings_report);
  viewer.exec();
}

}  // namespace tef::ui
