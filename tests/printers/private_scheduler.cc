/*
 * Runs a private CUPS scheduler for printer tests. The constructor writes configuration files into
 * a TempDir in which every path points back into that folder, starts cupsd in the foreground and
 * polls its Unix socket until it accepts connections. Stop and the destructor end it with SIGTERM,
 * falling back to SIGKILL. pid_ = -1 marks that no process is left to stop, which makes repeated
 * stops harmless. Admin runs lpadmin against the socket and throws with the collected logs on
 * failure. UseCupsServer points this process's CUPS client calls at a given server.
 */
#include "tests/printers/private_scheduler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>

// Passed to posix_spawn so the child processes inherit this process's environment.
extern char** environ;

namespace tef::testing {
namespace {

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr char kLpadmin[] = "/usr/sbin/lpadmin";
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(50);

// Configuration templates; "$" stands for the scheduler's folder. Anyone
// may do anything: the tests administer the scheduler without credentials.
constexpr char kCupsdConf[] = R"(Listen $/cupsd.sock
Browsing No
LogLevel info
DefaultAuthType None
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

// FileDevice lets printers print to file: URIs such as file:///dev/null.
constexpr char kCupsFilesConf[] = R"(ServerRoot $/conf
RequestRoot $/spool
TempDir $/spool/tmp
CacheDir $/cache
StateDir $/state
ErrorLog $/log/error_log
AccessLog $/log/access_log
PageLog $/log/page_log
Printcap $/printcap
SystemGroup root
FileDevice Yes
)";

// Each '$' is replaced by the folder. For example, "Listen $/cupsd.sock" with "/tmp/s" becomes
// "Listen /tmp/s/cupsd.sock".
std::string InFolder(std::string_view config, const std::string& folder) {
  std::string text;
  for (const char c : config) {
    if (c == '$') {
      text += folder;
    } else {
      text += c;
    }
  }
  return text;
}

// Starts `argv` with stdout and stderr appended to `output`.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& output) {
  // posix_spawn takes a null-terminated array of char*. The strings in argv outlive the call.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the output file is opened as stdout and then duplicated onto stderr, so both
  // streams append to one file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno. args[0] is a full path because
  // posix_spawn does not search PATH.
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

std::string ReadIfPresent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file leaves the stream failed, so the result is an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Accepts(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed address and the size - 1 limit keep sun_path null-terminated.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

PrivateScheduler::PrivateScheduler() : socket_(dir_.host("cupsd.sock")) {
  // A longer path could not fit sun_path with its terminator, so Accepts would connect to a
  // truncated name.
  if (socket_.size() >= sizeof(sockaddr_un::sun_path)) {
    throw std::runtime_error("scheduler socket path too long: " + socket_);
  }
  for (const char* folder : {"conf", "spool/tmp", "cache", "state", "log"}) {
    std::filesystem::create_directories(dir_.path() / folder);
  }
  const std::string root = dir_.host();
  dir_.WriteFile("conf/cupsd.conf", InFolder(kCupsdConf, root));
  dir_.WriteFile("conf/cups-files.conf", InFolder(kCupsFilesConf, root));
  // "-f" keeps cupsd in the foreground, so pid_ is the scheduler itself and can be waited on and
  // signalled. "-c" and "-s" point it at the two generated files.
  pid_ =
      Spawn({kCupsd, "-f", "-c", root + "/conf/cupsd.conf", "-s", root + "/conf/cups-files.conf"},
            root + "/log/cupsd.out");
  WaitUntilReady();
}

void PrivateScheduler::WaitUntilReady() {
  const auto limit = std::chrono::steady_clock::now() + kStartLimit;
  while (!Accepts(socket_)) {
    int status = 0;
    // If cupsd exits before accepting connections, the start fails with its exit status and logs.
    // pid_ is cleared because the process has already been reaped.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      const std::string how = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                                : "signal " + std::to_string(WTERMSIG(status));
      throw std::runtime_error("cupsd stopped at start (" + how + "):\n" + Logs());
    }
    // After 20 seconds without a connection, the live process is stopped before throwing.
    if (std::chrono::steady_clock::now() > limit) {
      Stop();
      throw std::runtime_error("cupsd did not accept connections on " + socket_ + ":\n" + Logs());
    }
    std::this_thread::sleep_for(kPoll);
  }
}

PrivateScheduler::~PrivateScheduler() { Stop(); }

void PrivateScheduler::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto limit = std::chrono::steady_clock::now() + kStopLimit;
  // waitpid returns 0 while the process runs. Once 10 seconds pass, SIGKILL is sent and the
  // blocking wait reaps it.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  pid_ = -1;
}

void PrivateScheduler::Admin(const std::vector<std::string>& arguments) const {
  const std::string output = dir_.host("log/lpadmin.out");
  // The file is removed so that a failure message shows only this run's output.
  std::filesystem::remove(output);
  std::vector<std::string> argv = {kLpadmin, "-h", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int status = 0;
  waitpid(Spawn(argv, output), &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& arg : argv) command += arg + " ";
    throw std::runtime_error(command + "failed:\n" + ReadIfPresent(output) + Logs());
  }
}

void PrivateScheduler::AddPrinter(const std::string& name, const std::string& device_uri) const {
  // "-E" enables the printer and lets it accept jobs. "-v" sets where its output goes.
  Admin({"-p", name, "-E", "-v", device_uri});
}

std::string PrivateScheduler::Logs() const {
  return ReadIfPresent(dir_.path() / "log/cupsd.out") +
         ReadIfPresent(dir_.path() / "log/error_log");
}

// The statics run once per process. HOME and CUPS_SERVERROOT point at an empty folder, and LPDEST
// and PRINTER are unset, so no user or system setting changes which server or default printer the
// tests see.
void UseCupsServer(const std::string& server) {
  // An empty folder: no client.conf and no lpoptions in it.
  static const TempDir no_settings;
  static const bool shielded = [] {
    setenv("HOME", no_settings.host().c_str(), 1);
    setenv("CUPS_SERVERROOT", no_settings.host().c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    return true;
  }();
  // Only the one-time initialization matters; the cast keeps the unused value from being reported.
  static_cast<void>(shielded);
  setenv("CUPS_SERVER", server.c_str(), 1);
  // Passing nullptr makes the CUPS library drop any server it chose earlier and take the default
  // again, which now comes from CUPS_SERVER.
  cupsSetServer(nullptr);
}

}  // namespace tef::testing
