/*
 * A folder browser that uses the process's current folder as its position. SetDirectory changes
 * the current folder, reads it back into directory_, selects the matching drive in DCB and refills
 * DLB. DLB lists the path from the drive root down, then the sorted subfolders. Drive changes and
 * double-clicks both go through SetDirectory. done() decides the outcome: a KYes close counts as a
 * choice only if the final folder differs from the starting one.
 */
#include "driver/sel_path.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "base/folder_utils.h"
#include "driver/form_fonts.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/file.h"
#include "platform/path.h"
#include "ui/qt_text.h"
#include "ui/tz_label.h"
#include "ui/tz_ml_button.h"

namespace tef {
namespace {

constexpr int kPathRole = Qt::UserRole;

// Example: 'C' gives "C:\".
std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

ui::TZMLButton* Button(QWidget* parent, const char* name, const std::string& russian,
                       const std::string& ukrainian, int x) {
  auto* button = new ui::TZMLButton(parent);
  button->setObjectName(QLatin1String(name));
  button->CaptionL().WText(elg_Rus, russian);
  button->CaptionL().WText(elg_Ukr, ukrainian);
  button->setAutoDefault(false);
  button->setGeometry(x, 332, 150, 30);
  return button;
}

}  // namespace

TSelPath::TSelPath(QWidget* owner, const std::string& start) : QDialog(owner) {
  setObjectName(QStringLiteral("SelPath"));
  setWindowTitle(ui::ToQt("Ф184"_w));
  setFixedSize(436, 375);

  LB = new ui::TZLabel(this);
  LB->setObjectName(QStringLiteral("LB"));
  LB->setFont(FormFont("MS Sans Serif", 13, /*bold=*/true));
  LB->CaptionL().WText(elg_Rus, "Выбор папки  двойным нажатием левой клавиши мыши"_w);
  LB->CaptionL().WText(elg_Ukr, "Вибір папки  подвійним натисканням лівої клавіші миші"_w);
  LB->setGeometry(12, 6, 413, 20);

  DCB = new QComboBox(this);
  DCB->setObjectName(QStringLiteral("DCB"));
  DCB->setGeometry(12, 30, 145, 24);
  for (const platform::Drive& drive : platform::Drives()->drives()) {
    // The host folder behind the letter is the item's tip: the box is too
    // narrow to show it.
    DCB->addItem(QString(QChar(drive.letter)) + QLatin1Char(':'), QChar(drive.letter));
    DCB->setItemData(DCB->count() - 1, QString::fromStdString(drive.root), Qt::ToolTipRole);
  }
  DCB->setAccessibleName(ui::ToQt("Диск"_w));

  DLB = new QListWidget(this);
  DLB->setObjectName(QStringLiteral("DLB"));
  DLB->setGeometry(12, 60, 413, 239);
  DLB->setAccessibleName(LB->text());

  KYes = Button(this, "KYes", "Выбрать"_w, "Вибрати"_w, 12);
  KNo = Button(this, "KNo", "Отказ от выбора"_w, "Відмова від вибору"_w, 275);

  start_ = start;
  // With an empty start and no fixed drive, start_ stays empty, SetDirectory fails and the list
  // stays empty.
  if (start_.empty()) {
    for (const platform::Drive& drive : platform::Drives()->drives()) {
      if (drive.kind == platform::DriveKind::kFixed) {
        start_ = Root(drive.letter);
        break;
      }
    }
  }
  // When start_ is not a usable folder, FillList still runs; with directory_ still empty it leaves
  // DLB cleared.
  if (!SetDirectory(start_)) FillList();

  // Qt 5 has a second activated(), with the text: the one with the index.
  connect(DCB, qOverload<int>(&QComboBox::activated), this, &TSelPath::DCBChange);
  connect(DLB, &QListWidget::itemDoubleClicked, this, &TSelPath::DLBChange);
  connect(KYes, &QPushButton::clicked, this, &TSelPath::KYesClick);
  connect(KNo, &QPushButton::clicked, this, &TSelPath::KNoClick);
}

bool TSelPath::SetDirectory(const std::string& folder) {
  if (folder.empty() || !platform::SetCurrentFolder(folder)) return false;
  // directory_ is read back from the process rather than copied from folder, so it is in the form
  // the platform returns.
  directory_ = platform::GetCurrentFolder();
  // ' ' matches no drive item, and a -1 result leaves the drive box as it was.
  const int drive = DCB->findData(QChar(directory_.empty() ? ' ' : directory_[0]));
  if (drive >= 0) DCB->setCurrentIndex(drive);
  FillList();
  return true;
}

std::string TSelPath::Result() const {
  if (!selected_) return {};
  // "C:\" is kept as it is; "C:\TEF" becomes "C:\TEF\".
  return chosen_.back() == '\\' ? chosen_ : chosen_ + "\\";
}

void TSelPath::showEvent(QShowEvent* event) {
  // Each show starts with no choice, so a result from an earlier show does not carry over.
  selected_ = false;
  chosen_ = start_;
  QDialog::showEvent(event);
}

void TSelPath::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Ignored keys go to the parent widget, so QDialog's own Enter and Esc handling is skipped.
  event->ignore();
}

