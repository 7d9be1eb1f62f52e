/*
 * Keeps the installed presenter in a file-level pointer. While none is installed, a function-local
 * stderr presenter is used, which prints each text converted from Windows-1251 and answers no.
 */
#include "messages/presenter.h"

#include <cstdio>

#include "platform/cp1251.h"

namespace tef {

namespace {

void WriteToStderr(const std::string& text) {
  const std::string line = Cp1251ToUtf8(text) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

class StderrPresenter : public MessagePresenter {
 public:
  MessageAnswer Show(const Message& message) override {
    WriteToStderr(message.text);
    // The default MessageAnswer has modal_result 0, not kModalYes, so every question reads as no.
    return {};
  }
  int ShowBuilt(const BuiltMessage& message) override {
    WriteToStderr(message.text);
    return kBuiltNo;
  }
};

MessagePresenter* installed = nullptr;

}  // namespace

MessagePresenter& DefaultMessagePresenter() {
  static StderrPresenter presenter;
  return presenter;
}

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
  // Taken through CurrentMessagePresenter, so with nothing installed this returns the default's
  // address rather than null.
  MessagePresenter* previous = &CurrentMessagePresenter();
  installed = presenter;
  return previous;
}

MessagePresenter& CurrentMessagePresenter() {
  return installed ? *installed : DefaultMessagePresenter();
}

}  // namespace tef
