// The signature of an update package (docs/formats.md, "Update package and
// trailer"). A signed package carries a block of kSignatureBlockSize bytes
// between the program image and the payload, and its trailer's payload
// offset points past the block:
//
//   [image][signature block][payload][trailer]
//
// All block fields are little-endian:
//
//   0   4   format: kSignatureFormat
//   4   4   image size: the block's own offset
//   8   8   key id of the signing key
//   16  64  Ed25519 signature of the message's BLAKE2b-512 hash
//   80  16  kSignatureMagic
//
// The block ends with its magic, so a reader finds it just before the
// payload offset. An unsigned package has no block and is byte for byte
// what it was before packages were signed; a signed one still passes the
// package's self-check, which sums the block like any other byte.
//
// The message is, each field preceded by its length as 8 bytes (LE):
// kSignatureDomain, the block's first 16 bytes (format, image size, key
// id), the image, the payload, and the trailer's payload offset and
// unpacked size (4 bytes each). The checksum words are not in it: they are
// computed after the block is written. Ed25519 is deterministic, so the same
// inputs and key give the same package.
#ifndef TEF_PACKAGE_PACKAGE_SIGNATURE_H_
#define TEF_PACKAGE_PACKAGE_SIGNATURE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "package/check_package.h"
#include "package/host_file.h"
#include "package/signing_keys.h"

namespace tef {

inline constexpr int kSignatureBlockSize = 96;
inline constexpr int kSignatureFormatField = 0;
inline constexpr int kSignatureImageSizeField = 4;
inline constexpr int kSignatureKeyIdField = 8;
inline constexpr int kSignatureField = 16;
inline constexpr int kSignatureMagicField = 80;
inline constexpr int kSignatureMagicSize = 16;
// The bytes of the block the message covers.
inline constexpr int kSignatureHeadSize = kSignatureField;
static_assert(kSignatureField + static_cast<int>(kSignatureBytes) == kSignatureMagicField);
static_assert(kSignatureMagicField + kSignatureMagicSize == kSignatureBlockSize);

// Ed25519 over the BLAKE2b-512 hash of the message.
inline constexpr std::uint32_t kSignatureFormat = 1;
// "\x89" "TEF5 SIGNED" "\r\n\x1A\n": a byte no text holds, and the line
// breaks and end-of-file mark a text-mode copy would alter.
inline constexpr unsigned char kSignatureMagic[kSignatureMagicSize] = {
    0x89, 'T', 'E', 'F', '5', ' ', 'S', 'I', 'G', 'N', 'E', 'D', '\r', '\n', 0x1A, '\n'};
inline constexpr char kSignatureDomain[] = "tef5 package signature v1";

// The regions of a package a signature covers.
struct SignedRegions {
  // The image is bytes [0, image_size); the block follows it.
  std::uint32_t image_size = 0;
  // The payload is bytes [payload_offset(), payload_end); the trailer
  // follows it.
  std::uint64_t payload_end = 0;
  std::uint32_t unpacked_size = 0;  // the trailer's

  std::uint32_t payload_offset() const { return image_size + kSignatureBlockSize; }
};

enum class SignatureState {
  kNotSigned,  // no block before the payload offset
  kSigned,     // a block whose fields fit the package
  kDamaged,    // a block's magic, with fields that do not fit
};

struct PackageSignature {
  SignatureState state = SignatureState::kNotSigned;
  std::string damage;  // kDamaged: what does not fit, in the vendor tool's words
  // kSigned:
  KeyId key_id = 0;
  std::array<unsigned char, kSignatureBytes> signature{};
  SignedRegions regions;
};

// Finds and reads the signature block of the package checked as check
// (CheckPackage) says: its trailer and size. Reads nothing but the block;
// every field is checked against the file and the trailer, whatever the
// checksum's verdict. File errors raise (HostFile).
PackageSignature ReadPackageSignature(HostFile& package, const PackageCheck& check);

// Whether signature (kSigned) is key's and verifies over the package's
// bytes as they are now. Reads every byte it covers; a package that has
// become shorter does not verify.
bool VerifyPackageSignature(HostFile& package, const PackageSignature& signature,
                            const PublicKey& key);

// A signature verified in a pass over the package, as its bytes go by.
class SignatureVerifier {
 public:
  virtual ~SignatureVerifier() = default;
  // The package's bytes at offset, following those taken before.
  virtual void Take(std::uint64_t offset, const char* bytes, std::size_t n) = 0;
  // Whether the signature verifies over the bytes taken.
  virtual bool Verifies() = 0;
};

class MessageHash;

// VerifyPackageSignature within a pass over the package that does other
// work as well (the self-check's sum): the pass hands over the package's
// bytes as they go by (PassPackageBytes), and the verdict follows.
class SignatureCheck final : public SignatureVerifier {
 public:
  SignatureCheck(const PackageSignature& signature, const PublicKey& key);
  ~SignatureCheck() override;
  SignatureCheck(const SignatureCheck&) = delete;
  SignatureCheck& operator=(const SignatureCheck&) = delete;

  // The package's bytes at offset, following those taken before.
  void Take(std::uint64_t offset, const char* bytes, std::size_t n) override;
  // Whether the signature is key's and verifies over the bytes taken,
  // which reached the end of the payload.
  bool Verifies() override;

 private:
  std::array<unsigned char, kSignatureBytes> signature_;
  std::array<unsigned char, kPublicKeyBytes> key_;
  std::unique_ptr<MessageHash> hash_;  // null when the key is not the signer's
};

// Signs a package being built. package holds the image, room for the block,
// the payload and the trailer's first two fields, as regions says; the block
// is written into its room. The checksum is the builder's to compute after.
void SignPackage(HostFile& package, const SignedRegions& regions, const SecretKey& key);

}  // namespace tef

#endif  // TEF_PACKAGE_PACKAGE_SIGNATURE_H_
