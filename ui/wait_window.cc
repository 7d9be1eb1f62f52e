/*
 * Puts up a small borderless window with a centred message over a form while that form's work runs
 * without returning to the event loop. TFWait is the window: a TZText fills it, and the text is
 * rescaled on its first program-initiated show when the screen scale has changed. TZWait is a
 * scope guard: its constructor creates, places, fills and shows a TFWait and forces it to paint at
 * once. Its destructor deletes the window and repaints the owner. Both pointers are QPointers, so
 * they read null if the owner has already destroyed the window.
 */
#include "ui/wait_window.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QShowEvent>

#include "base/screen_scale.h"
#include "messages/catalogue.h"
#include "platform/cp1251.h"
#include "ui/qt_canvas.h"
#include "ui/qt_form_scale.h"
#include "ui/tz_text.h"

namespace tef::ui {
namespace {

constexpr std::uint32_t kSkyBlue = 0xF0CAA6;  // 0x00BBGGRR
constexpr int kFontPixels = 11;
constexpr int kTextBlock = 1;
constexpr int kCentre = 1;
// The wait window asks the message loader for a little more than the
// message windows do.
constexpr int kWaitMessageMax = 804;

}  // namespace

TFWait::TFWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FWait"));
  resize(305, 152);
  ZText1 = new TZText(this);
  ZText1->setObjectName(QStringLiteral("ZText1"));
  ZText1->SetAlign(TZAlign::kClient);
  ZText1->SetColor(QColorFromRgb(kSkyBlue));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(kFontPixels);
  InstallFontSubstitutes();
  // Every text block gets the same font, but only block kTextBlock is rescaled in showEvent.
  for (int i = 0; i < TZText::kBlocks; ++i) ZText1->SetFont(i, font);
  ZText1->SetText(TZText::kBlocks + 0, " #");      // Russian
  ZText1->SetText(2 * TZText::kBlocks + 0, " #");  // Ukrainian
  ZText1->SetHor(kTextBlock, kCentre);
  ZText1->setGeometry(rect());
}

void TFWait::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Scaling happens only on the program's own show, with scaling switched on and the old and new
  // screen sizes differing.
  if (event->spontaneous() || !IsScale || OldScr == NewScr) return;
  QtScalableForm(this).ChangeScale(NewScr, OldScr);
  QFont font = ZText1->GetFont(kTextBlock);
  const QColor color = ZText1->GetFontColor(kTextBlock);
  CanvasFont scaled = CanvasFontFromQFont(font, color);
  SetSizeFont(&scaled);
  ApplyCanvasFont(scaled, &font);
  ZText1->SetFont(kTextBlock, font, color);
}

void TFWait::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ZText1->setGeometry(rect());
}

TZWait::TZWait(QWidget& owner, int x, int y, int number, const std::string& text)
    : owner_(&owner), wait_(new TFWait(&owner)) {
  wait_->move(owner.mapToGlobal(QPoint(x, y)));
  wait_->resize(250, 110);
  // Number 0 means no catalogue text: the window shows text alone; otherwise the catalogue text
  // comes first, with text appended directly after it.
  const std::string shown = number != 0 ? LoadMessageText(number, kWaitMessageMax) + text : text;
  wait_->ZText1->SetText(kTextBlock, shown);
  wait_->show();
  // The owner's work keeps the event loop away until this object goes: the
  // window must be mapped and painted now.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  wait_->repaint();
}

TZWait::~TZWait() {
  // If the owner already destroyed the window, data() is null and the delete does nothing; the
  // owner is repainted only while it still exists.
  delete wait_.data();
  if (owner_) owner_->repaint();
}

}  // namespace tef::ui
