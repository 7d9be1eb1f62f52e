// The message code of the built message window, and the window type table
// that gives each kind of window its caption, buttons and background.
//
// A message code (S_MsgKod, shared with TZExcept's status codes):
//   bits 31-30  severity: 0 none, 1 information, 2 warning, 3 error
//   bit  29     own code (set) or a system error code (clear)
//   bits 27-26  text source (MsgSource)
//   bit  25     extended buttons: the window type gains the view button
//   bits 15-0   the message number
// The codes 0 and 0xFFFFFFFF carry no text.
#ifndef TEF_MESSAGES_BS_MSG_CODE_H_
#define TEF_MESSAGES_BS_MSG_CODE_H_

#include <array>
#include <cstdint>
#include <string>

#include "messages/errors.h"
#include "messages/lang.h"

namespace tef {

using S_MsgKod = std::uint32_t;

inline constexpr S_MsgKod kMsgKodOwn = 1u << 29;
inline constexpr S_MsgKod kMsgKodExtended = 1u << 25;
inline constexpr S_MsgKod kMsgKodNoText = 0xFFFFFFFF;

// The bases of the aOut…/rOut… codes: own codes with text source 1 (the
// built-in code tables) or 2 (the string table), one per severity.
inline constexpr S_MsgKod kCodeTableError = 0xE4000000;
inline constexpr S_MsgKod kCodeTableWarning = 0xA4000000;
inline constexpr S_MsgKod kCodeTableQuestion = 0x24000000;
inline constexpr S_MsgKod kCodeTableInformation = 0x64000000;
inline constexpr S_MsgKod kStringTableError = 0xE8000000;
inline constexpr S_MsgKod kStringTableWarning = 0xA8000000;
inline constexpr S_MsgKod kStringTableQuestion = 0x28000000;
inline constexpr S_MsgKod kStringTableInformation = 0x68000000;
static_assert(kCodeTableError == kOwnCodeBase, "TZExcept's own codes are code-table errors");

enum class MsgSource : std::uint8_t {
  kSystem = 0,       // the system's text for the code
  kCodeTable = 1,    // the built-in code table of the class
  kStringTable = 2,  // the catalogue, number + a base per class
  kLoader = 3,       // the window's message loader
  kCallerText = 4,   // an own code with source 0: the value text itself
};

// The class of a message: which code table and which window.
enum class MsgClass : std::uint8_t {
  kInformation = 0,
  kWarning = 1,
  kError = 2,
  kQuestion = 3,
};

bool IsOwnCode(S_MsgKod code);
MsgSource SourceOf(S_MsgKod code);
int NumberOf(S_MsgKod code);
// Severity 0 is a question for an own code and information for a system
// code; 1 information, 2 warning, 3 error.
MsgClass ClassOf(S_MsgKod code);
// The class, plus 4 with the extended buttons.
int WindowTypeOf(S_MsgKod code);

// Button identifiers: also each button's modal result and name suffix.
inline constexpr int kBsBtnClose = 0;
inline constexpr int kBsBtnNo = 1;
inline constexpr int kBsBtnYes = 2;
inline constexpr int kBsBtnView = 3;

// Caption indexes (also the icon of the window).
inline constexpr int kBsCaptionInformation = 0;
inline constexpr int kBsCaptionWarning = 1;
inline constexpr int kBsCaptionError = 2;
inline constexpr int kBsCaptionQuestion = 3;

struct WindowTypeRow {
  std::uint8_t type;
  std::uint8_t caption;  // kBsCaption…
  std::uint8_t button_count;
  std::array<std::uint8_t, 3> buttons;  // kBsBtn…, left to right
  std::uint32_t colour;                 // 0x00BBGGRR
};

// The row of window type, or null when the table has none (types 0-7).
const WindowTypeRow* FindWindowType(int type);

// The caption of caption index and the caption of button id in lang (kBoth:
// the language of LangIF); "???" for an index the tables lack.
std::string BsCaptionText(int caption, TAGELangType lang);
std::string BsButtonText(int id, TAGELangType lang);

}  // namespace tef

#endif  // TEF_MESSAGES_BS_MSG_CODE_H_
