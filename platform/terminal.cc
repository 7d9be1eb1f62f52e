#include "platform/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor.h"

namespace tef::platform {
namespace {

// A prompt is a few bytes, which a terminal takes in one write.
bool WriteText(int fd, const std::string& text) {
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Reads up to a line break, one byte at a time so that nothing typed
// after the line is taken from the terminal.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  for (;;) {
    char c;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = ENODATA;
      return false;
    }
    if (c == '\n') break;
    if (line->size() == kPasswordMaxBytes) {
      errno = EMSGSIZE;
      return false;
    }
    line->push_back(c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool ReadTerminalPassword(const std::string& prompt, std::string* password) {
  const Descriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!tty.valid()) return false;
  termios saved;
  if (::tcgetattr(tty.get(), &saved) != 0) return false;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  // TCSANOW, not TCSAFLUSH: what was typed ahead of the prompt is the
  // password too.
  if (!WriteText(tty.get(), prompt) || ::tcsetattr(tty.get(), TCSANOW, &quiet) != 0) return false;
  const bool read = ReadLine(tty.get(), password);
  const int reason = errno;
  ::tcsetattr(tty.get(), TCSANOW, &saved);
  // The line break typed was not echoed.
  WriteText(tty.get(), "\n");
  errno = reason;
  return read;
}

}  // namespace tef::platform
