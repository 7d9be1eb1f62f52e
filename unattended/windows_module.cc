#include "unattended/windows_module.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "codec/lzma_alone.h"
#include "package/host_file.h"
#include "package/image_sections.h"
#include "package/package_report.h"
#include "platform/memory_module.h"
#include "unattended/exit_codes.h"
#include "update/unpack_package.h"

namespace tef {
namespace {

// The libraries the windows need that a machine without a desktop may
// lack, and the Debian packages that bring them.
struct LibraryPackage {
  std::string_view library;
  std::string_view package;
};
constexpr LibraryPackage kLibraryPackages[] = {
    {"libQt6Widgets.so.6", "libqt6widgets6"},
    {"libQt6Gui.so.6", "libqt6gui6"},
    {"libQt6Core.so.6", "libqt6core6"},
    {"libcups.so.2", "libcups2"},
};

// Why the loader refused the windows, from its own text: for a library it
// could not find ("libX.so.N: cannot open shared object file: ..."), the
// library and the package to install.
std::string WhyNotLoaded(const std::string& loader_text) {
  const std::string_view missing = ": cannot open shared object file";
  const std::size_t at = loader_text.find(missing);
  if (at == std::string::npos || loader_text.starts_with("/proc/")) {
    return "окна программы не удалось загрузить: " + loader_text;
  }
  const std::string library = loader_text.substr(0, at);
  std::string why = "для окон программы нужна библиотека " + library;
  for (const LibraryPackage& known : kLibraryPackages) {
    if (library == known.library) why += " (пакет Debian " + std::string(known.package) + ")";
  }
  return why + ", а её нет";
}

// Loads the windows from the image at package_path; nullptr with *why
// when they cannot be. Errors reading the image raise.
void* LoadWindows(const std::string& package_path, std::string* why) {
  HostFile image(package_path, HostFile::Mode::kRead, kPackageName);
  for (const ImageSection& section : ImageSections(image)) {
    if (section.name != kWindowsSection) continue;
    HostFile module(platform::OsFile::CreateInMemory("tef_windows"), kPackageName);
    image.Seek(static_cast<std::int64_t>(section.offset), 0);
    DecodeAlone(image, module, nullptr);
    std::string loader_text;
    void* loaded = platform::LoadModule(module.file(), &loader_text);
    if (loaded == nullptr) *why = WhyNotLoaded(loader_text);
    return loaded;
  }
  *why = std::string("в образе программы нет окон (раздела ") + kWindowsSection + ")";
  return nullptr;
}

}  // namespace

std::string NoWindowsLine(const std::string& why) {
  return std::string(kPackageName) + ": " + why + "; без окон обновление выполняется так: " +
         kPackageName + " --unattended --accept-licence --folder ПАПКА (подробнее: " +
         kPackageName + " --help)\n";
}

std::string NamedDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

int ShowWindows(const CommandLine& line, const std::string& package_path, char* program_name) {
  if (NamedDisplay().empty()) {
    std::cerr << NoWindowsLine("нет дисплея, окна программы показать негде");
    return kExitBadCommandLine;
  }
  void* windows = nullptr;
  std::string why;
  if (const int code = RunCommand(kPackageName, [&] {
        windows = LoadWindows(package_path, &why);
        return 0;
      });
      code != 0) {
    return code;
  }
  const auto entry =
      windows != nullptr ? reinterpret_cast<WindowsEntry>(platform::ModuleSymbol(windows, kWindowsEntry))
                         : nullptr;
  if (entry == nullptr) {
    std::cerr << NoWindowsLine(windows == nullptr ? why : "в окнах программы нет точки входа");
    return kExitBadCommandLine;
  }
  return entry(line, package_path, program_name, InstalledSignatureChecks());
}

}  // namespace tef
