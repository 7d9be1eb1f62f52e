/*
 * Finds, verifies and writes the signature block of an update package. MessageHash builds the
 * BLAKE2b-512 digest of the signed message incrementally: the constructor hashes the domain
 * string, the block head and the image's length, Take keeps only the bytes of the image and the
 * payload as the package streams past in order, and Final appends the trailer's first two words.
 * ReadPackageSignature locates the block just before the payload offset. SignatureCheck and
 * VerifyPackageSignature rebuild the head from the signature's fields and check with Ed25519, and
 * SignPackage hashes the same message, signs it and writes the block into its room.
 */
#include "package/package_signature.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "messages/errors.h"
#include "package/package_format.h"
#include "platform/byte_order.h"

namespace tef {
namespace {

using Digest = std::array<unsigned char, crypto_generichash_BYTES_MAX>;
static_assert(sizeof(Digest) == 64, "BLAKE2b-512");

}  // namespace

// The message's hash, each field preceded by its length so that no bytes
// can move from one field to the next. The image and the payload come as
// the package's bytes go by, from offset 0 on; the rest it knows.
class MessageHash {
 public:
  MessageHash(const unsigned char (&block)[kSignatureBlockSize], const SignedRegions& regions)
      : regions_(regions), payload_size_(regions.payload_end - regions.payload_offset()) {
    crypto_generichash_init(&state_, nullptr, 0, sizeof(Digest));
    // The size minus one leaves the string's terminating NUL out of the hash.
    Bytes(kSignatureDomain, sizeof kSignatureDomain - 1);
    Bytes(block, kSignatureHeadSize);
    // Only the image's length is hashed here; its bytes arrive through Take, so the prefix must
    // come before them.
    Length(regions_.image_size);
  }

  // The package's bytes at offset, following the bytes given before.
  void Take(std::uint64_t offset, const char* bytes, std::size_t n) {
    // Example: image_size 1000, so payload from 1096; a 300-byte chunk at 900 (end 1200) gives
    // bytes 900..999 to the image, skips the block at 1000..1095, and gives 1096..1199, 104 bytes,
    // to the payload.
    const std::uint64_t end = offset + n;
    if (offset < regions_.image_size) {
      Update(bytes, std::min<std::uint64_t>(end, regions_.image_size) - offset);
      // This records the position reached, not a count; Final compares it with image_size to tell
      // whether the image was covered to its end.
      image_taken_ = std::min<std::uint64_t>(end, regions_.image_size);
    }
    const std::uint64_t from = std::max<std::uint64_t>(offset, regions_.payload_offset());
    const std::uint64_t to = std::min(end, regions_.payload_end);
    if (from < to) {
      // The payload's length is hashed once, just before its first byte; because bytes come in
      // order, the whole image precedes it.
      StartPayload();
      Update(bytes + (from - offset), to - from);
      payload_taken_ = to - regions_.payload_offset();
    }
  }

  // False when the bytes taken stopped short of the regions' end.
  bool Final(Digest* digest) {
    // Bytes that stopped early leave a position short of the end, and no digest is made.
    if (image_taken_ != regions_.image_size || payload_taken_ != payload_size_) return false;
    // Called again so that an empty payload, which Take never starts, still hashes its zero
    // length.
    StartPayload();
    PackageTrailer trailer;
    trailer.payload_offset = regions_.payload_offset();
    trailer.unpacked_size = regions_.unpacked_size;
    unsigned char trailer_bytes[kTrailerSize];
    EncodeTrailer(trailer, trailer_bytes);
    // Only the payload offset and unpacked size go in, with a length prefix of 8; the sum and
    // count words stay out.
    Bytes(trailer_bytes, kTrailerSumField);
    crypto_generichash_final(&state_, digest->data(), digest->size());
    return true;
  }

 private:
  void Bytes(const void* bytes, std::size_t n) {
    Length(n);
    Update(bytes, n);
  }
  void Update(const void* bytes, std::uint64_t n) {
    crypto_generichash_update(&state_, static_cast<const unsigned char*>(bytes), n);
  }
  void Length(std::uint64_t n) {
    unsigned char bytes[8];
    StoreLe64(bytes, n);
    Update(bytes, sizeof bytes);
  }
  void StartPayload() {
    if (payload_started_) return;
    payload_started_ = true;
    Length(payload_size_);
  }

