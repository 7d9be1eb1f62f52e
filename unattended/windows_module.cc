#include "unattended/windows_module.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "codec/lzma_alone.h"
#include "package/host_file.h"
#include "package/image_sections.h"
#include "package/package_report.h"
#include "platform/memory_program.h"
#include "unattended/exit_codes.h"
#include "update/unpack_package.h"

namespace tef {
namespace {

// The library a loader could not find, from its own text ("...: error
// while loading shared libraries: libX.so.N: cannot open shared object
// file: ..."); empty when it failed for another reason.
std::string MissingLibrary(const std::string& loader_text) {
  const std::string_view before = "error while loading shared libraries: ";
  const std::string_view after = ": cannot open shared object file";
  const std::size_t start = loader_text.find(before);
  if (start == std::string::npos) return "";
  const std::size_t from = start + before.size();
  const std::size_t end = loader_text.find(after, from);
  return end == std::string::npos ? "" : loader_text.substr(from, end - from);
}

// Why no part started, from what each part's loader said.
struct NotStarted {
  const WindowsPart* part;
  platform::ProgramRun run;
};
std::string WhyNotStarted(const std::vector<NotStarted>& parts) {
  if (parts.empty()) return "в образе программы нет окон";
  std::string needed;
  for (const auto& [part_of, run] : parts) {
    const WindowsPart& part = *part_of;
    // No loader at all (no C library installed): what the part needs is
    // its Qt, which brings the rest.
    const std::string library =
        run.exec_error == ENOENT ? std::string(part.library) : MissingLibrary(run.loader_text);
    if (library.empty()) return "окна программы не удалось запустить: " + run.loader_text;
    needed += (needed.empty() ? "" : " или ") + library;
    if (library == part.library) needed += " (пакет Debian " + std::string(part.package) + ")";
  }
  return "для окон программы нужна библиотека " + needed + ", а её нет";
}

// Starts the parts the image at package_path carries, in turn, until one
// starts; its exit code, or kExitBadCommandLine after the line that says
// why none did. Errors reading the image raise.
int StartWindows(const std::string& package_path, int argc, char** argv) {
  HostFile image(package_path, HostFile::Mode::kRead, kPackageName);
  const std::vector<ImageSection> sections = ImageSections(image);
  std::vector<std::string> arguments = {argv[0],
                                        "/proc/self/fd/" + std::to_string(image.file().fd())};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  std::vector<NotStarted> not_started;
  for (const WindowsPart& part : kWindowsParts) {
    const ImageSection* found = nullptr;
    for (const ImageSection& section : sections) {
      if (section.name == part.section) found = &section;
    }
    if (found == nullptr) continue;  // an image built without this part
    HostFile program(platform::OsFile::CreateInMemory("tef_windows"), kPackageName);
    image.Seek(static_cast<std::int64_t>(found->offset), 0);
    DecodeAlone(image, program, nullptr);
    const platform::ProgramRun run =
        platform::RunProgramInMemory(program.file(), arguments, image.file().fd());
    if (run.started) return run.exit_code;
    not_started.push_back({&part, run});
  }
  std::cerr << NoWindowsLine(WhyNotStarted(not_started));
  return kExitBadCommandLine;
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

int ShowWindows(const std::string& package_path, int argc, char** argv) {
  if (NamedDisplay().empty()) {
    std::cerr << NoWindowsLine("нет дисплея, окна программы показать негде");
    return kExitBadCommandLine;
  }
  return RunCommand(kPackageName,
                    [&] { return StartWindows(package_path, argc, argv); });
}

int WindowsMain(int argc, char** argv, const RunWindows& run) {
  if (argc < 3 || !platform::ProgramStarted(argv[1])) {
    std::cerr << NoWindowsLine("окна программы запускает только она сама");
    return kExitBadCommandLine;
  }
  std::vector<char*> own = {argv[0]};
  own.insert(own.end(), argv + 3, argv + argc);
  own.push_back(nullptr);
  CommandLine line;
  if (const int code = ParseCommandLine(static_cast<int>(own.size()) - 1, own.data(), &line);
      code >= 0) {
    return code;
  }
  return run(line, argv[2], argv[0]);
}

}  // namespace tef
