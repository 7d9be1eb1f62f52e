// The message catalogue: the program's numbered texts, and the lookup every
// message goes through.
//
// A catalogue text may hold "$" (a place for one value, filled left to right)
// and "#" (a line break when the text is laid out; never replaced here).
#ifndef TEF_MESSAGES_CATALOGUE_H_
#define TEF_MESSAGES_CATALOGUE_H_

#include <cstdint>
#include <functional>
#include <string>

namespace tef {

// The longest text a message loader is asked for.
inline constexpr int kMaxLoadedMessage = 800;

// A message loader: (number, language selector, maximum length) → text, empty
// when it has no text for the number.
using MessageLoader = std::function<std::string(int number, std::uint8_t language, int max_length)>;

// The process-wide loader slot, empty at start. When set, lookups ask it
// instead of the program's own table.
extern MessageLoader cLoadMsg;

// The text for a message number, empty when there is none. A loader is called
// with the language selector and max_length, and its answer is cut to that
// length.
std::string LoadMessageText(int number, int max_length = kMaxLoadedMessage);

}  // namespace tef

#endif  // TEF_MESSAGES_CATALOGUE_H_
