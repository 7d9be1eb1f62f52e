/*
 * Connects the library's message output to the real windows: Show runs TDMessages::Execute, and
 * ShowBuilt opens a TZBsMsg in the message's language. The presenter is a function-local static,
 * so repeated installs register the same object.
 */
#include "ui/window_presenter.h"

#include "messages/presenter.h"
#include "ui/message_window.h"
#include "ui/tz_bs_msg.h"

namespace tef::ui {

namespace {

class WindowPresenter : public MessagePresenter {
 public:
  MessageAnswer Show(const Message& message) override { return TDMessages::Execute(message); }

  int ShowBuilt(const BuiltMessage& message) override {
    return TZBsMsg(message.language).ShowTyped(message.window_type, message.text);
  }
};

}  // namespace

void InstallWindowPresenter() {
  static WindowPresenter presenter;
  SetMessagePresenter(&presenter);
}

}  // namespace tef::ui
