// The screen border of the program's texts: Windows-1251 bytes <-> QString.
// Every text that reaches a widget, and every text read back from one, passes
// through this pair; nothing else in the kit converts.
#ifndef TEF_UI_QT_TEXT_H_
#define TEF_UI_QT_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace tef::ui {

QString ToQt(std::string_view cp1251);
// Characters the code page lacks become "?".
std::string FromQt(const QString& text);

}  // namespace tef::ui

#endif  // TEF_UI_QT_TEXT_H_
