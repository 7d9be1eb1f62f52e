#include "package/package_signature.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "messages/errors.h"
#include "package/package_format.h"
#include "platform/byte_order.h"

namespace tef {
namespace {

using Digest = std::array<unsigned char, crypto_generichash_BYTES_MAX>;
static_assert(sizeof(Digest) == 64, "BLAKE2b-512");

void EncodeHead(std::uint32_t image_size, KeyId key_id,
                unsigned char (&block)[kSignatureBlockSize]) {
  StoreLe32(block + kSignatureFormatField, kSignatureFormat);
  StoreLe32(block + kSignatureImageSizeField, image_size);
  StoreLe64(block + kSignatureKeyIdField, key_id);
}

// The message's hash, each field preceded by its length so that no bytes
// can move from one field to the next.
class MessageHash {
 public:
  MessageHash() { crypto_generichash_init(&state_, nullptr, 0, sizeof(Digest)); }

  void Bytes(const void* bytes, std::size_t n) {
    Length(n);
    crypto_generichash_update(&state_, static_cast<const unsigned char*>(bytes), n);
  }
  // False when the file ends before n bytes.
  bool FileRange(HostFile& file, std::uint64_t from, std::uint64_t n) {
    Length(n);
    file.Seek(static_cast<std::int64_t>(from), 0);
    return ReadFileBytes(file, n, [&](const char* bytes, std::size_t got) {
             crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes), got);
           }) == n;
  }
  Digest Final() {
    Digest digest;
    crypto_generichash_final(&state_, digest.data(), digest.size());
    return digest;
  }

 private:
  void Length(std::uint64_t n) {
    unsigned char bytes[8];
    StoreLe64(bytes, n);
    crypto_generichash_update(&state_, bytes, sizeof bytes);
  }

  crypto_generichash_state state_;
};

// False when the package ends before the regions do.
bool HashMessage(HostFile& package, const unsigned char (&block)[kSignatureBlockSize],
                 const SignedRegions& regions, Digest* digest) {
  MessageHash hash;
  hash.Bytes(kSignatureDomain, sizeof kSignatureDomain - 1);
  hash.Bytes(block, kSignatureHeadSize);
  if (!hash.FileRange(package, 0, regions.image_size)) return false;
  if (!hash.FileRange(package, regions.payload_offset(),
                      regions.payload_end - regions.payload_offset())) {
    return false;
  }
  PackageTrailer trailer;
  trailer.payload_offset = regions.payload_offset();
  trailer.unpacked_size = regions.unpacked_size;
  unsigned char trailer_bytes[kTrailerSize];
  EncodeTrailer(trailer, trailer_bytes);
  hash.Bytes(trailer_bytes, kTrailerSumField);
  *digest = hash.Final();
  return true;
}

}  // namespace

PackageSignature ReadPackageSignature(HostFile& package, const PackageCheck& check) {
  PackageSignature found;
  const std::uint64_t payload_offset = check.trailer.payload_offset;
  if (check.size < kTrailerSize || payload_offset > check.size - kTrailerSize ||
      payload_offset < kSignatureMagicSize) {
    return found;
  }
  // The block ends at the payload offset; a package too short for the
  // whole of it may still hold its magic.
  unsigned char block[kSignatureBlockSize] = {};
  const std::size_t present =
      static_cast<std::size_t>(std::min<std::uint64_t>(payload_offset, kSignatureBlockSize));
  package.Seek(static_cast<std::int64_t>(payload_offset - present), 0);
  if (package.Read(reinterpret_cast<char*>(block) + kSignatureBlockSize - present, present) !=
          present ||
      std::memcmp(block + kSignatureMagicField, kSignatureMagic, kSignatureMagicSize) != 0) {
    return found;
  }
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
  found.regions.payload_end = check.size - kTrailerSize;
  found.regions.unpacked_size = check.trailer.unpacked_size;
  return found;
}

bool VerifyPackageSignature(HostFile& package, const PackageSignature& signature,
                            const PublicKey& key) {
  if (signature.state != SignatureState::kSigned || signature.key_id != key.id) return false;
  StartSodium();
  unsigned char block[kSignatureBlockSize];
  EncodeHead(signature.regions.image_size, signature.key_id, block);
  Digest digest;
  return HashMessage(package, block, signature.regions, &digest) &&
         crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                     key.key.data()) == 0;
}

void SignPackage(HostFile& package, const SignedRegions& regions, const SecretKey& key) {
  StartSodium();
  unsigned char block[kSignatureBlockSize] = {};
  EncodeHead(regions.image_size, key.id, block);
  Digest digest;
  if (!HashMessage(package, block, regions, &digest)) {
    throw ZError(package.shown_name() + ": ends before the regions to sign", 0);
  }
  crypto_sign_detached(block + kSignatureField, nullptr, digest.data(), digest.size(),
                       key.key.data());
  std::memcpy(block + kSignatureMagicField, kSignatureMagic, kSignatureMagicSize);
  package.Seek(regions.image_size, 0);
  package.Write(reinterpret_cast<const char*>(block), kSignatureBlockSize);
}

}  // namespace tef
