#include "platform/descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tef::platform {

Descriptor::Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Descriptor old(std::exchange(fd_, other.release()));
  }
  return *this;
}

Descriptor::~Descriptor() {
  const int reason = errno;
  Close();
  errno = reason;
}

int Descriptor::release() { return std::exchange(fd_, -1); }

bool Descriptor::Close() {
  if (fd_ < 0) return true;
  // Linux releases the descriptor even when close fails (EINTR included),
  // so a failed close is never retried.
  return ::close(release()) == 0;
}

}  // namespace tef::platform
