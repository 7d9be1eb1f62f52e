// The message outputs: errors, warnings and questions put to the user by
// number, and the raising of the library's error objects.
//
// A number selects a catalogue text (see creat_msg); warnings look up
// number + 1000 and questions number + 2000. Every output shows one message
// modally through the installed presenter and returns when it is closed.
// User-interface thread only.
#ifndef TEF_MESSAGES_OUT_H_
#define TEF_MESSAGES_OUT_H_

#include <string>

#include "messages/errors.h"
#include "messages/lang.h"

namespace tef {

// Shows an error; nothing for the silent number 999.
void OutErr(const std::string& values, int number);
// Shows the error's message text with its help context as the number.
void OutErr(const ZError& error);
// As OutErr, with a view button that opens the two report files.
void OutErrLog(const std::string& values, int number, const std::string& errors_report,
               const std::string& warnings_report);

void OutWar(const std::string& values, int number);
void OutWarLog(const std::string& values, int number, const std::string& errors_report,
               const std::string& warnings_report);

// Questions: true exactly when the yes button closed the window.
bool OutSel(const std::string& values, int number);
// As OutSel, drawn in the alarm style.
bool OutSelRepeat(const std::string& values, int number);
bool OutSelLog(const std::string& values, int number, const std::string& errors_report,
               const std::string& warnings_report);

// A question with the box "&Не задавать больше этот вопрос"; the text is
// shown as given. Bit 0 of the result: answered yes; bit 1: the box was ticked.
int MRestNo(const std::string& text);

// Raises ZError(text, number).
[[noreturn]] void SetError(const std::string& text, int number);

// The code OutSystemError puts after the system's reason: kSystemCodeOpen,
// the code in kSystemCodeDigits upper-case hex digits, then "]".
inline constexpr char kSystemCodeOpen[] = "[Win=";
inline constexpr int kSystemCodeDigits = 8;

// Raises ZError with number 99 describing the last system error (even 0):
// its system text, then the code (kSystemCodeOpen ... "]"); after a
// non-empty text the two are joined as text "#(" ... ")".
[[noreturn]] void OutSystemError(const std::string& text);

// Shows an error with number 99: the text, followed by "#(" the system text
// ")" when there is a last system error with a text.
void OutUnDefError(const std::string& text);

// Question 1 of the library's question table: "Файл $ уже существует.
// #Перекрывать ?" (code 0x24000001); true on Yes; with delete_file set,
// deletes the file first.
bool QueryDeleteFile(const std::string& name, bool delete_file, ELang lang);

}  // namespace tef

#endif  // TEF_MESSAGES_OUT_H_
