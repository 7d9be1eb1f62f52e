// What the update installs is what the package carried: the digest of the
// update archive taken while decoding writes it, and the check of the
// archive against it when it is read back.
//
// The archive is decoded onto the scratch drive and read back from there
// when the update is applied, maybe long after (the windows wait for a
// folder to be chosen). A byte changed on that drive meanwhile, by a
// failing disk or by anyone who can write there, would otherwise be
// installed as if the signed package carried it. The digest is BLAKE2b
// (libsodium's crypto_generichash) of kArchiveDigestSize bytes.
#ifndef TEF_PACKAGE_ARCHIVE_DIGEST_H_
#define TEF_PACKAGE_ARCHIVE_DIGEST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "codec/byte_stream.h"

namespace tef {

inline constexpr std::size_t kArchiveDigestSize = 32;

// The archive's length and digest.
struct ArchiveDigest {
  std::uint64_t size = 0;
  std::array<unsigned char, kArchiveDigestSize> digest{};
};

// A sink that passes every write on to next, whole and in order, and adds
// its bytes to a digest.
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
  std::uint64_t size_ = 0;
};

// Whether the file open at fd holds exactly the bytes expected describes:
// the whole file is read as it stands now, without moving the descriptor's
// position. A failing read raises the system error (OutSystemError) naming
// shown_name.
bool ArchiveMatches(int fd, const ArchiveDigest& expected, const std::string& shown_name);

}  // namespace tef

#endif  // TEF_PACKAGE_ARCHIVE_DIGEST_H_