void TSelPath::done(int result) {
  if (selected_) {
    chosen_ = directory_;
    // Example: starting at "C:\TEF" and moving to "C:\TEF\DATA" before KYes gives "C:\TEF\DATA\";
    // pressing KYes without moving gives an empty Result().
    selected_ = chosen_ != start_;
  }
  QDialog::done(result);
}

void TSelPath::DCBChange(int index) {
  const QChar letter = DCB->itemData(index).toChar();
  SetDirectory(Root(static_cast<char>(letter.unicode())));
}

void TSelPath::DLBChange(QListWidgetItem* item) {
  // If the folder cannot be entered, chosen_ and the list stay as they were.
  if (SetDirectory(item->data(kPathRole).toByteArray().toStdString())) chosen_ = directory_;
}

void TSelPath::KYesClick() {
  selected_ = true;
  close();
}

void TSelPath::KNoClick() { close(); }

void TSelPath::FillList() {
  DLB->clear();
  // A directory_ shorter than three characters has no "X:\" root to list.
  if (directory_.size() < 3) return;
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [&](const std::string& shown, const std::string& path, int level, const QIcon& icon) {
    // Each level is indented by two spaces.
    auto* item = new QListWidgetItem(icon, QString(2 * level, QLatin1Char(' ')) + ui::ToQt(shown));
    // The full path is stored on the item so DLBChange can enter it without rebuilding it from the
    // indented text.
    item->setData(kPathRole, QByteArray::fromStdString(path));
    item->setSizeHint(QSize(0, 16));
    DLB->addItem(item);
    return item;
  };
  // The path from the root down: "C:\", then every folder of directory_.
  std::string path = directory_.substr(0, 3);
  QListWidgetItem* current = add(path, path, 0, open);
  int level = 0;
  // Example "C:\TEF\DATA": "C:\" at level 0, then "TEF" at level 1 (path "C:\TEF"), then "DATA" at
  // level 2 (path "C:\TEF\DATA"); a trailing "\" ends the loop without adding an empty name.
  for (std::size_t begin = 3; begin < directory_.size();) {
    std::size_t end = directory_.find('\\', begin);
    if (end == std::string::npos) end = directory_.size();
    const std::string name = directory_.substr(begin, end - begin);
    // The root already ends in "\", so only deeper names need a separator.
    path += (path.back() == '\\' ? "" : "\\") + name;
    current = add(name, path, ++level, open);
    begin = end + 1;
  }
  std::vector<std::string> subfolders;
  const std::string prefix = path.back() == '\\' ? path : path + "\\";
  flGetListDir(prefix, "*.*", &subfolders);
  std::sort(subfolders.begin(), subfolders.end());
  // Subfolders sit one level below the current folder and get the closed-folder icon.
  for (const std::string& name : subfolders) add(name, prefix + name, level + 1, closed);
  // The current folder, the last entry of the root path, becomes the selected row.
  DLB->setCurrentItem(current);
}

}  // namespace tef
