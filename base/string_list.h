// Lists of texts kept in one string, each item followed by a separator.
#ifndef TEF_BASE_STRING_LIST_H_
#define TEF_BASE_STRING_LIST_H_

#include <string>
#include <vector>

namespace tef {

// Replaces the items of *list by the items of text: every separator ends one
// item, and a missing separator at the end is supplied. Returns the item
// count. An empty text (or a null list) leaves the list untouched and
// gives 0.
int CrtStringList(std::vector<std::string>* list, const std::string& text, char separator);

// The items of list, each followed by separator; "" for an empty list.
std::string CrtAnsistring(const std::vector<std::string>& list, char separator);

}  // namespace tef

#endif  // TEF_BASE_STRING_LIST_H_
