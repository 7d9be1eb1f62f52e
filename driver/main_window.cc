/*
 * Lays out the main window with fixed geometry and drives the update from it. bSel and bAuto fill
 * the folder box EdP, from the folder dialog or from the automatic search. uYes checks the typed
 * folder with the shared Updater and applies the update, with a wait window shown through the
 * UpdateView calls. The host's current folder is saved on the first show and put back when the
 * window is destroyed.
 */
#include "driver/main_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include "base/mul_div.h"
#include "base/screen_scale.h"
#include "driver/form_fonts.h"
#include "driver/search_installations.h"
#include "driver/sel_path.h"
#include "messages/lang.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "ui/qt_text.h"
#include "ui/tz_label.h"
#include "ui/tz_ml_button.h"
#include "ui/tz_text.h"
#include "ui/wait_window.h"

namespace tef {
namespace {

constexpr int kClientWidth = 557;
constexpr int kClientHeight = 270;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 200;

// With auto-default off, a button does not become the dialog's default when it gains focus.
ui::TZMLButton* Button(QWidget* parent, const char* name, const std::string& caption, int x, int y,
                       int height) {
  auto* button = new ui::TZMLButton(parent);
  button->setObjectName(QLatin1String(name));
  button->WCaption(caption);
  button->setAutoDefault(false);
  button->setGeometry(x, y, kButtonWidth, height);
  return button;
}

void Separator(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(0, y, kClientWidth, 2);
}

// The four lines of ZText1 as the Russian and the Ukrainian variants show
// them; only the Russian second line names the edit box.
void FillZText1(ui::TZText* text) {
  const std::string lines[4] = {
      "Задать имя папки с ПК ТЭФ - 5 редакции 2.9.0 или 2.9.1 вы можете тремя способами:"_w,
      "# - непосредственно задать имя папки;"_w,
      "# - нажать кнопку \"Выбор папки\" и найти нужную папку, используя стандартный диалог "
      "поиска папки;"_w,
      "# - нажать кнопку \"Автоматический поиск\" и выбрать нужную папку из  автоматически "
      "созданного списка."_w,
  };
  const QFont font = FormFont("MS Sans Serif", 13);
  for (int i = 0; i < 4; ++i) {
    text->SetFont(i, font);
    // Both variants get the same line, at kBlocks + i and 2 × kBlocks + i, and line i takes font
    // i.
    text->SetText(ui::TZText::kBlocks + i, lines[i]);
    text->SetText(2 * ui::TZText::kBlocks + i, lines[i]);
  }
  // This runs after the loop, which also wrote the shorter second line into this slot.
  text->SetText(ui::TZText::kBlocks + 1,
                "# - непосредственно задать имя папки в поле \"Имя папки с программным "
                "комплексом ТЭФ - 5;"_w);
}

}  // namespace

void SetUpdateScreenScale(int screen_width, int screen_height) {
  // a and b say how many times the design width and height fit the screen, and the smaller one
  // decides. When a exceeds b, the height limits the scale, so OldScr and NewScr become the design
  // height and the actual height; equal values pick the width.
  const int a = MulDiv(screen_width, 1, DesWOS);
  const int b = MulDiv(screen_height, 1, DesHOS);
  if (a > b) {
    OldScr = DesHOS;
    NewScr = screen_height;
  } else {
    OldScr = DesWOS;
    NewScr = screen_width;
  }
}

TfUpg::TfUpg(QWidget* owner, Updater& updater) : QDialog(owner), updater_(updater) {
  LangIF = TAGELangType::kRussian;

  setObjectName(QStringLiteral("fUpg"));
  setWindowTitle(ui::ToQt("Обновление программного комплекса ТЭФ5 редакции 2.9.0 или 2.9.1"_w));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(FormFont("MS Sans Serif", 11));
  setFixedSize(kClientWidth, kClientHeight);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);

  ZText1 = new ui::TZText(Panel1);
  ZText1->setObjectName(QStringLiteral("ZText1"));
  ZText1->setGeometry(kMargin / 2, 2, kClientWidth - kMargin, 100);
  ZText1->SetAlign(ui::TZAlign::kTop);
  FillZText1(ZText1);

