// TViewPrt: the report viewer. Shows a report text file read-only under its
// title line, and switches between the errors report and the warnings
// report when it has both.
//
// Report files are Windows-1251 text on disk; their names are program path
// texts (platform/path.h).
#ifndef TEF_UI_VIEW_PRT_H_
#define TEF_UI_VIEW_PRT_H_

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace tef::ui {

class TZMLButton;

class TViewPrt : public QDialog {
  Q_OBJECT

 public:
  // A sizeable tool window that opens maximised, with the report box LTxt
  // and the buttons kWar, kErr and Button1 (FormCreate).
  explicit TViewPrt(QWidget* parent = nullptr);

  // The two report files; either may be empty. Set before the viewer is
  // shown.
  void SetReports(const std::string& errors_report, const std::string& warnings_report);
  const std::string& GErrReport() const { return errors_report_; }
  const std::string& GWarReport() const { return warnings_report_; }

  // Shows file_name: its title line ("ТЭФ-5 (" version ")       Просмотр
  // файла " name, in the language of the language selector) becomes the
  // window caption and the first line of the shown text, the file's text
  // follows it and the caret stands at the start. Raises ZError (number 99,
  // the file name with its system error) when the file cannot be read; the
  // box then shows the title line alone.
  void StartView(const std::string& file_name);

  // The title line StartView shows for file_name.
  static std::string Title(const std::string& file_name);

  void kErrClick();
  void kWarClick();
  void Button1Click();

 protected:
  // FormShow: hides the switch buttons unless both reports are named, then
  // shows the errors report when it is named, else the warnings report.
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // StartView for an event handler: a file that cannot be read is
  // reported to the user and the viewer stays open.
  void ViewFromHandler(const std::string& file_name);
  // The button panel keeps its height at the bottom of the client area
  // inside the border; the text panel and LTxt take the rest.
  void ArrangePanels();

  QWidget* text_panel_;
  QWidget* button_panel_;
  QPlainTextEdit* LTxt;
  TZMLButton* kWar;
  TZMLButton* kErr;
  TZMLButton* Button1;
  std::string warnings_report_;
  std::string errors_report_;
};

// Shows the report viewer modally over parent (may be null) for the two
// report files (either may be empty) and returns when it is closed. This is
// what the message window's view button opens.
void ViewReports(const std::string& errors_report, const std::string& warnings_report,
                 QWidget* parent = nullptr);

}  // namespace tef::ui

#endif  // TEF_UI_VIEW_PRT_H_
