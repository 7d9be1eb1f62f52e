// Composition of a message: a catalogue text with values put in its places.
#ifndef TEF_MESSAGES_CREAT_MSG_H_
#define TEF_MESSAGES_CREAT_MSG_H_

#include <string>

namespace tef {

// Message number 0: no lookup, the values alone form the message.
inline constexpr int kNoLookupMessage = 0;
// The number of a missing file's error: its value text is the file's name.
inline constexpr int kMissingFileMessage = 1;
// The number of system errors.
inline constexpr int kSystemErrorMessage = 99;
// The silent error: the error outputs show nothing for it.
inline constexpr int kSilentMessage = 999;

// The message for number with the given values ("|" or line breaks separate
// them), looked up through LoadMessageText:
// - each "$" of the text, first to last, takes the next value; one "$" left
//   after the last value becomes a blank, any further ones stay;
// - a text without "$" is followed by a blank and the whole value text, except
//   for number 99, which gives the value text alone;
// - a number without a text gives "Ошибка. Текст сообщения №<n> отсутствует в
//   ресурсах программы", with the values on their own lines after an empty
//   line, each preceded by a blank.
// Every "$" is searched from the start of the text, so a "$" inside a value
// takes the next value.
std::string creat_msg(const std::string& values, int number);

}  // namespace tef

#endif  // TEF_MESSAGES_CREAT_MSG_H_
