// tefrec: the maintenance tool for record files.
//
//   tefrec info FILE              header, table and dead-space share
//   tefrec list FILE [N]          the records of logical file N (0)
//   tefrec extract FILE N OUT     the bodies of logical file N into OUT
//   tefrec check FILE             structural faults, with their offsets
//   tefrec compact FILE [MIN]     rewrite without dead space when at least
//                                 MIN percent (0) of it is dead
//
// Exit codes: 0 done, 1 failure or faults found, 2 bad usage.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <string>

#include "messages/presenter.h"
#include "platform/cp1251.h"
#include "tools/tefrec/commands.h"

namespace {

// The library's messages on stderr, one line each; every question is
// answered no, so nothing is replaced without being asked for.
class StderrPresenter : public tef::MessagePresenter {
 public:
  tef::MessageAnswer Show(const tef::Message& message) override {
    Print(message.text);
    return {};
  }
  int ShowBuilt(const tef::BuiltMessage& message) override {
    Print(message.text);
    return tef::kBuiltNo;
  }

 private:
  static void Print(std::string text) {
    for (char& c : text) {
      if (c == '#') c = ' ';
    }
    std::cerr << "tefrec: " << tef::Cp1251ToUtf8(text) << '\n';
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Shows, checks, extracts and compacts record files.", "tefrec");
  app.set_version_flag("--version", std::string("tefrec ") + TEF_VERSION);
  app.require_subcommand(1);
  std::string file;
  std::string out;
  std::uint32_t number = 0;
  int min = 0;

  CLI::App* info = app.add_subcommand("info", "Show the header, the table and the dead space.");
  info->add_option("FILE", file, "A compound record file")->required();

  CLI::App* list = app.add_subcommand("list", "List the records of one logical file.");
  list->add_option("FILE", file, "A compound record file")->required();
  list->add_option("N", number, "The logical file (default 0)");

  CLI::App* extract = app.add_subcommand("extract", "Write the bodies of a logical file.");
  extract->add_option("FILE", file, "A compound record file")->required();
  extract->add_option("N", number, "The logical file")->required();
  extract->add_option("OUT", out, "The file to write (replaced)")->required();

  CLI::App* check = app.add_subcommand("check", "Report structural faults; exit 1 on any.");
  check->add_option("FILE", file, "A compound record file")->required();

  CLI::App* compact = app.add_subcommand("compact", "Rewrite the file without dead space.");
  compact->add_option("FILE", file, "A compound record file")->required();
  compact->add_option("MIN", min, "Only when at least MIN percent is dead (default 0)")
      ->check(CLI::Range(0, 100));
  bool drop_damaged = false;
  compact->add_flag("--drop-damaged", drop_damaged,
                    "Compact a file with faults: the records they make unreadable are lost");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : 2;
  }
  StderrPresenter presenter;
  tef::SetMessagePresenter(&presenter);
  using namespace tef::tefrec;
  int code;
  if (*info) {
    code = InfoCommand(file);
  } else if (*list) {
    code = ListCommand(file, number);
  } else if (*extract) {
    code = ExtractCommand(file, number, out);
  } else if (*check) {
    code = CheckCommand(file);
  } else {
    code = CompactCommand(file, min, drop_damaged);
  }
  tef::SetMessagePresenter(nullptr);
  return code;
}
