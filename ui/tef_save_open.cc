/*
 * Wraps two Qt file dialogs, one for opening and one for saving. Each call first gives both
 * dialogs the filter and titles through SyncFilter; Run then shows the chosen dialog from its
 * start folder and, once accepted, records the folder the user ended in. CheckedFileDialog will
 * not close until every selected name converts to a program path and passes the optional check,
 * and keeps those names for Run to hand back. SaveDialog adds the default extension and the
 * replace question, showing the dialog again after a No.
 */
#include "ui/tef_save_open.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <algorithm>
#include <functional>

#include "base/case_text.h"
#include "base/folder_utils.h"
#include "base/real_name.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/file.h"
#include "platform/path.h"
#include "ui/qt_text.h"

namespace tef::ui {
namespace {

const char* const kDefaultFilter = "Все файлы (*.*)|*.*"_w;
const char* const kOpenTitle = "Открыть файл"_w;
const char* const kSaveTitle = "Сохранить файл как"_w;
const char* const kMultiTitle = "Выбор группы файлов"_w;
// Question 1 of the catalogue: "Файл $ уже существует. #Перекрывать ?".
constexpr int kReplaceQuestion = 1;

// The file dialog of both kinds: it closes only on names that are program
// paths and that pass the check, and hands those names back.
class CheckedFileDialog : public QFileDialog {
 public:
  // True when the dialog may close on this program path.
  using Check = std::function<bool(const std::string& name)>;

  CheckedFileDialog(QWidget* parent, QFileDialog::AcceptMode mode) : QFileDialog(parent) {
    // Qt's widget dialog holds the file system model that ListUnmatched looks up; overwriting is
    // confirmed by SaveDialog itself rather than by Qt.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(mode);
    setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("SaveDialog")
                                                  : QStringLiteral("OpenDialog"));
    setLabelText(QFileDialog::LookIn, ToQt("Папка:"_w));
    setLabelText(QFileDialog::FileName, ToQt("Имя файла:"_w));
    setLabelText(QFileDialog::FileType, ToQt("Тип файлов:"_w));
    setLabelText(QFileDialog::Accept,
                 ToQt(mode == QFileDialog::AcceptSave ? "Сохранить"_w : "Открыть"_w));
    setLabelText(QFileDialog::Reject, ToQt("Отмена"_w));
  }

  void SetCheck(Check check) { check_ = std::move(check); }
  const std::vector<std::string>& Names() const { return names_; }

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed or chosen is entered, not returned.
    if (files.size() == 1 && QFileInfo(files.front()).isDir()) {
      QFileDialog::accept();
      return;
    }
    std::vector<std::string> names;
    for (const QString& file : files) {
      std::string name;
      // A name without a program path is reported and the dialog stays open with the earlier names
      // kept.
      if (!platform::ToProgramPath(file.toStdString(), &name)) {
        OutUnDefError(FromQt(file));
        return;
      }
      // A refused name also keeps the dialog open; names_ changes only once every name has passed.
      if (check_ && !check_(name)) return;
      names.push_back(std::move(name));
    }
    names_ = std::move(names);
    QFileDialog::accept();
  }

 private:
  Check check_;
  std::vector<std::string> names_;
};

// Restores the current folder when it goes.
class CurrentFolderKeeper {
 public:
  // Reads the current folder at construction and sets it back at destruction, whatever path the
  // scope leaves by.
  CurrentFolderKeeper() : host_folder_(platform::CurrentHostFolder()) {}
  ~CurrentFolderKeeper() { platform::SetCurrentHostFolder(host_folder_); }
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

 private:
  std::string host_folder_;
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), SimvToUpper);
  return text;
}

