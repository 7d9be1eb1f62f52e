// The exit codes of the update program, one per outcome, as --help and
// README list them. --check answers with the code the update would end
// with, kExitUpdated when it would start.
#ifndef TEF_UNATTENDED_EXIT_CODES_H_
#define TEF_UNATTENDED_EXIT_CODES_H_

namespace tef {

enum ExitCode : int {
  kExitUpdated = 0,
  kExitLicenceRefused = 1,    // the licence was not accepted
  kExitBadCommandLine = 2,    // also: no display for the windows, a log that cannot be opened
  kExitNotInstallation = 3,   // no installation of 2.9.0 or 2.9.1, or a folder unsafe to update
  kExitDamagedPackage = 4,    // the package's checksum or payload is damaged
  kExitNoSpace = 5,           // no fixed disk has room to unpack
  kExitNotFound = 6,          // the search found none, or several and no --folder chose
  kExitBusy = 7,              // another update is running
  kExitStopped = 8,           // a file error stopped the update; running again completes it
  kExitRefusedSignature = 9,  // the trusted keys here do not admit the package, or cannot be used
  kExitAlreadyUpdated = 10,   // the folder's installation is of edition 2.9.2 already
  kExitNotWritable = 11,      // whoever runs the update may not write the installation
  // SIGINT, SIGTERM or SIGHUP stopped the run before it wrote in the
  // installation; running again performs the update. A stop after that
  // ends with kExitStopped.
  kExitInterrupted = 12,
};

// For --verify: the package checks, or it does not.
inline constexpr int kExitVerifyFailed = 1;

}  // namespace tef

#endif  // TEF_UNATTENDED_EXIT_CODES_H_
