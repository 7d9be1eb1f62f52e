#include "package/archive_digest.h"

#include <sodium.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "messages/out.h"

namespace tef {
namespace {

static_assert(kArchiveDigestSize >= crypto_generichash_BYTES_MIN &&
              kArchiveDigestSize <= crypto_generichash_BYTES_MAX);

using ChunkDigest = std::array<unsigned char, kArchiveDigestSize>;

// Threads of the check at most: enough to read from the page cache as fast
// as it gives.
constexpr std::size_t kMostThreads = 4;

void Start(crypto_generichash_state* hash) {
  crypto_generichash_init(hash, nullptr, 0, kArchiveDigestSize);
}

// Reads the n bytes at offset whole; false with the reason in errno, or
// with errno 0 when the file ends first.
bool ReadAt(int fd, unsigned char* buf, std::size_t n, std::uint64_t offset) {
  while (n > 0) {
    const ssize_t got = pread(fd, buf, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = 0;
      return false;
    }
    buf += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

struct DigestingSink::State {
  crypto_generichash_state hash;
  std::size_t in_chunk = 0;  // bytes of the current chunk hashed so far
  ArchiveDigest digest;
};

DigestingSink::DigestingSink(ByteSink& next) : next_(next), state_(std::make_unique<State>()) {
  // Picks the fastest code this processor runs; the digest is the same
  // without it.
  (void)sodium_init();
  Start(&state_->hash);
}

DigestingSink::~DigestingSink() = default;

void DigestingSink::Write(const char* buf, std::size_t n) {
  State& s = *state_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(buf);
  for (std::size_t left = n; left > 0;) {
    const std::size_t take = std::min(left, kArchiveDigestChunk - s.in_chunk);
    crypto_generichash_update(&s.hash, bytes, take);
    bytes += take;
    left -= take;
    s.in_chunk += take;
    if (s.in_chunk == kArchiveDigestChunk) {
      crypto_generichash_final(&s.hash, s.digest.chunks.emplace_back().data(), kArchiveDigestSize);
      Start(&s.hash);
      s.in_chunk = 0;
    }
  }
  s.digest.size += n;
  next_.Write(buf, n);
}

ArchiveDigest DigestingSink::Finish() {
  State& s = *state_;
  if (s.in_chunk > 0) {
    crypto_generichash_final(&s.hash, s.digest.chunks.emplace_back().data(), kArchiveDigestSize);
    s.in_chunk = 0;
  }
  return std::move(s.digest);
}

bool ArchiveMatches(int fd, const ArchiveDigest& expected, const std::string& shown_name) {
  const std::size_t chunks = expected.chunks.size();
  if (chunks != (expected.size + kArchiveDigestChunk - 1) / kArchiveDigestChunk) return false;
  std::atomic<bool> differs{false};
  std::atomic<int> failure{0};
  // Each thread takes every count-th chunk from its first.
  const auto check = [&](std::size_t first, std::size_t count) {
    std::vector<unsigned char> block(kArchiveDigestChunk);
    for (std::size_t i = first; i < chunks && !differs && failure == 0; i += count) {
      const std::uint64_t offset = std::uint64_t{i} * kArchiveDigestChunk;
      const auto length = static_cast<std::size_t>(
          std::min<std::uint64_t>(kArchiveDigestChunk, expected.size - offset));
      if (!ReadAt(fd, block.data(), length, offset)) {
        if (errno == 0) {
          differs = true;  // shorter than it was
        } else {
          failure = errno;
        }
        return;
      }
      ChunkDigest found;
      crypto_generichash(found.data(), found.size(), block.data(), length, nullptr, 0);
      if (found != expected.chunks[i]) differs = true;
    }
  };
  const std::size_t threads =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostThreads,
                             std::max<std::size_t>(chunks, 1)});
  std::vector<std::thread> others;
  for (std::size_t t = 1; t < threads; ++t) others.emplace_back(check, t, threads);
  check(0, threads);
  for (std::thread& other : others) other.join();
  if (failure != 0) {
    errno = failure;
    OutSystemError(shown_name);
  }
  if (differs) return false;
  // Nothing may follow the bytes decoded.
  unsigned char beyond;
  if (ReadAt(fd, &beyond, 1, expected.size)) return false;
  if (errno != 0) OutSystemError(shown_name);
  return true;
}

}  // namespace tef
