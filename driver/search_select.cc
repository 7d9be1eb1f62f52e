/*
 * Lets the user pick one installation folder from the search results through a radio list.
 * SetItems rebuilds the radio buttons, using each button's id as its index in candidates_, and
 * sizes the window to fit. SelectFolder returns at once when there are no candidates or exactly
 * one. Otherwise it runs the dialog modally. OK copies the checked candidate into *result, and Esc
 * is swallowed so only the two buttons can end the dialog.
 */
#include "driver/search_select.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "driver/form_fonts.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "ui/qt_text.h"
#include "update/find_installations.h"

namespace tef {
namespace {

constexpr int kClientWidth = 492;
// Height added below the radio rows.
constexpr int kGroupExtra = 32;  // the group's caption and bottom margin
constexpr int kItemLeft = 10;
constexpr int kItemTop = 18;
constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption) {
  auto* button = new QPushButton(ui::ToQt(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TFormSelectEXE::TFormSelectEXE(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSelectEXE"));
  setWindowTitle(ui::ToQt("Выбор обновляемой программы"_w));
  setFont(FormFont("MS Sans Serif", 11));

  RadioGroup1 = new QGroupBox(
      ui::ToQt("Выберите имя папки с програмным комплексом ТЭФ5 редакции 2.9.0 (2.9.1)"_w), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  items_ = new QButtonGroup(this);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  SpeedButton1 = Button(Panel1, "SpeedButton1", "OK");
  SpeedButton2 = Button(Panel1, "SpeedButton2", "Отмена"_w);
  SpeedButton1->setDefault(true);
  connect(SpeedButton1, &QPushButton::clicked, this, &TFormSelectEXE::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TFormSelectEXE::SpeedButton2Click);
  // Lays out the empty form: a 32-high group, and a window 492 wide and 73 tall.
  SetItems({});
}

void TFormSelectEXE::SetItems(const std::vector<std::string>& candidates) {
  // Deleting an old radio button also removes it from items_, so ids restart at 0 for the new
  // list.
  for (QAbstractButton* item : items_->buttons()) delete item;
  const int item_height = fontMetrics().height() + 2;
  int width = kClientWidth;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // "&" would mark a shortcut letter; the folder is shown as it is.
    QString caption = ui::ToQt(candidates[i]);
    // Example: the folder "A&B" becomes "A&&B", which is shown as "A&B".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* item = new QRadioButton(caption, RadioGroup1);
    item->setObjectName(QStringLiteral("RadioItem%1").arg(i));
    items_->addButton(item, static_cast<int>(i));
    item->adjustSize();
    item->setGeometry(kItemLeft, kItemTop + static_cast<int>(i) * item_height,
                      item->sizeHint().width(), item_height);
    // The width grows to fit the widest caption plus a 10-pixel margin on each side: a 500-pixel
    // caption gives 520, which exceeds 492.
    width = std::max(width, 2 * kItemLeft + item->sizeHint().width());
  }
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Captions wider than the screen are cut off rather than widening the window further.
  width = std::min(width, screen.width());
  // Example: three rows of 15 pixels give 45 + 32 = 77.
  const int group_height = static_cast<int>(candidates.size()) * item_height + kGroupExtra;
  RadioGroup1->setGeometry(0, 0, width, group_height);
  Panel1->setGeometry(0, group_height, width, kPanelHeight);
  // (41 - 25) / 2 = 8, which centres the buttons vertically in the panel.
  const int button_top = (kPanelHeight - kButtonHeight) / 2;
  SpeedButton1->setGeometry(kMargin, button_top, kButtonWidth, kButtonHeight);
  // "Отмена" is right-aligned: at width 492 its x is 492 - 8 - 120 = 364.
  SpeedButton2->setGeometry(width - kMargin - kButtonWidth, button_top, kButtonWidth,
                            kButtonHeight);
  setFixedSize(width, group_height + kPanelHeight);
  // Centring is done after the size is fixed, because the offset depends on rect().
  move(screen.center() - rect().center());
}

int TFormSelectEXE::SelectFolder(const std::vector<std::string>& candidates, std::string* result) {
  result_ = result;
  candidates_ = candidates;
  SetItems(candidates);
  if (candidates.empty()) {
    // The dialog is not shown when there are no candidates.
    OutErr("", kMsgNothingFound);
    return kSelectNone;
  }
  // Checking the first item means OK always has a selection, so checkedId is not -1 when it runs.
  items_->button(0)->setChecked(true);
  if (candidates.size() == 1) {
    // OK's handler is reused to write *result; the window is not shown for a single candidate.
    SpeedButton1Click();
    return kSelectChosen;
  }
  // Any exec result other than kSelectChosen, including QDialog's rejected code, is reported as
  // kSelectNone.
  return exec() == kSelectChosen ? kSelectChosen : kSelectNone;
}

void TFormSelectEXE::SpeedButton1Click() {
  const int selected = items_->checkedId();
  if (selected < 0) return;
  *result_ = candidates_[static_cast<std::size_t>(selected)];
  done(kSelectChosen);
}

void TFormSelectEXE::SpeedButton2Click() { done(kSelectNone); }

void TFormSelectEXE::keyPressEvent(QKeyEvent* event) {
  // Escape would reject the dialog, and a rejected choice ends the program.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  // Other keys, such as Enter on the default OK button, keep QDialog's handling.
  QDialog::keyPressEvent(event);
}

}  // namespace tef
