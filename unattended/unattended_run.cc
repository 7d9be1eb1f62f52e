#include "unattended/unattended_run.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "base/case_text.h"
#include "codec/lzma_alone.h"
#include "messages/error_text.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/path.h"
#include "platform/terminal.h"
#include "recfile/buf_pool.h"
#include "unattended/console.h"
#include "unattended/exit_codes.h"
#include "unattended/package_commands.h"
#include "update/find_installations.h"
#include "update/licence.h"
#include "update/unpack_package.h"
#include "update/updater.h"

namespace tef {
namespace {

Console::Verbosity VerbosityOf(const CommandLine& line) {
  if (line.quiet) return Console::Verbosity::kErrors;
  return platform::StandardErrorIsTerminal() ? Console::Verbosity::kProgress
                                             : Console::Verbosity::kMessages;
}

// A folder's program path in upper case without a closing "\", for
// telling whether two texts name the same folder.
std::string FolderKey(const std::string& typed) {
  std::string path;
  if (!platform::TypedPathToProgram(typed, &path)) path = typed;
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  std::transform(path.begin(), path.end(), path.begin(), SimvToUpper);
  return path;
}

// Holds the message presenter and the record buffers of one run.
class RunScope {
 public:
  explicit RunScope(MessagePresenter* presenter) : replaced_(SetMessagePresenter(presenter)) {
    InitBuf();
  }
  ~RunScope() {
    DeInitBuf();
    SetMessagePresenter(replaced_);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  MessagePresenter* replaced_;
};

// The automatic search, and the choice among what it found: the only one,
// or the one --folder names. Fills *folder, or returns the exit code.
int ChooseFound(const CommandLine& line, Console& console, RunLog* log, std::string* folder) {
  const std::vector<std::string> found = FindInstallations();
  if (log != nullptr) {
    log->Note("поиск установок: найдено " + std::to_string(found.size()));
    for (const std::string& each : found) log->Note("найдена установка: " + Cp1251ToUtf8(each));
  }
  if (found.empty()) {
    OutErr("", kMsgNothingFound);
    return kExitNotFound;
  }
  if (line.folder.empty() && found.size() == 1) {
    *folder = found.front();
    return kExitUpdated;
  }
  if (!line.folder.empty()) {
    const std::string wanted = FolderKey(line.folder);
    for (const std::string& each : found) {
      if (FolderKey(each) == wanted) {
        *folder = each;
        return kExitUpdated;
      }
    }
  }
  for (const std::string& each : found) std::cout << Cp1251ToUtf8(each) << '\n';
  const std::string why =
      line.folder.empty()
          ? "Найдено несколько установок; укажите одну из них ключом --folder. Обновление не "
            "выполнено."
          : "Папка " + Cp1251ToUtf8(line.folder) +
                " не из найденных установок; укажите одну из них. Обновление не выполнено.";
  console.Say(why, true);
  if (log != nullptr) log->Note(why);
  return kExitNotFound;
}

// An error object as the windows' error report shows it.
void ShowError(const std::exception& error, Console& console, RunLog* log) {
  console.ShowError(error);
  if (log != nullptr) log->Error(error);
}

int ExitCodeOf(UnpackFailure failure) {
  switch (failure) {
    case UnpackFailure::kDamaged:
      return kExitDamagedPackage;
    case UnpackFailure::kNoSpace:
      return kExitNoSpace;
    case UnpackFailure::kBusy:
      return kExitBusy;
    case UnpackFailure::kRefusedSignature:
      return kExitRefusedSignature;
    case UnpackFailure::kScratchRefused:
    case UnpackFailure::kNone:
      break;
  }
  return kExitStopped;
}

// The steps of the windows, in their order. Error objects are raised.
int Update(const CommandLine& line, Updater& updater, Console& console, RunLog* log) {
  if (!updater.Unpack(console)) return ExitCodeOf(updater.unpack_failure());
  std::string folder = line.folder;
  if (line.search) {
    if (const int code = ChooseFound(line, console, log, &folder); code != kExitUpdated) {
      return code;
    }
  }
  if (!updater.CheckFolder(folder)) {
    return updater.folder_busy() ? kExitBusy : kExitNotInstallation;
  }
  updater.Apply(console);
  return kExitUpdated;
}

}  // namespace

std::unique_ptr<RunLog> OpenRunLog(const CommandLine& line, const std::string& package_path,
                                   bool windows, bool* failed) {
  *failed = false;
  if (line.log.empty()) return nullptr;
  try {
    return std::make_unique<RunLog>(line.log, PackageName(package_path), windows);
  } catch (const ZError& error) {
    std::cerr << kPackageName << ": журнал " << line.log
              << " нельзя открыть: " << Cp1251ToUtf8(ErrorLineText(error)) << '\n';
    *failed = true;
    return nullptr;
  }
}

int RunUnattended(const CommandLine& line, const std::string& package_path) {
  bool log_failed = false;
  const std::unique_ptr<RunLog> log = OpenRunLog(line, package_path, false, &log_failed);
  if (log_failed) return kExitBadCommandLine;
  Console console(std::cerr, VerbosityOf(line));
  const RunScope scope(&console);
  if (log != nullptr) log->HearMessages();

  int code = kExitLicenceRefused;
  if (!line.accept_licence) {
    std::cout << Cp1251ToUtf8(LicenceText()) << '\n';
    const char* why =
        "Лицензионные условия не приняты: обновление не выполнено. Чтобы принять их, "
        "добавьте ключ --accept-licence.";
    console.Say(why, true);
    if (log != nullptr) log->Note(why);
  } else {
    if (log != nullptr) log->Note("лицензионные условия приняты ключом --accept-licence");
    Updater updater(package_path);
    updater.SetRecorder(log.get());
    try {
      code = Update(line, updater, console, log.get());
    } catch (const ZError& error) {
      // Code 3 is the folder check's answer, which Update returns; message
      // 600 raised comes from the update itself: the record changed since.
      code = IsCodecError(error) ? kExitDamagedPackage : kExitStopped;
      ShowError(error, console, log.get());
    } catch (const std::exception& error) {
      code = kExitStopped;
      ShowError(error, console, log.get());
    }
    try {
      updater.Finish();
    } catch (const ZError& error) {
      // The installation is as the run left it; only the scratch folder
      // stays, and the next run removes it.
      ShowError(error, console, log.get());
    }
  }
  if (log != nullptr) {
    log->End(code == kExitUpdated, std::string(code == kExitUpdated ? "обновление выполнено"
                                                                    : "обновление не выполнено") +
                                       " (код " + std::to_string(code) + ")");
    if (!log->ok()) console.Say("Журнал " + line.log + " записан не полностью.", true);
  }
  return code;
}

}  // namespace tef
