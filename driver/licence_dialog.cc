/*
 * Builds the licence dialog from three fixed-width panels stacked in a layout that sizes the
 * window to the panels shown, so hiding a panel shrinks the window. Accepting swaps the terms and
 * buttons for the unpacking panel and runs the Updater's unpacking with the dialog as its view. It
 * then opens the main window modally on the same Updater. Through the UpdateView methods the
 * unpacking sets the labels and the progress, with a 64-bit position scaled onto the bar's 0 to
 * 100.
 */
#include "driver/licence_dialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "driver/error_report.h"
#include "driver/form_fonts.h"
#include "driver/main_window.h"
#include "platform/cp1251.h"
#include "ui/qt_text.h"
#include "ui/tz_ml_button.h"
#include "update/licence.h"

namespace tef {
namespace {

constexpr int kClientWidth = 534;
constexpr int kPbRange = 100;
const QColor kBackground(227, 225, 155);
const QColor kUnpackColour(192, 220, 192);

// Each panel takes its colour from the palette's Window role with auto-fill on, which is how the
// unpacking panel differs from the others.
QFrame* Panel(QWidget* parent, const char* name, int height, const QColor& colour) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFixedSize(kClientWidth, height);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

TLcDg::TLcDg(const std::string& package_path, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), updater_(package_path) {
  setObjectName(QStringLiteral("LcDg"));
  setWindowTitle(ui::ToQt("Лицензионый договор"_w));
  setFont(FormFont("Courier New", 11));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  palette.setColor(QPalette::Base, kBackground);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Panlic = Panel(this, "Panlic", 382, kBackground);
  Memo1 = new QPlainTextEdit(Panlic);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setGeometry(0, 0, kClientWidth, 382);
  Memo1->setPlainText(ui::ToQt(LicenceText()));
  layout->addWidget(Panlic);

  PanUnpk = Panel(this, "PanUnpk", 73, kUnpackColour);
  const QFont label_font = FormFont("Courier New", 13, /*bold=*/true);
  Lst = new QLabel(PanUnpk);
  Lst->setObjectName(QStringLiteral("Lst"));
  Lst->setFont(label_font);
  Lst->setWordWrap(true);
  Lst->setGeometry(34, 4, 466, 18);
  LDop = new QLabel(PanUnpk);
  LDop->setObjectName(QStringLiteral("LDop"));
  LDop->setFont(label_font);
  LDop->setGeometry(34, 24, 466, 18);
  Pb = new QProgressBar(PanUnpk);
  Pb->setObjectName(QStringLiteral("Pb"));
  Pb->setGeometry(34, 46, 466, 20);
  Pb->setRange(0, kPbRange);
  Pb->setValue(0);
  layout->addWidget(PanUnpk);

  PanBtn = Panel(this, "PanBtn", 67, kBackground);
  KNo = new ui::TZMLButton(PanBtn);
  KNo->setObjectName(QStringLiteral("KNo"));
  KNo->WCaption("Я НЕ принимаю лицензионные условия"_w);
  KNo->setGeometry(35, 36, 464, 25);
  KYes = new ui::TZMLButton(PanBtn);
  KYes->setObjectName(QStringLiteral("KYes"));
  KYes->WCaption("Я принимаю лицензионные условия"_w);
  KYes->setGeometry(35, 7, 464, 25);
  setTabOrder(KNo, KYes);
  layout->addWidget(PanBtn);

  connect(KYes, &QPushButton::clicked, this, &TLcDg::KYesClick);
  connect(KNo, &QPushButton::clicked, this, &TLcDg::KNoClick);

  // FormCreate.
  PanUnpk->hide();
  // PanUnpk is hidden before the first Recentre, so the first size and centring are those of the
  // terms and buttons alone.
  Recentre();
  LcDg = this;
}

TLcDg::~TLcDg() {
  // LcDg is cleared only when it still names this dialog, so destroying another instance leaves
  // the pointer alone.
  if (LcDg == this) LcDg = nullptr;
}

void TLcDg::KNoClick() { close(); }

void TLcDg::KYesClick() {
  PanUnpk->show();
  Panlic->hide();
  PanBtn->hide();
  // The bar starts hidden; the unpacking may show it through SetPbVisible.
  Pb->hide();
  Recentre();

  bool unpacked = false;
  try {
    unpacked = updater_.Unpack(*this);
  } catch (const std::exception& error) {
    ShowErrorReport(error);
  }
  // An error object also leaves unpacked false, so a failed unpacking closes the dialog after its
  // report.
  if (!unpacked) {
    close();
    return;
  }

  fUpg = nullptr;
  {
    // The main window is destroyed at the end of this block, before fUpg is cleared and the dialog
    // closes.
    auto window = std::make_unique<TfUpg>(this, updater_);
    fUpg = window.get();
    window->EdP->setText(ui::ToQt(initial_folder_));
    window->exec();
  }
  fUpg = nullptr;
  close();
}

void TLcDg::Recentre() {
  // Activating the layout first makes adjustSize use the panels' current visibility; the window is
  // then centred on the primary screen's free area.
  layout()->activate();
  adjustSize();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.center() - rect().center());
  Repaint();
}

void TLcDg::SetLst(const std::string& text) { Lst->setText(ui::ToQt(text)); }

void TLcDg::SetLDop(const std::string& text) { LDop->setText(ui::ToQt(text)); }

void TLcDg::SetPbVisible(bool visible) { Pb->setVisible(visible); }

void TLcDg::SetPbMaximum(std::uint64_t maximum) { pb_maximum_ = maximum; }

void TLcDg::SetPbPosition(std::uint64_t position) {
  // Example: with maximum 2000, position 500 gives 500 × 100 / 2000 = 25; a position past the
  // maximum is clamped and shows 100, and a zero maximum always shows 0.
  const std::uint64_t shown =
      pb_maximum_ == 0 ? 0
                       : std::min<std::uint64_t>(position, pb_maximum_) * kPbRange / pb_maximum_;
  Pb->setValue(static_cast<int>(shown));
  Pb->repaint();
}

void TLcDg::HidePanUnpk() { PanUnpk->hide(); }

void TLcDg::Repaint() {
  // Unpacking runs inside the click handler without returning to the event loop, so the layout is
  // applied and the widget is painted at once.
  layout()->activate();
  repaint();
}

}  // namespace tef
