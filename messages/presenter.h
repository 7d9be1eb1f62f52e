// The seam between the message outputs and the screen.
//
// Every message the library puts to the user is handed to the installed
// presenter, which shows it modally and returns the answer. The window kit
// installs the real message windows; tests install a recording presenter with
// scripted answers. When none is installed, messages go to stderr and every
// question is answered "no".
#ifndef TEF_MESSAGES_PRESENTER_H_
#define TEF_MESSAGES_PRESENTER_H_

#include <cstdint>
#include <string>

#include "messages/lang.h"

namespace tef {

// The kind of a message window; the values are the window's own kind byte.
enum class MessageKind : std::uint8_t {
  kError = 0,
  kQuestion = 1,
  kWarning = 2,
  kQuestionWithAsk = 3,  // a question with the "do not ask again" box
};

// One message for the message window.
struct Message {
  MessageKind kind = MessageKind::kError;
  bool alarm = false;  // red background, white bold text, the alarm images
  std::string text;    // composed, Windows-1251; "#" breaks lines
  // The view button opens the two report files in the report viewer.
  bool view = false;
  std::string errors_report;
  std::string warnings_report;
};

// The modal result of the yes button; no other way of closing gives it.
inline constexpr int kModalYes = 1;

struct MessageAnswer {
  int modal_result = 0;
  bool ask_ticked = false;  // the "do not ask again" box, for kQuestionWithAsk
};

// One message for the window built from a message code: a row of the window
// type table (0-3 information, warning, error, question with one set of
// buttons; 4-7 the same with the view button added) in a text language.
struct BuiltMessage {
  int window_type = 0;
  TAGELangType language = TAGELangType::kRussian;
  std::string text;  // composed, Windows-1251
};

// Results of a built window: the chosen button.
inline constexpr int kBuiltNo = 0;  // No, Close, Escape or closing the window
inline constexpr int kBuiltYes = 2;
inline constexpr int kBuiltView = 3;

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows the message modally and returns when it is closed.
  virtual MessageAnswer Show(const Message& message) = 0;
  // Shows the built window modally; returns kBuiltNo, kBuiltYes or kBuiltView.
  virtual int ShowBuilt(const BuiltMessage& message) = 0;
};

// The presenter used while none is installed: writes each text to stderr in
// UTF-8 and answers no.
MessagePresenter& DefaultMessagePresenter();

// Installs a presenter (not owned; it must outlive its installation). Null
// reinstalls the default. Returns the one installed before.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter& CurrentMessagePresenter();

}  // namespace tef

#endif  // TEF_MESSAGES_PRESENTER_H_
