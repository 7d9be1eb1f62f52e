// Which run a command line asks for, and which lines are refused.
#include "unattended/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unattended/exit_codes.h"

namespace tef {
namespace {

TEST(CommandLineTest, TellsTheRunAskedForAndRefusesTheRest) {
  using Action = CommandLine::Action;
  const struct {
    std::vector<std::string> arguments;
    int result;  // -1: the program goes on
    Action action;
  } cases[] = {
      {{}, -1, Action::kWindows},
      {{"--log", "/var/log/u.log"}, -1, Action::kWindows},
      {{"--version"}, -1, Action::kVersion},
      {{"--verify"}, -1, Action::kVerify},
      {{"--list"}, -1, Action::kList},
      {{"--unattended", "--folder", "C:\\TEF5"}, -1, Action::kUnattended},
      {{"--unattended", "--search", "--accept-licence", "--quiet", "--log", "l"}, -1,
       Action::kUnattended},
      {{"--unattended", "--search", "--folder", "/srv/tef5"}, -1, Action::kUnattended},
      {{"--help"}, 0, Action::kWindows},
      {{"--unattended"}, kExitBadCommandLine, Action::kWindows},
      {{"--unattended", "--folder", ""}, kExitBadCommandLine, Action::kWindows},
      {{"--search"}, kExitBadCommandLine, Action::kWindows},
      {{"--accept-licence"}, kExitBadCommandLine, Action::kWindows},
      {{"--verify", "--list"}, kExitBadCommandLine, Action::kWindows},
      {{"--verify", "--unattended", "--search"}, kExitBadCommandLine, Action::kWindows},
      {{"--list", "--log", "l"}, kExitBadCommandLine, Action::kWindows},
      {{"--log", ""}, kExitBadCommandLine, Action::kWindows},
      {{"/S"}, kExitBadCommandLine, Action::kWindows},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"tef5_291.exe"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    CommandLine line;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &line);
    const std::string said = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(result, c.result) << shown << "\n" << said;
    if (result == -1) {
      EXPECT_EQ(line.action, c.action) << shown;
    }
    if (result == kExitBadCommandLine) {
      EXPECT_NE(said.find("неверная командная строка"), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace tef
