/*
 * Runs the update in a forked child under an injected fault, then checks that the installation
 * holds only whole old or whole new files. Prepare builds the installation and the package and
 * saves the expected tree, the archived files and the tree outside the installation. RunChild
 * forks, and the child runs RunUpdater with the fault's kill timer, file-size limit and hooks. The
 * child writes a text report through a pipe, which the parent parses into an Outcome.
 * ExpectNothingLost then compares the result with those saved trees, so Prepare or
 * ResetInstallation must come before it.
 */
#include "tests/update/fault_fixture.h"

#include <fcntl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <utility>

#include "messages/error_text.h"
#include "platform/cp1251.h"
#include "platform/publish.h"
#include "tests/support/package_fixture.h"
#include "update/scratch.h"
#include "update/update_view.h"
#include "update/updater.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// Only the soft limit changes; the hard one is kept. Because the child ignores SIGXFSZ, a write
// past the limit fails instead of ending the process.
void LimitFileSize(rlim_t bytes) {
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Turns SIGALRM into an uncatchable SIGKILL, so the child stops mid-step without running handlers
// or destructors.
void KillSelf(int) { ::kill(::getpid(), SIGKILL); }

// Sends this process SIGKILL after seconds.
void ArmKill(double seconds) {
  std::signal(SIGALRM, KillSelf);
  itimerval timer{};
  // For example, 1.25 seconds gives tv_sec 1 and tv_usec 250000, while 2.0 seconds gives tv_usec
  // 0, which is clamped to 1; it_interval stays zero, so the timer fires once.
  timer.it_value.tv_sec = static_cast<time_t>(seconds);
  // At least 1 µs (0 would disarm), at most 999999.
  timer.it_value.tv_usec = std::clamp<suseconds_t>(
      static_cast<suseconds_t>((seconds - timer.it_value.tv_sec) * 1e6), 1, 999999);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The child's side: the update as the windows run it (the Updater's steps
// on C:\inst, the scratch folder removed at exit), with the fault's hooks
// between the steps. The report is
// "1" or "0" (message 1600 reached or not), the unpacking's and the whole
// run's seconds, a line break, then each text shown, every one ended by a
// NUL.
std::string RunUpdater(const std::string& package, const FaultFixture::Fault& fault) {
  // Runs the fault's after_apply when the update has returned, before
  // message 1600.
  class FaultView : public UpdateView {
   public:
    explicit FaultView(const FaultFixture::Fault& fault) : fault_(fault) {}
    void ApplyEnded(bool completed) override {
      if (completed && fault_.after_apply) fault_.after_apply();
    }

   private:
    // Refers to the caller's Fault, which outlives the view because the view lives inside
    // RunUpdater.
    const FaultFixture::Fault& fault_;
  };
  RecordingPresenter presenter;
  std::vector<std::string> reports;
  bool completed = false;
  double unpack_seconds = 0;
  Updater updater(package);
  const auto start = std::chrono::steady_clock::now();
  // Armed before unpacking, so kill_after is measured on the same clock as the reported seconds.
  if (fault.kill_after) ArmKill(*fault.kill_after);
  // The limit covers either the whole run or only the writes after unpacking and before_apply,
  // depending on the phase.
  const bool limit_at_apply = fault.phase == FaultFixture::Phase::kApply;
  try {
    if (fault.file_size_limit && !limit_at_apply) LimitFileSize(*fault.file_size_limit);
    FaultView view(fault);
    if (updater.Unpack(view)) {
      unpack_seconds = SecondsSince(start);
      if (fault.before_apply) fault.before_apply();
      if (fault.file_size_limit && limit_at_apply) LimitFileSize(*fault.file_size_limit);
      // When the folder check fails, Apply is skipped and completed stays false.
      if (updater.CheckFolder("C:\\inst")) {
        updater.Apply(view);
        completed = true;
      }
    }
  } catch (const std::exception& error) {
    // A raised error is kept as text, so Finish still runs and the report is still written.
    reports.push_back(ErrorReportText(error));
  }
  // Lifted so that Finish's own writes are not refused by the fault's limit.
  LimitFileSize(RLIM_INFINITY);
  // At exit, as the licence dialog goes.
  try {
    updater.Finish();
  } catch (const std::exception& error) {
    reports.push_back(ErrorReportText(error));
  }
  // For example, "1 0.412000 1.030000\n", since std::to_string gives six decimals for a double.
  std::string report = std::string(completed ? "1 " : "0 ") + std::to_string(unpack_seconds) + " " +
                       std::to_string(SecondsSince(start)) + "\n";
  // Presenter messages come first, then the caught errors' texts, each converted from CP1251 and
  // ended by a NUL.
  for (const Message& message : presenter.shown()) report += Cp1251ToUtf8(message.text) + '\0';
  for (const std::string& text : reports) report += Cp1251ToUtf8(text) + '\0';
  return report;
}

}  // namespace

// Paths are space-separated: those whose bytes differ or that exist only in a come first, then
// those that exist only in b.
std::string Differing(const Tree& a, const Tree& b) {
  std::string paths;
  for (const auto& [path, bytes] : a) {
    if (b.count(path) == 0 || b.at(path) != bytes) paths += path + " ";
  }
  for (const auto& [path, bytes] : b) {
    if (a.count(path) == 0) paths += path + " ";
  }
  return paths;
}

std::string FaultFixture::Outcome::Shown() const {
  std::string all;
  for (const std::string& text : shown) all += "[" + text + "] ";
  return all;
}

// Gives Outside a file beside the installation to watch.
void FaultFixture::SetUp() {
  InstallationFixture::SetUp();
  dir_.WriteFile("c/outside/keep", "beside the installation");
}

// The fixed seed makes the 25000-byte program the same in every run; the set 2 entries are not
// expected in the tree under selector 0.
std::vector<ArchiveEntry> FaultFixture::UsualEntries() {
  std::mt19937 random(7);
  std::string program(25000, '\0');
  for (char& c : program) c = static_cast<char>(random());
  return {{1, "EXE", "tef.exe", program},
          {2, "EXE", "tef.exe", "program two"},
          {2, "EXE", "net.dll", "network part"},
          {3, "Doc", "readme.txt", "new readme"},
          {3, "Cfg", "forms.tef", "forms"},
          {4, "LBN", "a.lbn", std::string(30000, 'a')},
          {5, "LBN", "b.lbn", "b"}};
}

std::vector<ArchiveEntry> FaultFixture::TinyEntries() {
  return {{1, "EXE", "tef.exe", "new program"},
          {3, "Doc", "readme.txt", "new readme"},
          {4, "LBN", "a.lbn", "new a"},
          {5, "LBN", "b.lbn", "b"}};
}

// The index cycles through four places; for example, i of 5 gives 5 % 4 = 1, which is set 3 in
// Doc.
ArchiveEntry FaultFixture::PlacedInTurn(int i, std::string name, std::string content) {
  const struct {
    int set;
    const char* folder;
  } places[] = {{1, "EXE"}, {3, "Doc"}, {4, "LBN"}, {5, "LBN"}};
  const auto& place = places[i % 4];
  return {place.set, place.folder, std::move(name), std::move(content)};
}

std::vector<ArchiveEntry> FaultFixture::ManyEntries() {
  std::mt19937 random(3);
  std::vector<ArchiveEntry> entries = UsualEntries();
  for (int i = 0; i < 150; ++i) {
    std::string content;
    // The bound is drawn anew at each test, so each file ends somewhere at or above 10000 bytes
    // and below 60000 plus one line.
    while (content.size() < 10000 + random() % 50000) {
      content += std::to_string(random()) + " record " + std::to_string(i) + "\r\n";
    }
    entries.push_back(PlacedInTurn(i, "f" + std::to_string(i) + ".dat", std::move(content)));
  }
  return entries;
}

// Fills expected_, archived_ and outside_, which ExpectNothingLost reads, and removes a scratch
// folder left by an earlier child.
std::string FaultFixture::Prepare(const std::vector<ArchiveEntry>& entries) {
  fs::remove_all(dir_.host("c/inst"));
  fs::remove_all(dir_.host("c/") + kScratchName);
  MakeInstallation("5-2.9.0", 0);
  const std::string package = CraftedPackage(entries);
  expected_ = ExpectedAfter(entries);
  archived_ = ArchivedFiles(entries);
  outside_ = Outside();
  return package;
}

// Sets 1 and 3 land at the top level, set 4 under Rus/ and set 5 under Ukr/; for example, {5,
// "LBN", "b.lbn"} becomes "Ukr/LBN/b.lbn".
Tree FaultFixture::ArchivedFiles(const std::vector<ArchiveEntry>& entries) {
  Tree tree;
  for (const ArchiveEntry& entry : entries) {
    if (entry.set == 2) continue;  // selector 0 takes set 1
    const std::string prefix = entry.set == 4 ? "Rus/" : entry.set == 5 ? "Ukr/" : "";
    tree[prefix + Cp1251ToUtf8(entry.folder + "/" + entry.name)] = entry.content;
  }
  return tree;
}

// The three copies of the finished record overwrite whatever the archive placed at those paths.
Tree FaultFixture::ExpectedAfter(const std::vector<ArchiveEntry>& entries) const {
  Tree tree = initial_;
  for (const auto& [path, bytes] : ArchivedFiles(entries)) tree[path] = bytes;
  const std::string cfg = UpdatedCfgFile("5-2.9.0", 0);
  tree["Cfg/cfg.tef"] = cfg;
  tree["Rus/Etalon/cfg.tef"] = cfg;
  tree["Ukr/Etalon/cfg.tef"] = cfg;
  return tree;
}

// Unlike Prepare, keeps expected_ and archived_ and refreshes only outside_.
void FaultFixture::ResetInstallation() {
  fs::remove_all(dir_.host("c/inst"));
  fs::remove_all(dir_.host("c/") + kScratchName);
  MakeInstallation("5-2.9.0", 0);
  outside_ = Outside();
}

FaultFixture::Outcome FaultFixture::RunChild(const std::string& package) {
  return RunChild(package, Fault{});
}

FaultFixture::Outcome FaultFixture::RunChild(const std::string& package, const Fault& fault) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << errno;
    return {};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Ignoring SIGXFSZ turns an exceeded file-size limit into a failed write that the updater must
    // handle.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string report = RunUpdater(package, fault);
    for (std::size_t at = 0; at < report.size();) {
      const ssize_t n = ::write(fds[1], report.data() + at, report.size() - at);
      // _exit skips the gtest atexit handlers and static destructors copied from the parent; exit
      // status 2 makes the parent's status check fail.
      if (n <= 0) ::_exit(2);
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome outcome;
  // A SIGKILL from ArmKill is an accepted ending; any other ending must be a clean exit with
  // status 0.
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!outcome.killed) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  // When the report is empty, the other outcome fields stay at their defaults.
  if (report.empty()) return outcome;
  std::istringstream head(report.substr(0, report.find('\n')));
  int completed = 0;
  head >> completed >> outcome.unpack_seconds >> outcome.seconds;
  outcome.completed = completed == 1;
  for (std::size_t at = report.find('\n') + 1; at < report.size();) {
    const std::size_t end = report.find('\0', at);
    outcome.shown.push_back(report.substr(at, end - at));
    at = end + 1;
  }
  return outcome;
}

