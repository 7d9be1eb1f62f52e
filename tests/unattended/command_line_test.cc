// Which run a command line asks for, and which lines are refused.
#include "unattended/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unattended/exit_codes.h"
#include "unattended/run_report.h"

namespace tef {
namespace {

struct Parsed {
  int result;
  CommandLine line;
  std::string out;
  std::string err;
};

// ParseCommandLine of the program's name and arguments, with what it
// printed.
Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "tef5_291.exe");
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(word.data());
  Parsed parsed;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  parsed.result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &parsed.line);
  parsed.out = ::testing::internal::GetCapturedStdout();
  parsed.err = ::testing::internal::GetCapturedStderr();
  return parsed;
}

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
    const Parsed parsed = Parse(c.arguments);
    const std::string said = parsed.out + parsed.err;
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.result, c.result) << shown << "\n" << said;
    if (parsed.result == -1) {
      EXPECT_EQ(parsed.line.action, c.action) << shown;
    }
    if (parsed.result == kExitBadCommandLine) {
      EXPECT_NE(said.find("неверная командная строка"), std::string::npos) << said;
    }
  }
}

// What the package says of a line it refuses: the argument at fault in
// Russian.
TEST(CommandLineTest, NamesTheArgumentAtFaultInRussian) {
  const struct {
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {{"--foo"}, "лишний аргумент: --foo"},
      {{"/S"}, "лишний аргумент: /S"},
      {{"--fold", "C:\\TEF5"},
       "лишние аргументы: --fold (нет такого ключа; может быть, --folder?) C:\\TEF5"},
      {{"--unattended", "--accept-license", "--search"},
       "лишний аргумент: --accept-license (нет такого ключа; может быть, --accept-licence?)"},
      {{"--unatended", "--accept-licence", "--search"},
       "лишний аргумент: --unatended (нет такого ключа; может быть, --unattended?)"},
      {{"--chekc=x"}, "лишний аргумент: --chekc=x (нет такого ключа; может быть, --check?)"},
      {{"--unattended", "--folder", "a", "b"}, "лишний аргумент: b"},
      {{"--unattended", "--search", "--folder"}, "ключу --folder нужно значение"},
      {{"--log="}, "ключу --log нужно значение"},
      {{"--unattended", "--folder", "a", "--folder", "b"},
       "ключ --folder указан больше одного раза"},
      {{"--list=x"}, "неверное значение ключа --list"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.result, kExitBadCommandLine) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.err, "tef5_291.exe: неверная командная строка: " + c.reason +
                              "\nПодробнее: tef5_291.exe --help\n");
  }
}

// --help, README's exit-code table and the JSON keywords tell of the same
// exit codes: each code --help lists is in README's table, and its keyword
// (the result of a run without windows that ends with it) is in README's
// keyword table, on a row that names the code.
TEST(CommandLineTest, HelpReadmeAndJsonKeywordsAgreeOnTheExitCodes) {
  const std::string help = Parse({"--help"}).out;
  std::ifstream file(TEF_README_PATH);
  std::stringstream readme;
  readme << file.rdbuf();
  const std::string text = readme.str();
  ASSERT_FALSE(text.empty());
  for (int code = 0; code < 64; ++code) {
    SCOPED_TRACE(code);
    const std::string number = std::to_string(code);
    const bool in_help = help.find("\n  " + number + (code < 10 ? "  " : " ")) != std::string::npos;
    const bool in_readme = text.find("\n| " + number + " | ") != std::string::npos;
    EXPECT_EQ(in_help, in_readme);
    if (!in_help) continue;
    const std::string json = RunReportJson(RunReport(CommandLine::Action::kUnattended), code);
    const std::size_t at = json.find("\"result\":\"") + 10;
    const std::string keyword = json.substr(at, json.find('"', at) - at);
    const std::size_t row = text.find("\n| `" + keyword + "` | ");
    ASSERT_NE(row, std::string::npos) << keyword;
    const std::string line = text.substr(row + 1, text.find('\n', row + 1) - row - 1);
    EXPECT_NE(line.find(" " + number), std::string::npos) << line;
  }
}

TEST(CommandLineTest, TheHelpIsRussianThroughout) {
  const Parsed parsed = Parse({"--help"});
  EXPECT_EQ(parsed.result, 0);
  EXPECT_NE(parsed.out.find("Запуск: tef5_291.exe [КЛЮЧИ]"), std::string::npos) << parsed.out;
  EXPECT_NE(parsed.out.find("--folder ТЕКСТ"), std::string::npos) << parsed.out;
  // No English heading: Latin letters only in option names, file names
  // and the examples' paths.
  for (const char* english : {"Usage", "Options", "OPTIONS", "TEXT", "REQUIRED"}) {
    EXPECT_EQ(parsed.out.find(english), std::string::npos) << english << "\n" << parsed.out;
  }
}

// --check and --json: which runs they ask for, and which are refused (with
// the JSON object still written when --json was read).
TEST(CommandLineTest, CheckAndJsonAskForTheirRunsOrAreRefused) {
  using Action = CommandLine::Action;
  const struct {
    std::vector<std::string> arguments;
    int result;  // -1: the program goes on
    Action action;
    bool json;
  } cases[] = {
      {{"--check", "--folder", "C:\\TEF5"}, -1, Action::kCheck, false},
      {{"--check", "--search", "--quiet", "--json"}, -1, Action::kCheck, true},
      // The same line as the update's, with --check in place of --unattended.
      {{"--check", "--accept-licence", "--folder", "/srv/tef5"}, -1, Action::kCheck, false},
      {{"--verify", "--json"}, -1, Action::kVerify, true},
      {{"--list", "--json"}, -1, Action::kList, true},
      {{"--unattended", "--search", "--json", "--log", "l"}, -1, Action::kUnattended, true},
      {{"--check"}, kExitBadCommandLine, Action::kWindows, false},
      {{"--check", "--folder", "C:\\TEF5", "--log", "l"}, kExitBadCommandLine, Action::kWindows,
       false},
      {{"--check", "--unattended", "--search"}, kExitBadCommandLine, Action::kWindows, false},
      {{"--check", "--verify", "--json"}, kExitBadCommandLine, Action::kWindows, true},
      {{"--json"}, kExitBadCommandLine, Action::kWindows, true},
      {{"--version", "--json"}, kExitBadCommandLine, Action::kWindows, true},
  };
  for (const auto& c : cases) {
    const std::string shown = testing::PrintToString(c.arguments);
    const Parsed parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.result, c.result) << shown << "\n" << parsed.err;
    EXPECT_EQ(parsed.line.action, c.action) << shown;
    EXPECT_EQ(parsed.line.json, c.json) << shown;
    // Standard output holds the JSON object of a refusal, and nothing else.
    EXPECT_EQ(parsed.out.starts_with("{\"exit_code\":2,\"result\":\"bad-command-line\","),
              parsed.result == kExitBadCommandLine && c.json)
        << shown << "\n" << parsed.out;
  }
}

}  // namespace
}  // namespace tef
