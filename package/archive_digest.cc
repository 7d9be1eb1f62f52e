#include "package/archive_digest.h"

#include <sodium.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "messages/out.h"

namespace tef {
namespace {

static_assert(kArchiveDigestSize >= crypto_generichash_BYTES_MIN &&
              kArchiveDigestSize <= crypto_generichash_BYTES_MAX);

constexpr std::size_t kReadBlock = 1 << 20;

}  // namespace

struct DigestingSink::State {
  crypto_generichash_state hash;
};

DigestingSink::DigestingSink(ByteSink& next) : next_(next), state_(std::make_unique<State>()) {
  // Picks the fastest code this processor runs; the digest is the same
  // without it.
  (void)sodium_init();
  crypto_generichash_init(&state_->hash, nullptr, 0, kArchiveDigestSize);
}

DigestingSink::~DigestingSink() = default;

void DigestingSink::Write(const char* buf, std::size_t n) {
  crypto_generichash_update(&state_->hash, reinterpret_cast<const unsigned char*>(buf), n);
  size_ += n;
  next_.Write(buf, n);
}

ArchiveDigest DigestingSink::Finish() {
  ArchiveDigest taken;
  taken.size = size_;
  crypto_generichash_final(&state_->hash, taken.digest.data(), taken.digest.size());
  return taken;
}

bool ArchiveMatches(int fd, const ArchiveDigest& expected, const std::string& shown_name) {
  crypto_generichash_state hash;
  crypto_generichash_init(&hash, nullptr, 0, kArchiveDigestSize);
  std::vector<unsigned char> block(kReadBlock);
  std::uint64_t offset = 0;
  while (true) {
    const ssize_t got = pread(fd, block.data(), block.size(), static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      OutSystemError(shown_name);
    }
    if (got == 0) break;
    offset += static_cast<std::uint64_t>(got);
    // A file grown past its size differs, whatever its first bytes hold.
    if (offset > expected.size) return false;
    crypto_generichash_update(&hash, block.data(), static_cast<std::size_t>(got));
  }
  if (offset != expected.size) return false;
  ArchiveDigest found;
  crypto_generichash_final(&hash, found.digest.data(), found.digest.size());
  return found.digest == expected.digest;
}

}  // namespace tef
