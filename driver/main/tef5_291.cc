// tef5_291: the update program. The package is this executable with the
// update payload appended; it reads itself through /proc/self/exe.
#include <csignal>

#include "package/signature_checks.h"
#include "platform/stop_signals.h"
#include "unattended/program.h"

int main(int argc, char** argv) {
  // A file grown past the size limit must fail its write (a full disk, an
  // error object), not kill the process halfway through an update.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGINT, SIGTERM and SIGHUP stop the run at its next safe point, with
  // the cleanup, log line and report of any stop.
  tef::platform::CatchStopSignals();
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  tef::CommandLine line;
  if (const int code = tef::ParseCommandLine(argc, argv, &line); code >= 0) return code;
  return tef::RunProgram(line, "/proc/self/exe", argc, argv);
}
