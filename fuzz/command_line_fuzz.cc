// The package's command-line reader over arbitrary arguments.
//
// Input: the arguments, separated by NUL bytes (the program's name comes
// first, not from the input). Beyond no crash: the reader ends the program
// with 0 (help) or the bad-command-line code, or goes on with a line that
// holds together: at most one action, the update's options only with an
// update, and an update only with a folder or the search.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "unattended/command_line.h"
#include "unattended/exit_codes.h"

namespace tef::fuzz {
namespace {

// The usage and the refusals go nowhere: the fuzzer's log stays readable.
void Silence() {
  static const bool silenced = [] {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    std::cerr.rdbuf(nullptr);
    return true;
  }();
  (void)silenced;
}

void Run(const std::uint8_t* data, std::size_t size) {
  Silence();
  std::vector<std::string> words = {"tef5_291.exe"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (size != 0) words.push_back(std::move(word));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  CommandLine line;
  const int code = ParseCommandLine(static_cast<int>(words.size()), argv.data(), &line);
  std::cerr.clear();
  if (code == 0 || code == kExitBadCommandLine) return;
  if (code != -1) __builtin_trap();
  using Action = CommandLine::Action;
  const bool updates = line.action == Action::kUnattended || line.action == Action::kCheck;
  if (updates && line.folder.empty() && !line.search) __builtin_trap();
  if (!updates && (line.accept_licence || line.search || line.quiet || !line.folder.empty())) {
    __builtin_trap();
  }
  if (line.json && (line.action == Action::kWindows || line.action == Action::kVersion)) {
    __builtin_trap();
  }
  if (!line.log.empty() && line.action != Action::kUnattended && line.action != Action::kWindows) {
    __builtin_trap();
  }
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tef::fuzz::Run(data, size);
  return 0;
}
