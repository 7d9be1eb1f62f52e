// The signature block's reader and the signature's check over arbitrary
// package bytes.
//
// Input: the package file. Beyond no crash: a block read as signed leaves
// the payload between itself and the trailer; nothing verifies but a block
// read as signed; and a package that verifies with the fuzzing key stops
// verifying when a byte of its image or of the trailer's unpacked size
// changes. The fuzzing key comes from a fixed seed, so the seed signed with
// it (corpus/package_signature/signed, made by tefpack build --sign with
// this key) leads the fuzzer to packages that verify.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_env.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_format.h"
#include "package/package_signature.h"
#include "package/signing_keys.h"

namespace tef::fuzz {
namespace {

constexpr KeyId kFuzzingKeyId = 0x5EED5EED5EED5EEDu;
constexpr unsigned char kFuzzingSeed[crypto_sign_SEEDBYTES] = "tef5 package signature fuzzing";

PublicKey FuzzingKey() {
  StartSodium();
  PublicKey key;
  key.id = kFuzzingKeyId;
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(key.key.data(), secret, kFuzzingSeed);
  return key;
}

PackageSignature ReadSignature(const std::vector<std::uint8_t>& bytes, bool* verifies) {
  static const PublicKey key = FuzzingKey();
  HostFile package(MemoryFile(bytes.data(), bytes.size()), "package");
  PackageCheck check;
  CheckPackage(package, &check);
  const PackageSignature signature = ReadPackageSignature(package, check);
  *verifies = VerifyPackageSignature(package, signature, key);
  return signature;
}

void Run(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  bool verifies = false;
  const PackageSignature signature = ReadSignature(bytes, &verifies);
  if (signature.state != SignatureState::kSigned) {
    if (verifies) __builtin_trap();
    return;
  }
  const SignedRegions& regions = signature.regions;
  if (regions.payload_offset() > regions.payload_end ||
      regions.payload_end + kTrailerSize != size) {
    __builtin_trap();
  }
  if (!verifies) return;
  std::vector<std::size_t> covered = {size - kTrailerSize + kTrailerUnpackedField};
  if (regions.image_size > 0) covered.push_back(0);
  for (const std::size_t at : covered) {
    std::vector<std::uint8_t> changed = bytes;
    changed[at] ^= 0x01;
    bool still = false;
    ReadSignature(changed, &still);
    if (still) __builtin_trap();
  }
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tef::fuzz::Run(data, size);
  return 0;
}
