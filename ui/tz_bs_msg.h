// TZBsMsg: a plain message window built at run time from a message code
// (bs_msg_code.h) and a value text: a coloured dialog with an icon, the text
// in a word-wrapped label LbTxt and a row of 75 x 25 buttons Btn<id> taken
// from the window type table. Modal; one record shows one message at a time.
//
// The result byte of a window: kBsBtnYes for Yes; 0 for No, Close, Escape or
// closing the window. The View button ends the window and leaves the result
// as it was.
#ifndef TEF_UI_TZ_BS_MSG_H_
#define TEF_UI_TZ_BS_MSG_H_

#include <cstdint>
#include <functional>
#include <string>

#include "messages/bs_msg_code.h"
#include "messages/lang.h"

class QDialog;

namespace tef::ui {

class TZBsMsg {
 public:
  // Asked for the text of codes whose text source is kLoader.
  using Loader = std::function<std::string(TAGELangType language, S_MsgKod code)>;

  // The record's font: its character cell height in pixels, and its name.
  static constexpr int kFontHeight = 8;
  static constexpr const char* kFontName = "Arial Cyr";
  // The width of the window the label and buttons are laid out against.
  static constexpr int kFormWidth = 360;
  static constexpr int kButtonWidth = 75;
  static constexpr int kButtonHeight = 25;

  explicit TZBsMsg(TAGELangType language);
  TZBsMsg(const TZBsMsg&) = delete;
  TZBsMsg& operator=(const TZBsMsg&) = delete;
  ~TZBsMsg();

  // Shows the message of code with values; returns the result byte (0 when
  // the code's window type has no row).
  std::uint8_t OutMsgAnsi(S_MsgKod code, const std::string& values);
  // As OutMsgAnsi; a null values reads as "".
  std::uint8_t OutMsgChar(S_MsgKod code, const char* values);

  // Question 1 of the question table ("Файл $ уже существует. #Перекрывать
  // ?") for name; true when answered Yes, and then, with delete_file set, the
  // file is deleted first.
  bool IsDeleteFile(const std::string& name, bool delete_file);

  // Shows a window of window_type with a composed text and returns how it
  // ended: kBuiltYes, kBuiltView or kBuiltNo (also for a type without a row).
  int ShowTyped(int window_type, const std::string& text);

  // The text for code with values:
  // - codes 0 and kMsgKodNoText give "";
  // - the text of the code's source (system text, the class's code table,
  //   the catalogue at number + 3000/1000/0/2000 for information, warning,
  //   error, question, the loader, or the values themselves, which are then
  //   not used again as values);
  // - for an own code, the text and the values reduced to the record's
  //   language (markers LangRh/LangUh);
  // - "Текст отсутствует!!!!" when both are empty;
  // - else the text with its "$" places merged with the "$"-separated values.
  std::string CreateMsgText(S_MsgKod code, const std::string& values) const;

  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  TAGELangType GLanguage() const { return language_; }
  std::uint8_t GResult() const { return result_; }

 private:
  // Builds the window of window_type for text, or returns null when the
  // table has no such type. The window is owned by the caller.
  QDialog* CreateFormWnd(int window_type, const std::string& text);
  // The word-wrapped label at (margin, margin), sized to its text; returns
  // its height.
  int CreateLb(QDialog* window, const std::string& text, int margin);
  void CreateBtn(QDialog* window, int id, int left, int top);
  void BtnClick(int id);
  // Escape ends the window with result 0.
  void KeyEvent();
  int Run(int window_type, const std::string& text);

  TAGELangType language_;
  QDialog* window_ = nullptr;  // the window being shown
  std::uint8_t result_ = 0;
  Loader loader_;
};

// Shows one message of the library's code tables (a…) or of the catalogue
// (r…) in language: codes kCodeTable… / kStringTable… + number, number
// taken modulo 65536. The question forms return true for Yes.
void aOutErr(const std::string& values, int number, TAGELangType language);
void aOutWar(const std::string& values, int number, TAGELangType language);
bool aOutSel(const std::string& values, int number, TAGELangType language);
void aOutInfo(const std::string& values, int number, TAGELangType language);
void rOutErr(const std::string& values, int number, TAGELangType language);
void rOutWar(const std::string& values, int number, TAGELangType language);
bool rOutSel(const std::string& values, int number, TAGELangType language);
void rOutInfo(const std::string& values, int number, TAGELangType language);

}  // namespace tef::ui

#endif  // TEF_UI_TZ_BS_MSG_H_
