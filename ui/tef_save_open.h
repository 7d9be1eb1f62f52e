// TTEFSaveOpen: one open dialog and one save dialog with the product's
// defaults: the filter "Все файлы (*.*)|*.*", the titles "Открыть файл" and
// "Сохранить файл как", a start folder for each dialog that follows the
// user, and a file name check on saving.
//
// Names and folders are program path texts (platform/path.h); a folder text
// ends in "\". Filters are lists of description "|" mask pairs, masks
// separated by ";", as in "Отчеты (*.txt)|*.txt|Все файлы (*.*)|*.*"; the
// mask "*.*" matches every name. The dialogs are Qt's own (not the
// desktop's), so they look and behave the same everywhere.
#ifndef TEF_UI_TEF_SAVE_OPEN_H_
#define TEF_UI_TEF_SAVE_OPEN_H_

#include <QPointer>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace tef::ui {

class TTEFSaveOpen {
 public:
  // Both start folders are the path of the alias "DATA"; raises what
  // GetAliasPath raises (base/real_name.h). parent (may be null) owns the
  // dialogs' windows and must outlive every dialog call.
  explicit TTEFSaveOpen(QWidget* parent = nullptr);
  TTEFSaveOpen(const std::string& start_folder, QWidget* parent = nullptr);
  ~TTEFSaveOpen();
  TTEFSaveOpen(const TTEFSaveOpen&) = delete;
  TTEFSaveOpen& operator=(const TTEFSaveOpen&) = delete;

  // Gives both dialogs filter (the default filter when empty) and their
  // default titles.
  void SyncFilter(const std::string& filter);

  // Asks for a file to save, name preset. The dialog does not close on a
  // name that CheckNameFile (base/folder_utils.h) refuses: the upper-cased
  // name against the upper-cased start folder, the forbidden set from
  // character 1 when set_start is on (the underscore allowed), else from 0.
  // A chosen name without extension gets the default extension: the filter
  // text from its last "." on, unless that holds a wildcard or a separator.
  // Replacing an existing file must be confirmed (question 1 of the
  // catalogue, "Файл $ уже существует. #Перекрывать ?", through OutSel); a
  // No shows the dialog again.
  // True when a name was chosen (GetSaveFileName); the save start folder
  // becomes the folder the user ended in.
  bool SaveDialog(const std::string& filter, bool set_start, const std::string& name);
  // As above with the set_start given last (on at construction).
  bool SaveDialog(const std::string& filter, const std::string& name);

  // Asks for one existing file (GetOpenFileName).
  bool OpenDialog(const std::string& filter);
  // Asks for several existing files, titled "Выбор группы файлов"; files
  // that do not match the filter are listed but cannot be chosen
  // (GetOpenFileNames).
  bool OpenMulti(const std::string& filter);

  // Each dialog call keeps the current folder (platform/path.h) as it was.

  // The first chosen name, "" when none.
  std::string GetOpenFileName() const;
  const std::vector<std::string>& GetOpenFileNames() const { return open_names_; }
  std::string GetSaveFileName() const { return save_name_; }
  // The chosen save name without its folder.
  std::string GetSaveSName() const;

  void SetInitialDir(const std::string& open_folder, const std::string& save_folder);
  // Sets the save start folder for the next use; RestoreOutDir goes back to
  // the folder it replaced.
  void ChangeOutDir(const std::string& folder);
  void RestoreOutDir();
  const std::string& GOpenDir() const { return open_dir_; }
  const std::string& GSaveDir() const { return save_dir_; }

  // The two dialogs (object names "OpenDialog" and "SaveDialog"); null once
  // their parent has gone.
  QFileDialog* OpenDlg() const;
  QFileDialog* SaveDlg() const;

 private:
  // Shows the dialog with start folder folder; on acceptance stores the
  // folder the user ended in there and returns the chosen host paths.
  bool Run(QFileDialog* dialog, std::string* folder, std::vector<std::string>* names);

  QPointer<QFileDialog> open_dialog_;
  QPointer<QFileDialog> save_dialog_;
  std::string filter_;
  std::string open_dir_;
  std::string save_dir_;
  std::string saved_save_dir_;
  int name_check_start_ = 1;
  std::vector<std::string> open_names_;
  std::string save_name_;
};

}  // namespace tef::ui

#endif  // TEF_UI_TEF_SAVE_OPEN_H_
