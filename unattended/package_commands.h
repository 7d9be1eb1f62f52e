// What the package answers for itself on its command line, with no window
// and no change to any disk. Each returns the exit code.
#ifndef TEF_UNATTENDED_PACKAGE_COMMANDS_H_
#define TEF_UNATTENDED_PACKAGE_COMMANDS_H_

#include <ostream>
#include <string>

#include "unattended/run_report.h"

namespace tef {

// The package's name in what it prints and logs: the real path of the
// package's file where package_path reaches it through /proc (the
// program's /proc/self/exe, the windows' /proc/self/fd/N), as tefpack is
// given it; package_path itself otherwise, and when the system cannot tell;
// kPackageName when the program was started from memory.
std::string PackageName(const std::string& package_path);

// --version: the edition the package installs, the ones it updates and the
// program's own version.
int PrintVersion();

// --verify: the package's self-check, trailer and signature, judged by this
// machine's trusted keys, as tefpack verify prints them (ReportPackageCheck)
// on out; 0 when it checks and the trusted keys admit it (or there are
// none), 1 when not. *report receives the package's verdicts and the text
// of an error that stopped the check.
int VerifyPackage(const std::string& package_path, std::ostream& out, RunReport* report);

// --list: the files the package carries, set by set, as tefpack list
// prints them (ListPackage) on out; 0, or 1 after the error. A package that
// does not check is refused with message 605, as the update refuses it.
// *report receives the files listed, what the package's trailer and
// signature block say, and the text of the error.
int ListPackageFiles(const std::string& package_path, std::ostream& out, RunReport* report);

}  // namespace tef

#endif  // TEF_UNATTENDED_PACKAGE_COMMANDS_H_
