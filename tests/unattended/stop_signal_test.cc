// SIGINT, SIGTERM and SIGHUP stop a run without windows at its next safe
// point. The run is the program's own (RunUnattended, with the program's
// handlers) in a forked child whose file system sends the signal to the
// child at a chosen step, so that each stop falls where its row says. The
// rerun is the package as a process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/publish.h"
#include "platform/stop_signals.h"
#include "tests/unattended/json_value.h"
#include "tests/unattended/package_run_fixture.h"
#include "unattended/command_line.h"
#include "unattended/exit_codes.h"
#include "unattended/unattended_run.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// The host path a descriptor is open on.
std::string PathOf(int fd) {
  char target[4096];
  const ssize_t n =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The steps a signal comes at; each call tells whether this one is it.
struct Trigger {
  std::function<bool(const std::string& what, const std::string& name)> at;
};

// Sends the signal to this process once, at the first call at() accepts;
// the call itself goes on as usual.
class SignallingFileSystem final : public platform::FileSystem {
 public:
  SignallingFileSystem(int signal_number, Trigger trigger)
      : signal_(signal_number), trigger_(std::move(trigger)) {}

  int CreateNew(int folder, const std::string& name, mode_t permissions) override {
    Consider("create", name);
    return FileSystem::CreateNew(folder, name, permissions);
  }
  bool Write(int fd, const void* bytes, std::size_t count) override {
    Consider("write", PathOf(fd));
    return FileSystem::Write(fd, bytes, count);
  }
  bool Rename(int folder, const std::string& from, const std::string& to, bool replace) override {
    const bool done = FileSystem::Rename(folder, from, to, replace);
    Consider("renamed", to);
    return done;
  }
  bool TryLock(int fd) override {
    Consider("lock", PathOf(fd));
    return FileSystem::TryLock(fd);
  }

 private:
  void Consider(const std::string& what, const std::string& name) {
    if (sent_ || !trigger_.at(what, name)) return;
    sent_ = true;
    ::kill(::getpid(), signal_);
  }
  int signal_;
  Trigger trigger_;
  bool sent_ = false;
};

struct Stopped {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class StopSignalTest : public PackageRunFixture {
 protected:
  // The update of C:\inst with --log and --json, stopped by signal_number
  // at trigger, in a forked child.
  Stopped RunStopped(int signal_number, const Trigger& trigger) const {
    const std::string out = dir_.host("out.txt");
    const std::string err = dir_.host("err.txt");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      std::vector<std::string> words = {"tef5_291", "--unattended", "--accept-licence",
                                        "--folder", "C:\\inst",     "--json",
                                        "--log",    dir_.host("run.log")};
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      CommandLine line;
      if (ParseCommandLine(static_cast<int>(words.size()), argv.data(), &line) >= 0) ::_exit(99);
      if (!platform::CatchStopSignals()) ::_exit(98);
      SignallingFileSystem signalling(signal_number, trigger);
      platform::SetFileSystem(&signalling);
      const int code = RunUnattended(line, package_);
      std::fflush(nullptr);
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Stopped stopped;
    if (WIFEXITED(status)) stopped.exit_code = WEXITSTATUS(status);
    stopped.out = dir_.ReadFile("out.txt");
    stopped.err = dir_.ReadFile("err.txt");
    return stopped;
  }

  // Staging files anywhere below drive C:.
  std::vector<std::string> StagingFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.host("c"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(platform::kStagingMark, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = dir_.ReadFile("run.log");
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      // Each line begins with its time: "2026-12-13 10:15:02  ".
      lines.push_back(text.substr(start + 21, end - start - 21));
    }
    return lines;
  }
};

TEST_F(StopSignalTest, ASignalStopsAtTheNextSafePointAndTheRerunCompletes) {
  int creates_of_record = 0;
  const Trigger unpacking{[](const std::string& what, const std::string& name) {
    // The scratch folder's lock is taken just before decoding starts.
    return what == "lock" && EndsWith(name, "/~tefpack.tmp");
  }};
  const Trigger marked{[](const std::string& what, const std::string& name) {
    // The installation's record file is "cfg.tef"; the first one renamed
    // into place is the record marked.
    return what == "renamed" && name == "cfg.tef";
  }};
  const Trigger mid_file{[](const std::string& what, const std::string& name) {
    return what == "write" && name.find("/inst/") != std::string::npos &&
           name.find(platform::kStagingMark) != std::string::npos &&
           name.find("fg.tef") == std::string::npos;
  }};
  // The second record staged: the first reference copy.
  const Trigger reference_copies{[&creates_of_record](const std::string& what,
                                                      const std::string& name) {
    return what == "create" && name == platform::StagingName("cfg.tef") &&
           ++creates_of_record == 2;
  }};
  const std::string rerun_completes = "; повторный запуск завершит обновление";
  const std::string folder_unchanged =
      "; папка установки не изменена: повторный запуск выполнит обновление заново";
  const struct Case {
    const char* at;
    const Trigger* trigger;
    int signal_number;
    const char* signal_name;
    int exit_code;
    const char* result;
    std::string step;  // the stop line's step and what it says of a rerun
  } cases[] = {
      {"unpacking", &unpacking, SIGINT, "SIGINT", kExitInterrupted, "interrupted",
       "распаковка" + folder_unchanged},
      {"unpacking", &unpacking, SIGHUP, "SIGHUP", kExitInterrupted, "interrupted",
       "распаковка" + folder_unchanged},
      {"record marked", &marked, SIGTERM, "SIGTERM", kExitStopped, "stopped",
       "запись файлов (записано 0 из 5)" + rerun_completes},
      {"mid-file", &mid_file, SIGINT, "SIGINT", kExitStopped, "stopped",
       "запись файлов (записано 0 из 5)" + rerun_completes},
      {"reference copies", &reference_copies, SIGHUP, "SIGHUP", kExitStopped, "stopped",
       "запись эталонных копий записи конфигурации" + rerun_completes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + ", " + c.signal_name);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove(dir_.host("run.log"));
    MakeInstallation("5-2.9.0", 0);
    creates_of_record = 0;

    const Stopped stopped = RunStopped(c.signal_number, *c.trigger);
    EXPECT_EQ(stopped.exit_code, c.exit_code) << stopped.err;
    EXPECT_FALSE(ScratchExists());
    EXPECT_EQ(StagingFiles(), std::vector<std::string>());
    // One JSON object, on one line.
    ASSERT_FALSE(stopped.out.empty());
    EXPECT_EQ(stopped.out.find('\n'), stopped.out.size() - 1) << stopped.out;
    const std::optional<JsonValue> json = ParseJson(stopped.out);
    ASSERT_TRUE(json.has_value()) << stopped.out;
    EXPECT_EQ((*json)["result"].text, c.result);
    EXPECT_EQ((*json)["exit_code"].number, c.exit_code);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              std::string("остановлено сигналом ") + c.signal_name + " на шаге: " + c.step);
    EXPECT_EQ(lines.back().rfind("итог: обновление не выполнено (код " +
                                     std::to_string(c.exit_code) + "); всего ",
                                 0),
              0u)
        << lines.back();

    const ProcessResult again = Run(Update("C:\\inst"));
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
    EXPECT_FALSE(ScratchExists());
  }
}

// A second signal does not wait for a safe point: the process ends by it.
TEST_F(StopSignalTest, ASecondSignalEndsAtOnce) {
  MakeInstallation("5-2.9.0", 0);
  const pid_t child = ::fork();
  if (child == 0) {
    platform::CatchStopSignals();
    ::raise(SIGTERM);
    if (platform::StopSignal() != SIGTERM) ::_exit(1);
    ::raise(SIGINT);
    ::_exit(2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
}  // namespace tef::testing
