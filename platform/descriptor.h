// Descriptor: the one owner of an open POSIX descriptor in this program.
//
// Whoever opens a file, a folder or a duplicate holds what it got in a
// Descriptor, so that every path out of a function, an exception included,
// closes it exactly once.
#ifndef TEF_PLATFORM_DESCRIPTOR_H_
#define TEF_PLATFORM_DESCRIPTOR_H_

namespace tef::platform {

class Descriptor {
 public:
  Descriptor() = default;
  // Takes fd over; a negative fd (a failed open) gives an invalid object.
  explicit Descriptor(int fd) : fd_(fd < 0 ? -1 : fd) {}
  Descriptor(Descriptor&& other) noexcept;
  // Closes what this object held, silently, then takes other's descriptor.
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Closes silently and leaves the last error as it was, so that cleaning
  // up after a failure never hides its reason.
  ~Descriptor();

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Gives the descriptor up without closing it; the caller closes it.
  int release();
  // Closes the descriptor. False, with the reason in the last error, when
  // the close reports one (for a written file: bytes that never reached the
  // disk). The descriptor is gone either way and is never closed twice;
  // closing an invalid object succeeds.
  bool Close();

 private:
  int fd_ = -1;
};

}  // namespace tef::platform

#endif  // TEF_PLATFORM_DESCRIPTOR_H_
