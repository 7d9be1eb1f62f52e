/*
 * Splits a text of separator-terminated items into a vector and joins a vector back the same way.
 */
#include "base/string_list.h"

namespace tef {

int CrtStringList(std::vector<std::string>* list, const std::string& text, char separator) {
  if (list == nullptr || text.empty()) return 0;
  list->clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    list->push_back(text.substr(start, end - start));
    // Stepping past the separator means a separator in last place adds no empty item, while ",,"
    // in the middle gives one.
    start = end + 1;
  }
  return static_cast<int>(list->size());
}

std::string CrtAnsistring(const std::vector<std::string>& list, char separator) {
  std::string text;
  for (const std::string& item : list) {
    text += item;
    text += separator;
  }
  return text;
}

}  // namespace tef
