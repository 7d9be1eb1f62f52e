// What a package says of itself: its self-check with the trailer, and the
// files it carries. tefpack's verify and list print these, and so does the
// package itself when asked on its command line, so the two always agree.
#ifndef TEF_PACKAGE_PACKAGE_REPORT_H_
#define TEF_PACKAGE_PACKAGE_REPORT_H_

#include <functional>
#include <ostream>
#include <string>

namespace tef {

// Checks the package at host_path (CheckPackage) and prints the verdict,
// the sizes and both checksums, under the name shown. True when it checks.
// Read failures raise (HostFile).
bool ReportPackageCheck(const std::string& host_path, const std::string& shown,
                        std::ostream& out);

// Lists the files of the package at host_path (ListArchive), after its
// self-check. The payload is decoded into a private work folder below the
// temporary folder, removed afterwards, and read back the way the update
// reads it. A package that does not check raises std::runtime_error naming
// shown and the verdict; errors of the codec, the record file and the
// reader's refusals raise ZError.
void ListPackage(const std::string& host_path, const std::string& shown, std::ostream& out);

// Runs a command of a tool and returns its exit code: body's own, or 1
// after an error object (ZError, in its one-line text) or a
// std::runtime_error has been printed to stderr after "program: ".
int RunCommand(const std::string& program, const std::function<int()>& body);

}  // namespace tef

#endif  // TEF_PACKAGE_PACKAGE_REPORT_H_
