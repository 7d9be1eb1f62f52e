/*
 * Builds a message by splitting the value text into lines and putting them, in order, in the "$"
 * places of the catalogue text for a number. A number without a catalogue text gets a generated
 * text with one "$" per value, so both paths go through the same substitution.
 */
#include "messages/creat_msg.h"

#include <vector>

#include "messages/catalogue.h"
#include "platform/cp1251.h"

namespace tef {

namespace {

// The value text as lines: "|", CR LF, CR and LF end a line; a final line
// break adds no empty line.
std::vector<std::string> ValueLines(const std::string& values) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const char c = values[i];
    if (c == '|' || c == '\n' || c == '\r') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF counts as one break: "a\r\nb" gives two lines, not three with an empty one between
      // them.
      if (c == '\r' && i + 1 < values.size() && values[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void ReplaceFirst(std::string* text, char what, const std::string& with) {
  const std::size_t pos = text->find(what);
  if (pos != std::string::npos) text->replace(pos, 1, with);
}

std::string MissingText(int number, std::size_t value_count) {
  std::string text = "Ошибка. Текст сообщения №"_w + std::to_string(number) +
                     " отсутствует в ресурсах программы"_w;
  if (value_count == 0) return text;
  // Two "#" start an empty line, followed by one "$" per value; the loop below puts a blank before
  // each "$", so two values give "## $ $".
  text += "##" + std::string(value_count, '$');
  std::string spaced;
  for (const char c : text) {
    if (c == '$') spaced += ' ';
    spaced += c;
  }
  return spaced;
}

}  // namespace

std::string creat_msg(const std::string& values, int number) {
  const std::vector<std::string> lines = ValueLines(values);
  std::string text;
  if (number != kNoLookupMessage) {
    text = LoadMessageText(number);
    if (text.empty()) text = MissingText(number, lines.size());
  }
  if (text.find('$') != std::string::npos) {
    for (const std::string& line : lines) ReplaceFirst(&text, '$', line);
    // One leftover "$" becomes a blank; values beyond the last place are dropped, because
    // ReplaceFirst finds no "$" for them.
    ReplaceFirst(&text, '$', " ");
    return text;
  }
  if (number == kSystemErrorMessage) return values;
  return text + ' ' + values;
}

}  // namespace tef
