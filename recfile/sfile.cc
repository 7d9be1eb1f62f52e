/*
 * Implements SFile: opening by mode, reads served from a 64 KiB buffer, writes that go straight to
 * the handle, and seeks that stay inside the buffer when they can. Every failure raises: system
 * failures go through OutSystemError with the resolved name, and the library's own refusals raise
 * ZError with the kSFile numbers. The buffer is shared by SRead, Seek and Tell. Each write first
 * empties it with DropBuffer, so the handle is back at the caller's position before any byte is
 * written.
 */
#include "recfile/sfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/real_name.h"
#include "messages/errors.h"
#include "messages/out.h"
#include "platform/cp1251.h"
#include "platform/error.h"

namespace tef {
namespace {

// Sized so that sequential reads in small calls cost about one system call
// per 64 KiB, while a record file's seeks to nearby records stay in memory.
constexpr std::int64_t kReadBufferSize = 64 * 1024;

// The question asked before mode 2 replaces an existing file (OutSel adds
// the question offset).
constexpr int kReplaceQuestion = 1;

// EINVAL is set so that OutSystemError describes an invalid argument; it raises, which keeps this
// function noreturn.
[[noreturn]] void RaiseInvalidArgument(const std::string& name) {
  platform::SetLastError(EINVAL);
  OutSystemError(name);
}

}  // namespace

void ConfirmReplace(const std::string& name) {
  if (platform::FileExists(name) && !OutSel(name, kReplaceQuestion)) {
    throw ZError(name, kSFileRefused);
  }
}

SFile::SFile(const std::string& name, ZFileMode mode) : mode_(mode) {
  name_ = GetRealName(name);
  // A name with an embedded NUL byte would be cut short by the system call, so it is refused
  // first.
  if (name_.find('\0') != std::string::npos) RaiseInvalidArgument(name_);

  platform::Access access;
  switch (mode) {
    case ZFileMode::kRead:
    case ZFileMode::kReadWrite:
      // Checking existence first gives the library's message number kSFileMissing instead of a
      // system error.
      if (!platform::FileExists(name_)) throw ZError(name_, kSFileMissing);
      access = mode == ZFileMode::kRead ? platform::Access::kRead : platform::Access::kReadWrite;
      file_ = platform::OsFile::Open(name_, access, platform::Creation::kOpenExisting);
      break;
    case ZFileMode::kCreate:
    case ZFileMode::kReplace:
      if (mode == ZFileMode::kCreate) ConfirmReplace(name_);
      // ENOENT only means there was nothing to delete. kCreateNew then fails if another entry
      // appeared in between.
      if (!platform::DeleteFile(name_) && platform::LastError() != ENOENT) RaiseSystemError();
      file_ = platform::OsFile::Open(name_, platform::Access::kWrite,
                                     platform::Creation::kCreateNew);
      break;
    default:
      throw ZError("Недопустимый режим открытия файла "_w + name_, 0);
  }
  if (!file_.valid()) RaiseSystemError();
  file_.AdviseSequential();
}

SFile::SFile(const std::string& shown_name, platform::OsFile file)
    : name_(shown_name), file_(std::move(file)), mode_(ZFileMode::kReadWrite) {
  if (!file_.valid()) RaiseSystemError();
}

SFile::SFile(SFile&&) noexcept = default;
SFile& SFile::operator=(SFile&&) noexcept = default;
SFile::~SFile() = default;

void SFile::Close() {
  buffer_pos_ = buffer_len_ = 0;
  if (!file_.Close()) RaiseSystemError();
}

std::int64_t SFile::WriteTime() const { return file_.valid() ? file_.WriteTime() : 0; }

void SFile::RaiseSystemError() const { OutSystemError(name_); }

void SFile::RequireBuffer(const void* buf, int n) const {
  if (n < 0 || (n > 0 && buf == nullptr)) RaiseInvalidArgument(name_);
}

int SFile::SRead(char* buf, int n) {
  if (mode_ == ZFileMode::kCreate || mode_ == ZFileMode::kReplace) {
    throw ZError(name_, kSFileReadDenied);
  }
  RequireBuffer(buf, n);
  // Example: with 200 bytes buffered, a read of 100 is served from memory. A read of 70000 takes
  // the 200, and the 69800 left (at least 64 KiB) are read straight into buf.
  const std::int64_t done = std::min<std::int64_t>(n, buffer_len_ - buffer_pos_);
  if (done > 0) {
    std::memcpy(buf, buffer_.get() + buffer_pos_, done);
    buffer_pos_ += done;
  }
  const std::int64_t rest = n - done;
  if (rest == 0) return n;
  // The buffer is used up, so it is emptied to keep the invariant before the handle is read again.
  buffer_pos_ = buffer_len_ = 0;
  if (rest >= kReadBufferSize) return static_cast<int>(done + ReadHandle(buf + done, rest));
  if (!buffer_) buffer_ = std::make_unique<char[]>(kReadBufferSize);
  buffer_len_ = ReadHandle(buffer_.get(), kReadBufferSize);
  // At the end of the file the buffer may hold fewer than rest bytes, so the copy is capped by
  // buffer_len_.
  buffer_pos_ = std::min(rest, buffer_len_);
  std::memcpy(buf + done, buffer_.get(), buffer_pos_);
  return static_cast<int>(done + buffer_pos_);
}

std::int64_t SFile::ReadHandle(char* buf, std::int64_t count) {
  const std::int64_t got = file_.ReadFully(buf, static_cast<std::size_t>(count));
  if (got < 0) RaiseSystemError();
  return got;
}

void SFile::DropBuffer() {
  const std::int64_t unread = buffer_len_ - buffer_pos_;
  buffer_pos_ = buffer_len_ = 0;
  // The handle is ahead of the caller by the unread bytes, so it is moved back and a write lands
  // where the caller expects.
  if (unread > 0 && file_.Seek(-unread, 1) < 0) RaiseSystemError();
}

void SFile::SWrite(const char* buf, int n) {
  RequireBuffer(buf, n);
  WriteBytes(buf, static_cast<std::size_t>(n));
}

void SFile::SWrite(const std::string& line) {
  const std::string text = line + "\r\n";
  WriteBytes(text.data(), text.size());
}

void SFile::WriteBytes(const char* buf, std::size_t n) {
  if (mode_ == ZFileMode::kRead) throw ZError(name_, kSFileWriteDenied);
  DropBuffer();
  if (n > 0 && !file_.Write(buf, n)) RaiseSystemError();
}

std::int64_t SFile::Seek(std::int64_t pos) { return Seek(pos, 0); }

std::int64_t SFile::Seek(std::int64_t dist, std::uint32_t method) {
  if (method > 2) RaiseInvalidArgument(name_);
  if (method != 2) {
    const std::int64_t handle_pos = file_.Tell();
    if (handle_pos < 0) RaiseSystemError();
    const std::int64_t buffer_start = handle_pos - buffer_len_;
    const std::int64_t target = method == 0 ? dist : buffer_start + buffer_pos_ + dist;
    if (target < 0) RaiseInvalidArgument(name_);
    // A target inside the buffered bytes needs no system call.
    if (buffer_len_ > 0 && target >= buffer_start && target <= handle_pos) {
      buffer_pos_ = target - buffer_start;
      return target;
    }
    dist = target;
    method = 0;
  }
  const std::int64_t result = file_.Seek(dist, static_cast<int>(method));
  if (result < 0) RaiseSystemError();
  buffer_pos_ = buffer_len_ = 0;
  return result;
}

std::int64_t SFile::Tell() {
  const std::int64_t handle_pos = file_.Tell();
  if (handle_pos < 0) RaiseSystemError();
  // The handle runs ahead of the caller by the unread buffered bytes, which are subtracted here.
  return handle_pos - (buffer_len_ - buffer_pos_);
}

}  // namespace tef
