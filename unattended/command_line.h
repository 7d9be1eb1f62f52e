// The command line of the update program. Without arguments it shows its
// windows; with them it answers for itself (--version, --verify, --list),
// updates an installation with no window at all (--unattended), or tells
// whether that update would start, writing nothing (--check).
#ifndef TEF_UNATTENDED_COMMAND_LINE_H_
#define TEF_UNATTENDED_COMMAND_LINE_H_

#include <string>

namespace tef {

struct CommandLine {
  enum class Action { kWindows, kVersion, kVerify, kList, kUnattended, kCheck };
  Action action = Action::kWindows;
  bool accept_licence = false;
  bool search = false;
  bool quiet = false;
  bool json = false;   // the run's report as one JSON object on stdout
  std::string folder;  // as typed, in program text: a drive path or a host path
  std::string log;     // a host path; empty for no log
};

// Parses the arguments into *line. Returns -1 when the program goes on with
// *line; otherwise the exit code of a parse that ends the program: 0 after
// --help has printed the usage to stdout, kExitBadCommandLine after the
// error and a hint have gone to stderr (and, when --json was read, the
// run's JSON object to stdout).
int ParseCommandLine(int argc, char** argv, CommandLine* line);

}  // namespace tef

#endif  // TEF_UNATTENDED_COMMAND_LINE_H_