  // right = 557 − 8 − 200 = 349, the x that leaves the right-hand buttons 8 pixels from the right
  // edge.
  const int right = kClientWidth - kMargin - kButtonWidth;
  bSel = Button(Panel1, "bSel", "Выбор папки"_w, kMargin, 123, 25);
  bAuto = Button(Panel1, "bAuto", "Автоматический поиск"_w, right, 123, 25);
  Separator(Panel1, 152);
  Label1 = new ui::TZLabel(Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setText(ui::ToQt("Имя папки с программным комплексом ТЭФ - 5"_w));
  Label1->setGeometry(kMargin, 158, kClientWidth - 2 * kMargin, 18);
  EdP = new QLineEdit(Panel1);
  EdP->setObjectName(QStringLiteral("EdP"));
  EdP->setGeometry(kMargin, 179, kClientWidth - 2 * kMargin, 24);
  Label1->setBuddy(EdP);
  EdP->setAccessibleName(Label1->text());
  Separator(Panel1, 213);
  uYes = Button(Panel1, "uYes", "Выполнить обновление"_w, kMargin, 225, 30);
  uNo = Button(Panel1, "uNo", "Отказ от обновления"_w, right, 225, 30);

  setTabOrder(uYes, uNo);
  setTabOrder(uNo, EdP);
  setTabOrder(EdP, bSel);
  setTabOrder(bSel, bAuto);

  connect(uYes, &QPushButton::clicked, this, &TfUpg::uYesClick);
  connect(uNo, &QPushButton::clicked, this, &TfUpg::uNoClick);
  connect(bSel, &QPushButton::clicked, this, &TfUpg::bSelClick);
  connect(bAuto, &QPushButton::clicked, this, &TfUpg::bAutoClick);

  uYes->setFocus();

  if (owner != nullptr) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
  }
  // Forms made from here on show Russian; this window's own controls were
  // made in the language in force before it.
  IFaceLang = elg_Rus;
}

void TfUpg::keyPressEvent(QKeyEvent* event) {
  // Escape is no way out of the update: the window closes only through uNo,
  // its close button or the end of the update.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

TfUpg::~TfUpg() {
  // An empty saved folder means the window was never shown, so nothing is put back.
  if (!saved_folder_.empty()) platform::SetCurrentHostFolder(saved_folder_);
}

void TfUpg::showEvent(QShowEvent* event) {
  // Only the first show saves, so a window shown again still restores the folder it started from.
  if (saved_folder_.empty()) saved_folder_ = platform::CurrentHostFolder();
  QDialog::showEvent(event);
}

void TfUpg::uNoClick() { reject(); }

void TfUpg::uYesClick() {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // The scale uses the full screen size, not the free area that the windows are centred in.
  SetUpdateScreenScale(screen.width(), screen.height());
  // The folder the search found is checked as what it found, while the
  // text still names it.
  const std::string typed = ui::FromQt(EdP->text());
  // Example: the search finds X and the person edits it to X/a; the texts differ, so CheckFolder
  // gets no id and checks the folder as typed.
  const bool found = !found_.folder.empty() && typed == found_.folder;
  if (!updater_.CheckFolder(typed, found ? &found_.id : nullptr)) return;
  updater_.Apply(*this);
  // accept ends the exec run by the licence dialog, which then destroys this window and closes
  // itself.
  accept();
}

void TfUpg::ApplyStarted(const std::string& version) {
  // The version is appended to the fixed text; the wait window lives in wait_ until ApplyEnded.
  wait_ = std::make_unique<ui::TZWait>(
      *this, 80, 0, 0,
      "Ждите.#Выполняется обновление программного комплекса ТЭФ5 редакции "_w + version);
}

void TfUpg::ApplyEnded(bool) { wait_.reset(); }

void TfUpg::bSelClick() {
  const std::string start = platform::GetCurrentFolder();
  // The host's current folder is saved here and set back after the dialog, whatever the dialog did
  // to it.
  const std::string start_host = platform::CurrentHostFolder();
  std::string result;
  {
    TSelPath dialog(this, start);
    SelPath = &dialog;
    dialog.move(pos() + QPoint(5, 5));
    dialog.exec();
    result = dialog.Result();
  }
  // SelPath names the dialog only while it exists, and it is cleared once the block has destroyed
  // it.
  SelPath = nullptr;
  platform::SetCurrentHostFolder(start_host);
  EdP->setText(ui::ToQt(result));
}

void TfUpg::bAutoClick() {
  found_ = SearchInstallations(this);
  if (found_.folder.empty()) {
    // An empty search result refuses the update: the window is rejected, and the program ends.
    uNoClick();
    return;
  }
  EdP->setText(ui::ToQt(found_.folder));
}

}  // namespace tef