  SignedRegions regions_;
  std::uint64_t payload_size_;
  std::uint64_t image_taken_ = 0;
  std::uint64_t payload_taken_ = 0;
  bool payload_started_ = false;
  crypto_generichash_state state_;
};

namespace {

void EncodeHead(std::uint32_t image_size, KeyId key_id,
                unsigned char (&block)[kSignatureBlockSize]) {
  // Only the 16-byte head is filled here; the signature and magic are the caller's.
  StoreLe32(block + kSignatureFormatField, kSignatureFormat);
  StoreLe32(block + kSignatureImageSizeField, image_size);
  StoreLe64(block + kSignatureKeyIdField, key_id);
}

// The hash of the package's bytes as they are now. False when the package
// ends before the regions do.
bool HashMessage(HostFile& package, const unsigned char (&block)[kSignatureBlockSize],
                 const SignedRegions& regions, Digest* digest) {
  MessageHash hash(block, regions);
  PassPackageBytes(package, regions.payload_end,
                   [&](std::uint64_t offset, const char* bytes, std::size_t n) {
                     hash.Take(offset, bytes, n);
                   });
  return hash.Final(digest);
}

}  // namespace

PackageSignature ReadPackageSignature(HostFile& package, const PackageCheck& check) {
  PackageSignature found;
  const std::uint64_t payload_offset = check.trailer.payload_offset;
  // Unsigned unless the trailer fits, the payload offset lies before the trailer, and at least the
  // magic's 16 bytes can precede the offset.
  if (check.size < kTrailerSize || payload_offset > check.size - kTrailerSize ||
      payload_offset < kSignatureMagicSize) {
    return found;
  }
  // The block ends at the payload offset; a package too short for the
  // whole of it may still hold its magic.
  unsigned char block[kSignatureBlockSize] = {};
  // Example: payload offset 40 gives present 40; file bytes 0..39 land in block[56..95], so the
  // magic is still compared at block[80..95], which is file bytes 24..39.
  const std::size_t present =
      static_cast<std::size_t>(std::min<std::uint64_t>(payload_offset, kSignatureBlockSize));
  package.Seek(static_cast<std::int64_t>(payload_offset - present), 0);
  // A short read or absent magic both mean unsigned, not damaged.
  if (package.Read(reinterpret_cast<char*>(block) + kSignatureBlockSize - present, present) !=
          present ||
      std::memcmp(block + kSignatureMagicField, kSignatureMagic, kSignatureMagicSize) != 0) {
    return found;
  }
  // From here the magic was found, so every early return reports kDamaged with its reason.
  found.state = SignatureState::kDamaged;
  if (present < kSignatureBlockSize) {
    found.damage = "the block would begin before the file";
    return found;
  }
  const std::uint32_t format = LoadLe32(block + kSignatureFormatField);
  if (format != kSignatureFormat) {
    found.damage = "unknown format " + std::to_string(format);
    return found;
  }
  const std::uint32_t image_size = LoadLe32(block + kSignatureImageSizeField);
  // Widening to 64 bits keeps image_size plus 96 from wrapping for an image near 4 GiB.
  if (std::uint64_t{image_size} + kSignatureBlockSize != payload_offset) {
    found.damage = "it states an image of " + std::to_string(image_size) +
                   " bytes, but the block lies at " +
                   std::to_string(payload_offset - kSignatureBlockSize);
    return found;
  }
  found.state = SignatureState::kSigned;
  found.key_id = LoadLe64(block + kSignatureKeyIdField);
  std::memcpy(found.signature.data(), block + kSignatureField, kSignatureBytes);
  found.regions.image_size = image_size;
  // The signed payload runs up to the trailer's first byte.
  found.regions.payload_end = check.size - kTrailerSize;
  found.regions.unpacked_size = check.trailer.unpacked_size;
  return found;
}

SignatureCheck::SignatureCheck(const PackageSignature& signature, const PublicKey& key)
    : signature_(signature.signature), key_(key.key) {
  // A wrong state or another key's id leaves hash_ null, so Take does nothing and Verifies is
  // false.
  if (signature.state != SignatureState::kSigned || signature.key_id != key.id) return;
  StartSodium();
  unsigned char block[kSignatureBlockSize];
  // The head is rebuilt from the fields read from the block; a format other than kSignatureFormat
  // would have been reported damaged.
  EncodeHead(signature.regions.image_size, signature.key_id, block);
  hash_ = std::make_unique<MessageHash>(block, signature.regions);
}

SignatureCheck::~SignatureCheck() = default;

void SignatureCheck::Take(std::uint64_t offset, const char* bytes, std::size_t n) {
  if (hash_) hash_->Take(offset, bytes, n);
}

bool SignatureCheck::Verifies() {
  Digest digest;
  // Verification needs a complete digest: a null hash or bytes that stopped short both give false
  // before Ed25519 runs.
  return hash_ && hash_->Final(&digest) &&
         crypto_sign_verify_detached(signature_.data(), digest.data(), digest.size(),
                                     key_.data()) == 0;
}

bool VerifyPackageSignature(HostFile& package, const PackageSignature& signature,
                            const PublicKey& key) {
  SignatureCheck check(signature, key);
  // Bytes are passed only up to payload_end; the trailer's words enter through Final instead.
  PassPackageBytes(package, signature.regions.payload_end,
                   [&](std::uint64_t offset, const char* bytes, std::size_t n) {
                     check.Take(offset, bytes, n);
                   });
  return check.Verifies();
}

void SignPackage(HostFile& package, const SignedRegions& regions, const SecretKey& key) {
  StartSodium();
  // The block's bytes in the file are skipped by Take, so whatever its room holds before writing
  // does not affect the hash.
  unsigned char block[kSignatureBlockSize] = {};
  EncodeHead(regions.image_size, key.id, block);
  Digest digest;
  if (!HashMessage(package, block, regions, &digest)) {
    // A package shorter than the regions cannot be signed, and nothing is written to it.
    throw ZError(package.shown_name() + ": ends before the regions to sign", 0);
  }
  crypto_sign_detached(block + kSignatureField, nullptr, digest.data(), digest.size(),
                       key.key.data());
  // The magic is copied after signing, as it lies outside the message; the block then goes into
  // its room at image_size, before the checksum is computed.
  std::memcpy(block + kSignatureMagicField, kSignatureMagic, kSignatureMagicSize);
  package.Seek(regions.image_size, 0);
  package.Write(reinterpret_cast<const char*>(block), kSignatureBlockSize);
}

}  // namespace tef
