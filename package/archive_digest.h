// What the update installs is what the package carried: the digest of the
// update archive taken while decoding writes it, and the check of the
// archive against it when it is read back.
//
// The archive is decoded onto the scratch drive and read back from there
// when the update is applied, maybe long after (the windows wait for a
// folder to be chosen). A byte changed on that drive meanwhile, by a
// failing disk or by anyone who can write there, would otherwise be
// installed as if the signed package carried it. The digest is BLAKE2b
// (libsodium's crypto_generichash, kArchiveDigestSize bytes) of each
// kArchiveDigestChunk bytes of the archive, so that the check reads the
// chunks on several processors at once.
#ifndef TEF_PACKAGE_ARCHIVE_DIGEST_H_
#define TEF_PACKAGE_ARCHIVE_DIGEST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/byte_stream.h"

namespace tef {

inline constexpr std::size_t kArchiveDigestSize = 32;
inline constexpr std::size_t kArchiveDigestChunk = std::size_t{4} << 20;

// The archive's length and the digests of its chunks in order (the last
// one shorter unless the length is a multiple of the chunk).
struct ArchiveDigest {
  std::uint64_t size = 0;
  std::vector<std::array<unsigned char, kArchiveDigestSize>> chunks;
};

// A sink that passes every write on to next, whole and in order, and adds
// its bytes to the digest.
class DigestingSink : public ByteSink {
 public:
  explicit DigestingSink(ByteSink& next);
  ~DigestingSink() override;
  DigestingSink(const DigestingSink&) = delete;
  DigestingSink& operator=(const DigestingSink&) = delete;

  void Write(const char* buf, std::size_t n) override;
  // The length and digest of every byte written; no Write may follow.
  ArchiveDigest Finish();

 private:
  struct State;
  ByteSink& next_;
  std::unique_ptr<State> state_;
};

// Whether the file open at fd holds exactly the bytes expected describes:
// the whole file is read as it stands now, without moving the descriptor's
// position. A failing read raises the system error (OutSystemError) naming
// shown_name.
bool ArchiveMatches(int fd, const ArchiveDigest& expected, const std::string& shown_name);

}  // namespace tef

#endif  // TEF_PACKAGE_ARCHIVE_DIGEST_H_
