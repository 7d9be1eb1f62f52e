/*
 * Wraps one operating-system handle with a name, an open mode and a flag byte. Open checks the
 * name, has SetOptions turn the mode into access bits and a creation rule, adjusts that rule to
 * whether the file exists, then opens; the other calls act only while a handle is held. Every
 * failure goes through OutErr, which throws only when the throw flag is set. TSFile adds
 * end-of-file tracking and CR LF line writes.
 */
#include "recfile/flbase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "messages/errors.h"
#include "messages/lang.h"
#include "messages/out.h"
#include "platform/error.h"

namespace tef {

// Close sets every field to its closed value, so a new object starts in the same state as a closed
// one.
TFLBase::TFLBase() { Close(); }

TFLBase::~TFLBase() {
  if (GIsOpen()) Close();
}

bool TFLBase::Open(const char* name, int len, EFileMode mode) {
  SetFlag(kIsOpen, false);
  SNumErr(0);
  // Closing clears the flag byte, so an open object loses its throw flag here and this call
  // reports failures by its return value.
  if (file_.valid()) Close();
  name_[0] = '\0';

  // With len 0 the length is measured, capped at kFlNameSize; a name with no zero in its first 261
  // bytes thus measures 261 and is refused below.
  if (len == 0 && name != nullptr) len = static_cast<int>(strnlen(name, kFlNameSize));
  if (name == nullptr || len <= 0 || len >= kFlNameSize) {
    OutErr(kFlNoName);
    return false;
  }
  if (std::memchr(name, '\0', len) != nullptr) {
    platform::SetLastError(EINVAL);
    OutErr(0);
    return false;
  }
  std::memcpy(name_, name, len);
  name_[len] = '\0';
  SetFlag(kIsExists, false);
  mode_ = mode;
  if (!SetOptions()) return false;

  if (mode_ == EFileMode::kWriteReplace) {
    // Whatever is at the name goes (a link itself, never what it leads to)
    // and the file is created anew, so no write goes through a link.
    if (!platform::DeleteFile(name_) && platform::LastError() != ENOENT) {
      OutErr(0);
      return false;
    }
  } else {
    SetFlag(kIsExists, platform::FileExists(name_));
    // A missing file under kOpenExisting fails for kRead and kReadWrite; kAppend switches to
    // kCreateNew so the open creates it.
    if (!GIsExists() && creation_ == platform::Creation::kOpenExisting) {
      if (mode_ != EFileMode::kAppend) {
        OutErr(kFlNotFound);
        return false;
      }
      creation_ = platform::Creation::kCreateNew;
    }
  }
  // Only kWriteNew gets here with the file present: kWriteReplace never sets the exists flag, and
  // kAppend changes the rule only for a missing file.
  if (GIsExists() && creation_ == platform::Creation::kCreateNew) {
    if (!QueryDeleteFile(name_, true, elg_Rus)) return false;
    SetFlag(kIsExists, false);
  }

  const platform::Access access = access_ == (kAccessRead | kAccessWrite)
                                      ? platform::Access::kReadWrite
                                  : access_ == kAccessRead ? platform::Access::kRead
                                                           : platform::Access::kWrite;
  file_ = platform::OsFile::Open(name_, access, creation_);
  if (!file_.valid()) {
    OutErr(0);
    return false;
  }
  file_.AdviseSequential();
  SetFlag(kIsOpen, true);
  if (mode_ == EFileMode::kAppend) SeekEnd();
  return true;
}

void TFLBase::Close() {
  file_ = platform::OsFile();
  flags_ = 0;
  num_err_ = 0;
  name_[0] = '\0';
  mode_ = EFileMode::kClosed;
  curr_mode_ = static_cast<std::uint8_t>(EFileMode::kClosed);
}

bool TFLBase::SetOptions() {
  switch (mode_) {
    case EFileMode::kRead:
      access_ = kAccessRead;
      creation_ = platform::Creation::kOpenExisting;
      break;
    case EFileMode::kWriteNew:
      access_ = kAccessWrite;
      creation_ = platform::Creation::kCreateNew;
      break;
    case EFileMode::kWriteReplace:
      access_ = kAccessWrite;
      creation_ = platform::Creation::kCreateNew;
      break;
    case EFileMode::kAppend:
    case EFileMode::kReadWrite:
      access_ = kAccessRead | kAccessWrite;
      creation_ = platform::Creation::kOpenExisting;
      break;
    default:
      access_ = 0;
      OutErr(kFlBadMode);
      return false;
  }
  const bool writing = mode_ == EFileMode::kWriteNew || mode_ == EFileMode::kWriteReplace ||
                       mode_ == EFileMode::kAppend;
  curr_mode_ = writing ? 1 : static_cast<std::uint8_t>(mode_);
  return true;
}

// The SetOptions result is dropped; a bad mode leaves access_ at 0, so later reads and writes are
// denied.
void TFLBase::SFMode(EFileMode mode) {
  mode_ = mode;
  SetOptions();
}

bool TFLBase::CheckBuffer(const void* buf, int n) {
  if (n >= 0 && (n == 0 || buf != nullptr)) return true;
  platform::SetLastError(EINVAL);
  OutErr(0);
  return false;
}

int TFLBase::Read(char* buf, int n) {
  if (!file_.valid()) return 0;
  if ((access_ & kAccessRead) == 0) {
    OutErr(kFlReadDenied);
    return 0;
  }
  if (n == 0 || !CheckBuffer(buf, n)) return 0;
  std::int64_t total = 0;
  // The system may return fewer bytes than asked, so reading repeats until n bytes, an end (0) or
  // an error; e.g. n = 100 with 60 bytes left returns 60. After an error the count read so far is
  // returned.
  while (total < n) {
    const std::int64_t got = file_.Read(buf + total, n - total);
    if (got < 0) {
      OutErr(0);
      break;
    }
    if (got == 0) break;
    total += got;
  }
  return static_cast<int>(total);
}

int TFLBase::Read(std::uint32_t pos, char* buf, int n) {
  if (Seek(pos, 0) < 0) return 0;
  return Read(buf, n);
}

int TFLBase::Write(const char* buf, int n) {
  if (!file_.valid()) return 0;
  if ((access_ & kAccessWrite) == 0) {
    OutErr(kFlWriteDenied);
    return 0;
  }
  if (n == 0 || !CheckBuffer(buf, n)) return 0;
  if (!file_.Write(buf, static_cast<std::size_t>(n))) {
    OutErr(0);
    return 0;
  }
  return n;
}

int TFLBase::Write(std::uint32_t pos, const char* buf, int n) {
  // kFlAtEnd selects the end, so offset 0xFFFFFFFF itself cannot be given as an absolute position.
  const std::int64_t at = pos == kFlAtEnd ? SeekEnd() : Seek(pos, 0);
  if (at < 0) return 0;
  return Write(buf, n);
}

std::int64_t TFLBase::Seek(std::int64_t dist, std::uint32_t method) {
  if (!file_.valid()) return 0;
  if (method > 2) {
    platform::SetLastError(EINVAL);
    OutErr(0);
    return -1;
  }
  const std::int64_t result = file_.Seek(dist, static_cast<int>(method));
  if (result < 0) OutErr(0);
  return result;
}

std::int64_t TFLBase::SeekEnd() { return Seek(0, 2); }

std::int64_t TFLBase::SeekBegin() { return Seek(0, 0); }

std::int64_t TFLBase::CurrentPos() { return Seek(0, 1); }

std::int64_t TFLBase::GetLen() {
  if (!file_.valid()) return 0;
  const std::int64_t size = file_.Size();
  if (size < 0) OutErr(0);
  return size;
}

bool TFLBase::Flash() {
  if (!file_.valid()) return false;
  if ((access_ & kAccessWrite) == 0) {
    OutErr(kFlWriteDenied);
    return false;
  }
  if (file_.Flush()) return true;
  OutErr(0);
  return false;
}

std::uint32_t TFLBase::OutErr(std::uint32_t n) {
  // Recorded before any throw, so a caught TZExcept still leaves GNumErr and the error flag set;
  // e.g. OutErr(kFlNoName) stores kOwnCodeBase + 51.
  num_err_ = n == 0 ? static_cast<std::uint32_t>(platform::LastError()) : kOwnCodeBase + n;
  SetFlag(kIsErr, true);
  if (GIsThrow()) throw TZExcept(num_err_, GFName());
  return num_err_;
}

void TFLBase::SNumErr(std::uint32_t number) {
  num_err_ = number;
  SetFlag(kIsErr, number != 0);
}

void TFLBase::SetFlag(std::uint8_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }

bool TSFile::Open(const std::string& name, EFileMode mode) {
  // Longer names are refused by length; a NUL inside is refused as such.
  const int len = static_cast<int>(std::min<std::size_t>(name.size(), kFlNameSize));
  // An empty string gives len 0, so the base Open measures an empty name and records kFlNoName.
  return TFLBase::Open(name.data(), len, mode);
}

bool TSFile::Open(const char* name, EFileMode mode, int len) {
  return TFLBase::Open(name, len, mode);
}

bool TSFile::OpenWRD(const char* name, int len) {
  return TFLBase::Open(name, len, EFileMode::kWriteReplace);
}

int TSFile::Read(char* buf, int n) {
  const int got = TFLBase::Read(buf, n);
  // Set also when n is 0 or the read failed, since either returns 0.
  SIsEof(got == 0);
  return got;
}

int TSFile::Write(const std::string& text) {
  return TFLBase::Write(text.data(), static_cast<int>(text.size()));
}

int TSFile::WriteCR(const char* buf, int n) {
  if (n < 0) n = buf == nullptr ? 0 : static_cast<int>(std::strlen(buf));
  const int written = n >= 1 ? TFLBase::Write(buf, n) : 0;
  // The line end is written even when the body write failed, so the result can be 2 for a failed
  // body.
  return written + TFLBase::Write("\r\n", 2);
}

int TSFile::WriteCR(const std::string& text) {
  return WriteCR(text.data(), static_cast<int>(text.size()));
}

std::int64_t TSFile::Seek(std::int64_t dist, std::uint32_t method) {
  const std::int64_t result = TFLBase::Seek(dist, method);
  // A seek without a handle returns 0 and leaves the flag alone; any other successful seek that is
  // not (0, from end) clears it.
  if (result >= 0 && GIsOpen()) SIsEof(method == 2 && dist == 0);
  return result;
}

}  // namespace tef
