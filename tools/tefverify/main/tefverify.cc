// tefverify: runs an update package only when this machine's trusted keys
// admit it, and then the very bytes it verified.
//
//   tefverify PACKAGE [ARGUMENT...]
//
// Exit codes: the package's own once it runs; 9 when it was refused or
// could not be started (nothing of it ran); 2 bad usage.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "package/signature_checks.h"
#include "tools/tefverify/verified_run.h"

namespace {

// The first line is the man page's name line, as for the other tools.
constexpr char kUsage[] =
    "Runs an update package only when a key this machine trusts signed it.\n"
    "Usage: tefverify PACKAGE [ARGUMENT...]\n"
    "\n"
    "Runs the update package PACKAGE with the ARGUMENTs when a key this machine trusts\n"
    "signed it, and then runs exactly the bytes it verified.\n"
    "\n"
    "The package is read once into sealed memory, verified there (its checksum and its\n"
    "signature block, against the *.pub keys of /etc/tef5/trusted-keys, or of the folder\n"
    "TEF_TRUSTED_KEYS names), and started from there: a change made to its file meanwhile\n"
    "changes nothing. Without trusted keys nothing runs.\n"
    "\n"
    "Options (only before PACKAGE):\n"
    "  -h, --help     Print this help and exit\n"
    "  --version      Print the version and exit\n"
    "\n"
    "Exit codes: the package's own once it runs; 9 when it is refused or cannot be started\n"
    "(with the reason, in the package's words, on standard error); 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > first && std::strcmp(argv[first], "--") == 0) {
    ++first;
  } else if (argc > first &&
             (std::strcmp(argv[first], "--help") == 0 || std::strcmp(argv[first], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  } else if (argc > first && std::strcmp(argv[first], "--version") == 0) {
    std::cout << "tefverify " TEF_VERSION "\n";
    return 0;
  }
  if (argc <= first || argv[first][0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  return tef::tefverify::VerifyAndRun(argv[first],
                                      std::vector<std::string>(argv + first + 1, argv + argc));
}
