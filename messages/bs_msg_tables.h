// The built-in code tables of the built message window: the library's own
// texts by message class. Every table ends with row 0, "Неопределенное
// сообщение", which is also the text of a number the table lacks. A text may
// hold both languages, opened by LangRh and LangUh.
#ifndef TEF_MESSAGES_BS_MSG_TABLES_H_
#define TEF_MESSAGES_BS_MSG_TABLES_H_

#include <span>

#include "messages/code_tables.h"
#include "messages/bs_msg_code.h"

namespace tef {

// The end key of the tables.
inline constexpr int kBsTableEnd = 0;

// The table of cls, its end row included.
std::span<const S_KodTxt> BsCodeTable(MsgClass cls);

// The text of number in the table of cls, or the end row's text.
const char* BsCodeTableText(MsgClass cls, int number);

}  // namespace tef

#endif  // TEF_MESSAGES_BS_MSG_TABLES_H_
