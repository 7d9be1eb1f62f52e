/*
 * Decides once, when built, whether standard error is a terminal; Show rewrites the line after a
 * carriage return, and the destructor ends it.
 */
#include "tools/tefpack/progress_line.h"

#include <iostream>

#include "platform/terminal.h"

namespace tef::tefpack {

ProgressLine::ProgressLine() : terminal_(platform::StandardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() {
  if (shown_) std::cerr << '\n';
}

void ProgressLine::Show(const std::string& text) {
  if (!terminal_) return;
  shown_ = true;
  std::cerr << '\r' << text << std::flush;
}

}  // namespace tef::tefpack
