#include "platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tef::platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, so reading and writing them in a handler is safe.
std::atomic<int> recorded{0};
std::atomic<int> pipe_write{-1};
int pipe_read = -1;
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal_number) {
  const int saved = errno;
  int none = 0;
  if (!recorded.compare_exchange_strong(none, signal_number)) {
    // The second: the person (or the service manager) insists.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    errno = saved;
    return;
  }
  const int fd = pipe_write.load();
  if (fd >= 0) {
    const char byte = static_cast<char>(signal_number);
    // A full pipe already says that a signal came.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

bool CatchStopSignals() {
  if (pipe_read >= 0) return true;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  pipe_read = ends[0];
  pipe_write.store(ends[1]);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int each : kStopSignals) sigaddset(&action.sa_mask, each);
  // System calls resume: the run stops at its own safe points, not inside
  // a write.
  action.sa_flags = SA_RESTART;
  for (int each : kStopSignals) {
    struct sigaction before {};
    if (::sigaction(each, nullptr, &before) != 0) return false;
    // A signal ignored from the start stays so: nohup's SIGHUP, a
    // background job's SIGINT.
    if (before.sa_handler == SIG_IGN) continue;
    if (::sigaction(each, &action, nullptr) != 0) return false;
  }
  return true;
}

int StopSignal() { return recorded.load(); }

int StopSignalFd() { return pipe_read; }

const char* StopSignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "сигнал";
  }
}

void ForgetStopSignal() {
  recorded.store(0);
  char bytes[16];
  if (pipe_read >= 0) {
    while (::read(pipe_read, bytes, sizeof bytes) > 0) {
    }
  }
}

}  // namespace tef::platform
