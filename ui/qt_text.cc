/*
 * Converts byte by byte, one UTF-16 unit per byte and back, through the Windows-1251 tables of
 * platform/cp1251.h.
 */
#include "ui/qt_text.h"

#include "platform/cp1251.h"

namespace tef::ui {

QString ToQt(std::string_view cp1251) {
  QString out;
  out.reserve(static_cast<qsizetype>(cp1251.size()));
  for (char ch : cp1251) {
    out.append(QChar(static_cast<char16_t>(Cp1251ToCodePoint(static_cast<unsigned char>(ch)))));
  }
  return out;
}

std::string FromQt(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    const int byte = Cp1251FromCodePoint(ch.unicode());
    // A negative result means the code page has no byte for the character.
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

}  // namespace tef::ui
