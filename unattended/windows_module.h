// The windows, carried in the program's own image and started only when
// they are shown: the command line, the update core and everything the
// unattended mode runs need no window library (the program is linked
// statically), so the package starts on machines without Qt, X or a
// display.
//
// The windows are programs of their own, one per Qt major version (built
// where that Qt and the oldest C library they support are: kWindowsParts),
// each compressed into a section of the image. ShowWindows checks that a
// display is named, then decodes each part in turn into a file that lives
// only in memory and starts it from there (platform/memory_program.h),
// until one starts: the first whose libraries this machine has. The part
// gets the package as an open descriptor and the program's own arguments
// (WindowsMain). Whatever keeps every part from being shown (no display,
// none of the Qt versions installed) ends the program with one line on
// stderr saying so and how to update without windows, and
// kExitBadCommandLine, before anything is unpacked.
#ifndef TEF_UNATTENDED_WINDOWS_MODULE_H_
#define TEF_UNATTENDED_WINDOWS_MODULE_H_

#include <functional>
#include <string>
#include <string_view>

#include "unattended/command_line.h"

namespace tef {

struct WindowsPart {
  std::string_view section;  // of the release image
  std::string_view library;  // the window library the part needs first
  std::string_view package;  // the Debian package that brings it
};
// In the order they are tried.
inline constexpr WindowsPart kWindowsParts[] = {
    {".tef_windows_qt6", "libQt6Widgets.so.6", "libqt6widgets6"},
    {".tef_windows_qt5", "libQt5Widgets.so.5", "libqt5widgets5"},
};

// The line (UTF-8, with its closing line break) that tells why the windows
// cannot be shown and gives the command that updates without them.
std::string NoWindowsLine(const std::string& why);

// The display the environment names (DISPLAY, else WAYLAND_DISPLAY, else
// QT_QPA_PLATFORM); empty for none.
std::string NamedDisplay();

// Shows the windows over the package at package_path; argv is the
// program's own (argv[0] its name), handed on to the part that starts.
int ShowWindows(const std::string& package_path, int argc, char** argv);

// The main of a windows part: argv is what ShowWindows started it with
// (argv[1] the start report, argv[2] the package's path through its
// descriptor, then the program's own arguments). run shows the windows
// over the package and returns the exit code.
using RunWindows =
    std::function<int(const CommandLine& line, const std::string& package_path, char* program_name)>;
int WindowsMain(int argc, char** argv, const RunWindows& run);

}  // namespace tef

#endif  // TEF_UNATTENDED_WINDOWS_MODULE_H_
