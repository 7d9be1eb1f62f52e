// What a run without windows reports of itself when it ends, for --json:
// one JSON object on standard output, whose keys and result keywords are a
// contract (README's table). The run fills the report as it goes: the
// update's steps through ReportView, the rest from the front end.
#ifndef TEF_UNATTENDED_RUN_REPORT_H_
#define TEF_UNATTENDED_RUN_REPORT_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "unattended/command_line.h"
#include "update/unpack_package.h"
#include "update/update_view.h"

namespace tef {

// A product file of a --list.
struct ListedFile {
  int set = 0;       // the archive's logical file: 1 to 5, the file sets
  std::string path;  // "folder\name", UTF-8
  std::uint64_t size = 0;
};

struct RunReport {
  explicit RunReport(CommandLine::Action run)
      : action(run), started(std::chrono::steady_clock::now()) {}

  CommandLine::Action action;
  std::chrono::steady_clock::time_point started;
  // Exit code 6 came from a search that found several installations.
  bool several_found = false;
  // Exit code 3 came from a folder the owners' rules refuse.
  bool unsafe_folder = false;
  // The installation's record says an earlier run was stopped under way;
  // unknown until the folder is checked.
  std::optional<bool> interrupted_before;
  std::string message;  // UTF-8; the run's last word to the user
  // Program texts (Windows-1251); empty when unknown.
  std::optional<std::string> folder;
  std::optional<std::string> edition_before;
  std::optional<std::string> edition_after;
  std::optional<int> file_set;  // 1 or 2 (FileSetOf the record's selector)
  std::uint64_t files_written = 0;
  std::uint64_t bytes_written = 0;
  std::optional<PackageJudgement> package;
  // The drive the unpacking uses or would use, and its free space.
  char disk = 0;
  std::uint64_t disk_free = 0;
  std::vector<ListedFile> files;  // --list
};

// Keeps in a report what the update's steps tell it.
class ReportView final : public UpdateView {
 public:
  // report must outlive the view.
  explicit ReportView(RunReport& report) : report_(report) {}

  void PackageJudged(const PackageJudgement& judgement) override;
  void ScratchChosen(char letter, std::uint64_t free_bytes, const std::string& folder) override;
  void FileWritten(int n, const std::string& file, std::uint64_t size) override;

 private:
  RunReport& report_;
};

// The JSON object of a run that ends with exit code code, on one line.
// Every key is always there, null where the run did not learn its value;
// --check adds bytes_needed and disk, --list adds files.
std::string RunReportJson(const RunReport& report, int code);

// Where a run prints what it answers (the --verify report, the --list
// listing, the folders a search found, the licence): standard output, or
// standard error when --json keeps standard output for the JSON alone.
std::ostream& AnswerStream(const CommandLine& line);

// Ends a run: with --json, writes RunReportJson and a line break on
// standard output. Returns code.
int EndRun(const CommandLine& line, const RunReport& report, int code);

}  // namespace tef

#endif  // TEF_UNATTENDED_RUN_REPORT_H_
