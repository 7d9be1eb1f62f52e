// The windows, carried in the program's own image and loaded only when
// they are shown: the command line, the update core and everything the
// unattended mode runs need no window library, so the package starts on
// machines without Qt, X or a display.
//
// The windows (the kit, the forms, and Qt with them) are a shared object
// compressed into the image's section kWindowsSection. ShowWindows checks
// that a display is named, decodes the object into a file that lives only
// in memory, loads it (platform/memory_module.h) and calls its entry point
// kWindowsEntry. Whatever keeps the windows from being shown (no display,
// one that cannot be reached, Qt's libraries or platform plugin missing)
// ends the program with one line on stderr saying so and how to update
// without windows, and kExitBadCommandLine, before anything is unpacked.
#ifndef TEF_UNATTENDED_WINDOWS_MODULE_H_
#define TEF_UNATTENDED_WINDOWS_MODULE_H_

#include <string>

#include "package/signature_checks.h"
#include "unattended/command_line.h"

namespace tef {

inline constexpr char kWindowsSection[] = ".tef_windows";
inline constexpr char kWindowsEntry[] = "tef_run_windows";
// The entry point: runs the windows over the package at package_path and
// returns the exit code; program_name is argv[0], for the application
// object. The module checks the package's signature with the program's own
// checks, so that it carries no copy of the cryptography library.
using WindowsEntry = int (*)(const CommandLine& line, const std::string& package_path,
                             char* program_name, const SignatureChecks& checks);

// The line (UTF-8, with its closing line break) that tells why the windows
// cannot be shown and gives the command that updates without them.
std::string NoWindowsLine(const std::string& why);

// The display the environment names (DISPLAY, else WAYLAND_DISPLAY, else
// QT_QPA_PLATFORM); empty for none.
std::string NamedDisplay();

int ShowWindows(const CommandLine& line, const std::string& package_path, char* program_name);

}  // namespace tef

#endif  // TEF_UNATTENDED_WINDOWS_MODULE_H_
