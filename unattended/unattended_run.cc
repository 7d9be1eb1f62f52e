#include "unattended/unattended_run.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <vector>

#include "base/case_text.h"
#include "codec/lzma_alone.h"
#include "messages/error_text.h"
#include "messages/out.h"
#include "messages/stop.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "recfile/buf_pool.h"
#include "unattended/console.h"
#include "unattended/exit_codes.h"
#include "unattended/package_commands.h"
#include "unattended/run_report.h"
#include "update/config_record.h"
#include "update/find_installations.h"
#include "update/installation_refusal.h"
#include "update/licence.h"
#include "update/package_trust.h"
#include "update/tee_view.h"
#include "update/unpack_package.h"
#include "update/updater.h"

namespace tef {
namespace {

Console::Verbosity VerbosityOf(const CommandLine& line) {
  if (line.quiet) return Console::Verbosity::kErrors;
  return platform::StandardErrorIsTerminal() ? Console::Verbosity::kProgress
                                             : Console::Verbosity::kMessages;
}

// A folder as the program names it: a typed host path becomes its program
// path, and a closing "\" goes unless it closes a drive's root.
std::string ProgramFolder(const std::string& typed) {
  std::string path;
  if (!platform::TypedPathToProgram(typed, &path)) path = typed;
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// A folder's program path in upper case, for telling whether two texts
// name the same folder.
std::string FolderKey(const std::string& typed) {
  std::string path = ProgramFolder(typed);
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

// What each step of a run works with.
struct Run {
  const CommandLine& line;
  Console& console;
  UpdateView& view;  // the console and the report
  RunLog* log;       // null without --log
  RunReport& report;
};

// A line of the front end's own (UTF-8), on the console and in the log.
void Say(Run& run, const std::string& text, bool error) {
  run.console.Say(text, error);
  if (run.log != nullptr) run.log->Note(text);
}

// Whether found holds the folder named (FolderKey); *chosen takes it.
bool FindFolder(const std::vector<Candidate>& found, const std::string& named, Candidate* chosen) {
  const std::string wanted = FolderKey(named);
  for (const Candidate& each : found) {
    if (FolderKey(each.folder) == wanted) {
      *chosen = each;
      return true;
    }
  }
  return false;
}

// The automatic search, and the choice among what it found: the only one,
// or the one --folder names. Fills *chosen, or returns the exit code.
int ChooseFound(Run& run, Candidate* chosen) {
  std::vector<Candidate> updated;
  const std::vector<Candidate> found = FindInstallations(&updated);
  if (run.log != nullptr) {
    run.log->Note("поиск установок: найдено " + std::to_string(found.size()));
    for (const Candidate& each : found) {
      run.log->Note("найдена установка: " + Cp1251ToUtf8(each.folder));
    }
    for (const Candidate& each : updated) {
      run.log->Note("найдена уже обновлённая установка: " + Cp1251ToUtf8(each.folder));
    }
  }
  const std::string& named = run.line.folder;
  // An installation updated before is the folder check's to report (code
  // 10), so that a second run over a fleet finds nothing to do rather than
  // nothing at all: the only one found, or the one --folder names.
  if (found.empty() && named.empty() && updated.size() == 1) {
    *chosen = updated.front();
    return kExitUpdated;
  }
  if (!named.empty() && FindFolder(updated, named, chosen)) return kExitUpdated;
  if (found.empty()) {
    OutErr("", kMsgNothingFound);
    return kExitNotFound;
  }
  if (named.empty() && found.size() == 1) {
    *chosen = found.front();
    return kExitUpdated;
  }
  if (!named.empty() && FindFolder(found, named, chosen)) return kExitUpdated;
  for (const Candidate& each : found) AnswerStream(run.line) << Cp1251ToUtf8(each.folder) << '\n';
  run.report.several_found = named.empty();
  Say(run,
      named.empty()
          ? "Найдено несколько установок; укажите одну из них ключом --folder. Обновление не "
            "выполнено."
          : "Папка " + Cp1251ToUtf8(named) +
                " не из найденных установок; укажите одну из них. Обновление не выполнено.",
      true);
  return kExitNotFound;
}

// Why the folder typed cannot hold an installation when the cause is that
// it is not there: it lies on no drive of the table, its drive letter has
// no drive, or nothing is at its name. The line that says so (UTF-8),
// naming the folder as typed; empty otherwise.
std::string AbsentFolderText(const std::string& typed) {
  const std::string shown = Cp1251ToUtf8(typed);
  std::string folder;
  if (!platform::TypedPathToProgram(typed, &folder)) {
    return platform::LastError() == ENOENT
               ? "Папка " + shown + " не лежит ни на одном диске из таблицы дисков."
               : std::string();
  }
  if (folder.size() >= 2 && folder[1] == ':' && platform::Drives()->Find(folder[0]) == nullptr) {
    return std::string("Диска ") + static_cast<char>(SimvToUpper(folder[0])) +
           ": нет в таблице дисков: папка " + shown + " недоступна.";
  }
  if (platform::NameTaken(folder)) return "";
  const int reason = platform::LastError();
  return reason == ENOENT || reason == ENOTDIR ? "Папка " + shown + " не существует."
                                               : std::string();
}

// The installation to update: the folder --folder names or the search
// chose (which must still be the folder found), checked
// (Updater::CheckFolder). kExitUpdated when the update may go on; the
// report learns the folder, and its edition and file set once the check has
// read them.
int ChooseFolder(Run& run, Updater& updater) {
  Candidate chosen{run.line.folder, {}};
  const platform::FileId* expected = nullptr;
  if (run.line.search) {
    if (const int code = ChooseFound(run, &chosen); code != kExitUpdated) return code;
    expected = &chosen.id;
  }
  const std::string& folder = chosen.folder;
  run.report.folder = ProgramFolder(folder);
  if (!run.line.search) {
    if (const std::string absent = AbsentFolderText(folder); !absent.empty()) {
      Say(run, absent + " Обновление не выполнено.", true);
      return kExitNotInstallation;
    }
  }
  const bool accepted = updater.CheckFolder(folder, expected);
  if (accepted || updater.already_updated()) {
    run.report.folder = ProgramFolder(updater.folders().install);
    run.report.edition_before = updater.version();
    run.report.file_set = FileSetOf(updater.folders().selector);
  }
  if (accepted) run.report.interrupted_before = updater.interrupted_before();
  run.report.unsafe_folder = updater.folder_unsafe();
  if (accepted) return kExitUpdated;
  if (updater.already_updated()) {
    Say(run,
        "Установка в папке " + Cp1251ToUtf8(*run.report.folder) +
            " уже обновлена до редакции 2.9.2: обновлять нечего.",
        false);
    return kExitAlreadyUpdated;
  }
  return updater.folder_busy() ? kExitBusy : kExitNotInstallation;
}

// An error object as the windows' error report shows it.
void ShowError(const std::exception& error, Run& run) {
  run.console.ShowError(error);
  if (run.log != nullptr) run.log->Error(error);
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
int Update(Run& run, Updater& updater) {
  if (!updater.Unpack(run.view)) return ExitCodeOf(updater.unpack_failure());
  if (const int code = ChooseFolder(run, updater); code != kExitUpdated) return code;
  updater.Apply(run.view);
  return kExitUpdated;
}

// What the update would do, as the check found it.
void SayWhatTheUpdateWouldDo(Run& run) {
  const RunReport& report = run.report;
  const PackageJudgement& package = *report.package;
  const auto said = [&run](const std::string& text) { run.console.Say(text, false); };
  said(std::string("Пакет ") + kPackageName + " исправен: " + std::to_string(package.size) +
       " байт, контрольная сумма верна; подпись: " +
       Cp1251ToUtf8(SignatureRecordText(*package.trust, *package.signature)) + ".");
  said("Установка: папка " + Cp1251ToUtf8(*report.folder) + ", редакция " +
       Cp1251ToUtf8(*report.edition_before) + ", набор файлов " + std::to_string(*report.file_set) +
       ".");
  said("Для распаковки нужно " + std::to_string(package.unpack_bytes) + " байт: диск " +
       report.disk + ": (свободно " + std::to_string(report.disk_free) + " байт).");
  said("Проверка пройдена: обновление можно выполнить. Ничего не записано.");
}

// The steps of the update up to its first write, and what it would do.
// Error objects are raised.
int Check(Run& run, Updater& updater) {
  if (!updater.CheckUnpacking(run.view)) return ExitCodeOf(updater.unpack_failure());
  if (const int code = ChooseFolder(run, updater); code != kExitUpdated) return code;
  updater.CheckWritable();
  if (updater.interrupted_before()) {
    Say(run,
        "Предыдущее обновление этой установки было прервано (запись конфигурации помечена "
        "«идёт обновление»); обновление завершит его.",
        false);
  }
  SayWhatTheUpdateWouldDo(run);
  return kExitUpdated;
}

// A run stopped by a signal at a safe point: said on the console (the log
// writes its own stop line at its end), and the exit code by whether the
// installation was written.
int StopCode(Run& run, const Updater& updater, const StopError& stop) {
  const std::string name = platform::StopSignalName(stop.signal_number());
  if (run.log != nullptr) run.log->Error(stop);
  if (updater.installation_written()) {
    run.console.Say("Обновление остановлено сигналом " + name +
                        " во время записи в папку установки; повторный запуск завершит его.",
                    true);
    return kExitStopped;
  }
  run.console.Say("Обновление остановлено сигналом " + name +
                      " до записи в папку установки; повторный запуск выполнит его.",
                  true);
  return kExitInterrupted;
}

// Runs step (Update or Check) with an updater of its own; an error object
// it raises is shown and gives the exit code.
int RunSteps(Run& run, const std::string& package_path, int (*step)(Run&, Updater&)) {
  Updater updater(package_path);
  updater.SetRecorder(run.log);
  updater.SetAlreadyUpdatedShown(false);
  int code = kExitStopped;
  try {
    code = step(run, updater);
  } catch (const InstallationRefused& refused) {
    code = refused.why() == InstallationRefused::Why::kUnsafe ? kExitNotInstallation
                                                               : kExitNotWritable;
    run.report.unsafe_folder = refused.why() == InstallationRefused::Why::kUnsafe;
    ShowError(refused, run);
  } catch (const StopError& stop) {
    code = StopCode(run, updater, stop);
  } catch (const ZError& error) {
    // Code 3 is the folder check's answer, which the step returns; message
    // 600 raised comes from the update itself: the record changed since.
    code = IsCodecError(error) ? kExitDamagedPackage : kExitStopped;
    ShowError(error, run);
  } catch (const std::exception& error) {
    code = kExitStopped;
    ShowError(error, run);
  }
  try {
    updater.Finish();
  } catch (const ZError& error) {
    // The installation is as the run left it; only the scratch folder
    // stays, and the next run removes it.
    ShowError(error, run);
  }
  if (code == kExitDamagedPackage) {
    // Message 605 names the archive inside; what the person can act on is
    // the file they ran.
    Say(run,
        "Пакет " + PackageName(package_path) +
            " повреждён: скопируйте его заново и повторите запуск.",
        true);
  }
  run.report.edition_after =
      updater.updated() ? std::optional<std::string>(kEdition292) : run.report.edition_before;
  return code;
}

int RefuseLicence(Run& run) {
  AnswerStream(run.line) << Cp1251ToUtf8(LicenceText()) << '\n';
  Say(run,
      "Лицензионные условия не приняты: обновление не выполнено. Чтобы принять их, добавьте "
      "ключ --accept-licence.",
      true);
  return kExitLicenceRefused;
}

// The run's last line in the log, by its exit code.
std::string ResultText(int code) {
  const char* result = code == kExitUpdated ? "обновление выполнено"
                       : code == kExitAlreadyUpdated ? "установка уже обновлена, обновлять нечего"
                                                     : "обновление не выполнено";
  return std::string(result) + " (код " + std::to_string(code) + ")";
}

// The run log line.log names (null when it names none), its first line
// written; null with *refusal telling why when it cannot be opened.
std::unique_ptr<RunLog> TryOpenRunLog(const CommandLine& line, const std::string& package_path,
                                      bool windows, std::string* refusal) {
  if (line.log.empty()) return nullptr;
  try {
    return std::make_unique<RunLog>(line.log, PackageName(package_path), windows);
  } catch (const ZError& error) {
    *refusal = "журнал " + line.log + " нельзя открыть: " + Cp1251ToUtf8(ErrorLineText(error));
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<RunLog> OpenRunLog(const CommandLine& line, const std::string& package_path,
                                   bool windows, bool* failed) {
  std::string refusal;
  std::unique_ptr<RunLog> log = TryOpenRunLog(line, package_path, windows, &refusal);
  *failed = !refusal.empty();
  if (*failed) std::cerr << kPackageName << ": " << refusal << '\n';
  return log;
}

int RunUnattended(const CommandLine& line, const std::string& package_path) {
  RunReport report(line.action);
  std::string refusal;
  const std::unique_ptr<RunLog> log = TryOpenRunLog(line, package_path, false, &refusal);
  if (!refusal.empty()) {
    std::cerr << kPackageName << ": " << refusal << '\n';
    report.message = refusal;
    return EndRun(line, report, kExitBadCommandLine);
  }
  Console console(std::cerr, VerbosityOf(line));
  ReportView reported(report);
  TeeView view(console, reported);
  Run run{line, console, view, log.get(), report};
  const RunScope scope(&console);
  if (log != nullptr) log->HearMessages();

  int code = kExitLicenceRefused;
  if (line.action == CommandLine::Action::kCheck) {
    code = RunSteps(run, package_path, Check);
  } else if (!line.accept_licence) {
    code = RefuseLicence(run);
  } else {
    if (log != nullptr) log->Note("лицензионные условия приняты ключом --accept-licence");
    code = RunSteps(run, package_path, Update);
  }
  report.message = console.last_said();
  if (log != nullptr) {
    log->End(code == kExitUpdated || code == kExitAlreadyUpdated, ResultText(code));
    if (!log->ok()) console.Say("Журнал " + line.log + " записан не полностью.", true);
  }
  return EndRun(line, report, code);
}

}  // namespace tef