std::string WithSeparator(std::string folder) {
  // Only a non-empty folder lacking a trailing backslash gets one: C:\A becomes C:\A\.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string FolderOf(const std::string& name) {
  // The folder keeps its trailing separator: C:\A\b.txt gives C:\A\, and a name without one gives
  // an empty folder.
  const std::size_t slash = name.rfind('\\');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& name) {
  const std::size_t slash = name.rfind('\\');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // When no separator is left, end is npos and substr takes the rest, so there is always at
    // least one part: "a|b|" gives a, b and an empty part.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Qt name filters for a filter text: each description keeps its words and
// is followed by its masks in parentheses, which the dialog reads and does
// not show. "*.*" (every name) becomes Qt's "*".
QStringList NameFilters(const std::string& filter) {
  const std::vector<std::string> parts = Split(filter, '|');
  QStringList filters;
  // Parts pair up as description then masks; a trailing description without masks gets "*". For
  // "Text|*.txt;*.log|All|*.*" the filters are "Text (*.txt *.log)" and "All (*)".
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::string masks = i + 1 < parts.size() ? parts[i + 1] : std::string("*");
    QStringList patterns;
    for (const std::string& mask : Split(masks, ';')) {
      const QString pattern = ToQt(mask).trimmed();
      if (pattern.isEmpty()) continue;
      patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    filters << ToQt(parts[i]) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

// The filter text from its last "." on, when that is an extension; a
// wildcard or separator there ("*.*") gives none.
std::string DefaultExtension(const std::string& filter) {
  const std::size_t dot = filter.rfind('.');
  if (dot == std::string::npos || dot + 1 == filter.size()) return {};
  const std::string extension = filter.substr(dot);
  // The search starts at 1 to skip the dot itself. "*.txt;*.log" gives ".log"; for "*.*" the part
  // is ".*", which holds a wildcard, so there is none.
  if (extension.find_first_of("*?|;()\\/: ", 1) != std::string::npos) return {};
  return extension;
}

CheckedFileDialog* Checked(QFileDialog* dialog) { return static_cast<CheckedFileDialog*>(dialog); }

// Whether files that do not match the filter are listed (unselectable)
// rather than left out. Qt's own dialog lists through its file system model.
void ListUnmatched(QFileDialog* dialog, bool on) {
  if (auto* model = dialog->findChild<QFileSystemModel*>()) model->setNameFilterDisables(on);
}

}  // namespace

TTEFSaveOpen::TTEFSaveOpen(QWidget* parent)
    : TTEFSaveOpen(WithSeparator(GetAliasPath("DATA")), parent) {}

// save_dir_ and saved_save_dir_ are copied from members declared before them, so this initialiser
// order is well defined.
TTEFSaveOpen::TTEFSaveOpen(const std::string& start_folder, QWidget* parent)
    : open_dialog_(new CheckedFileDialog(parent, QFileDialog::AcceptOpen)),
      save_dialog_(new CheckedFileDialog(parent, QFileDialog::AcceptSave)),
      open_dir_(WithSeparator(start_folder)),
      save_dir_(open_dir_),
      saved_save_dir_(save_dir_) {
  SyncFilter({});
}

TTEFSaveOpen::~TTEFSaveOpen() {
  // The QPointers are null if the parent has already deleted the dialogs, and deleting null does
  // nothing.
  delete open_dialog_.data();
  delete save_dialog_.data();
}

void TTEFSaveOpen::SyncFilter(const std::string& filter) {
  // The titles below are reset on every call, which also undoes the group title OpenMulti sets.
  filter_ = filter.empty() ? std::string(kDefaultFilter) : filter;
  const QStringList filters = NameFilters(filter_);
  if (open_dialog_) {
    open_dialog_->setNameFilters(filters);
    open_dialog_->setWindowTitle(ToQt(kOpenTitle));
  }
  if (save_dialog_) {
    save_dialog_->setNameFilters(filters);
    save_dialog_->setWindowTitle(ToQt(kSaveTitle));
  }
}

bool TTEFSaveOpen::SaveDialog(const std::string& filter, bool set_start, const std::string& name) {
  name_check_start_ = set_start ? 1 : 0;
  return SaveDialog(filter, name);
}

bool TTEFSaveOpen::SaveDialog(const std::string& filter, const std::string& name) {
  SyncFilter(filter);
  if (!save_dialog_) return false;
  save_dialog_->setFileMode(QFileDialog::AnyFile);
  // The name part is what follows the folder the user is in: that folder is
  // made current for the check, and the dialog call restores the old one.
  Checked(save_dialog_)->SetCheck([this](const std::string& chosen) {
    platform::SetCurrentFolder(FolderOf(chosen));
    // A nonzero answer from CheckNameFile refuses the name; both sides are upper-cased so case
    // does not matter. The check sees the name before any default extension is added.
    return !CheckNameFile(Upper(chosen), Upper(save_dir_), name_check_start_);
  });
  // Taken from filter_, so an empty filter uses the default, which yields no extension.
  const std::string extension = DefaultExtension(filter_);
  std::string preset = FileNameOf(name);
  for (;;) {
    save_dialog_->selectFile(ToQt(preset));
    std::vector<std::string> names;
    // A cancel, or no name, returns false and leaves the earlier save name as it was.
    if (!Run(save_dialog_, &save_dir_, &names) || names.empty()) return false;
    std::string chosen = names.front();
    // Only a name part without a dot gets the extension: report with .txt becomes report.txt,
    // while a.b stays.
    if (FileNameOf(chosen).find('.') == std::string::npos) chosen += extension;
    // Only existing files need a Yes; after a No the loop shows the dialog again with the chosen
    // name preset, from the folder it ended in.
    if (!platform::FileExists(chosen) || OutSel(chosen, kReplaceQuestion)) {
      save_name_ = std::move(chosen);
      return true;
    }
    preset = FileNameOf(chosen);
  }
}

bool TTEFSaveOpen::OpenDialog(const std::string& filter) {
  SyncFilter(filter);
  if (!open_dialog_) return false;
  open_dialog_->setFileMode(QFileDialog::ExistingFile);
  // Turns off the listing of unmatched files that OpenMulti may have left on.
  ListUnmatched(open_dialog_, false);
  return Run(open_dialog_, &open_dir_, &open_names_);
}

bool TTEFSaveOpen::OpenMulti(const std::string& filter) {
  SyncFilter(filter);
  if (!open_dialog_) return false;
  // Set after SyncFilter, which would otherwise replace it with the open title.
  open_dialog_->setWindowTitle(ToQt(kMultiTitle));
  open_dialog_->setFileMode(QFileDialog::ExistingFiles);
  ListUnmatched(open_dialog_, true);
  return Run(open_dialog_, &open_dir_, &open_names_);
}

bool TTEFSaveOpen::Run(QFileDialog* dialog, std::string* folder, std::vector<std::string>* names) {
  // Restores the current folder after the check's folder changes, on every return path.
  CurrentFolderKeeper keeper;
  std::string host_folder;
  if (platform::ToHostPath(*folder, &host_folder)) {
    // A folder without a host path leaves the dialog in its previous directory.
    dialog->setDirectory(QString::fromStdString(host_folder));
  }
  if (dialog->exec() != QDialog::Accepted) return false;
  std::string ended;
  // On cancel neither folder nor names change; the names are the program paths that accept stored.
  if (platform::ToProgramPath(dialog->directory().absolutePath().toStdString(), &ended)) {
    *folder = WithSeparator(ended);
  }
  *names = Checked(dialog)->Names();
  return true;
}

std::string TTEFSaveOpen::GetOpenFileName() const {
  return open_names_.empty() ? std::string() : open_names_.front();
}

std::string TTEFSaveOpen::GetSaveSName() const { return FileNameOf(save_name_); }

void TTEFSaveOpen::SetInitialDir(const std::string& open_folder, const std::string& save_folder) {
  // Leaves saved_save_dir_ alone, so RestoreOutDir still returns to the folder before the last
  // ChangeOutDir.
  open_dir_ = WithSeparator(open_folder);
  save_dir_ = WithSeparator(save_folder);
}

void TTEFSaveOpen::ChangeOutDir(const std::string& folder) {
  // Only one folder is remembered: a second ChangeOutDir before RestoreOutDir replaces it.
  saved_save_dir_ = save_dir_;
  save_dir_ = WithSeparator(folder);
}

void TTEFSaveOpen::RestoreOutDir() { save_dir_ = saved_save_dir_; }

QFileDialog* TTEFSaveOpen::OpenDlg() const { return open_dialog_; }

QFileDialog* TTEFSaveOpen::SaveDlg() const { return save_dialog_; }

}  // namespace tef::ui