std::string FaultFixture::Marked(const std::string& cfg) {
  std::string marked = cfg;
  // Sets bit 0x8 of the first 32-bit word; for example, a first word of 0x181 becomes 0x189.
  Put32(&marked, 0, Get32(cfg, 0) | 0x8);
  return marked;
}

void FaultFixture::ExpectNothingLost(bool after_kill) const {
  const Tree now = Installation();
  const std::string& cfg_before = initial_.at("Cfg/cfg.tef");
  const std::string& cfg_after = expected_.at("Cfg/cfg.tef");
  for (const auto& [path, bytes] : now) {
    // Staging names may remain only after a kill.
    if (path.find(platform::kStagingMark) != std::string::npos) {
      EXPECT_TRUE(after_kill) << path << " left behind";
      continue;
    }
    if (path == "Cfg/cfg.tef") {
      // The record may be as it was, marked, or finished.
      EXPECT_TRUE(bytes == cfg_before || bytes == Marked(cfg_before) || bytes == cfg_after)
          << "the configuration record is neither as before, marked, nor updated";
      continue;
    }
    const bool old_whole = initial_.count(path) != 0 && initial_.at(path) == bytes;
    const bool new_whole = expected_.count(path) != 0 && expected_.at(path) == bytes;
    // A reference copy the archive carries is written, then replaced by the
    // finished one.
    const bool as_archived = path.find("Etalon/") != std::string::npos &&
                             archived_.count(path) != 0 && archived_.at(path) == bytes;
    EXPECT_TRUE(old_whole || new_whole || as_archived)
        << path << " is neither the old nor the new file";
  }
  // No file that existed before may vanish.
  for (const auto& [path, bytes] : initial_) EXPECT_TRUE(now.count(path) != 0) << path << " lost";
  // The record says "updated" only when everything else is.
  if (now.count("Cfg/cfg.tef") != 0 && now.at("Cfg/cfg.tef") == cfg_after) {
    EXPECT_TRUE(now == expected_) << "the record is updated before the installation is: "
                                  << Differing(now, expected_);
  }
  EXPECT_TRUE(Outside() == outside_) << "something outside the installation changed: "
                                     << Differing(Outside(), outside_);
}

Tree FaultFixture::Outside() const {
  Tree tree;
  const fs::path inst = dir_.host("c/inst");
  const fs::path scratch = dir_.host("c/") + kScratchName;
  // Snapshots everything under the test folder except the installation and the scratch folder.
  // disable_recursion_pending keeps the walk out of those two folders.
  for (auto it = fs::recursive_directory_iterator(dir_.path()); it != fs::end(it); ++it) {
    const fs::path& path = it->path();
    if (path == inst || path == scratch) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string relative = path.lexically_relative(dir_.path()).string();
    // A link is recorded by its target and is never followed, so a write through it would show as
    // a change to the target file.
    if (it->is_symlink()) {
      tree[relative] = "->" + fs::read_symlink(path).string();
    } else if (it->is_directory()) {
      tree[relative] = "<dir>";
    } else {
      // The mode too: a file written through a link may keep its bytes
      // but lose its permissions.
      const auto permissions = static_cast<unsigned>(it->symlink_status().permissions());
      tree[relative] = dir_.ReadFile(relative) + " (mode " + std::to_string(permissions) + ")";
    }
  }
  return tree;
}

}  // namespace tef::testing
