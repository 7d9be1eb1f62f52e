// The reading of a trusted-keys folder over folders made from the input.
//
// Input: a description of the folder's entries, read with libFuzzer's
// FuzzedDataProvider: for each, its name (".pub" appended or not), its
// kind (a file of the input's bytes, a sound public key file, a link to
// another entry, a folder, a fifo) and its permission bits; the folder's own
// permission bits last. Beyond no crash: keys are taken only from a folder
// with nothing refused, in name order, each a *.pub of the folder; a
// refusal names what it refuses; no keys is no trust.
#include <fuzzer/FuzzedDataProvider.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_env.h"
#include "package/signing_keys.h"
#include "package/trusted_keys.h"

namespace tef::fuzz {
namespace {

constexpr int kMostEntries = 8;

// A sound public key file, its key from a fixed seed and its comment line
// from the input.
std::string SoundKeyFile(const std::string& comment) {
  StartSodium();
  PublicKey key;
  key.id = 0x5EED5EED5EED5EEDu;
  unsigned char seed[crypto_sign_SEEDBYTES] = "tef5 trusted keys fuzzing";
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(key.key.data(), secret, seed);
  std::string text = PublicKeyFileText(key);
  return "untrusted comment: " + comment + text.substr(text.find('\n'));
}

// A plain name the folder can hold: no "/" or NUL, never "." or "..".
std::string EntryName(FuzzedDataProvider& input) {
  std::string name = input.ConsumeRandomLengthString(24);
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\0', '_');
  if (name.empty() || name == "." || name == "..") name = "k";
  if (input.ConsumeBool()) name += ".pub";
  return name;
}

void Write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void Run(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ClearFolder();
  const std::string folder = HostPath("keys");
  if (::mkdir(folder.c_str(), 0755) != 0) __builtin_trap();
  const int entries = input.ConsumeIntegralInRange(0, kMostEntries);
  std::string last;
  for (int i = 0; i < entries; ++i) {
    const std::string name = EntryName(input);
    const std::string path = folder + "/" + name;
    const mode_t mode = input.ConsumeIntegral<std::uint16_t>() & 0777;
    const int kind = input.ConsumeIntegralInRange(0, 4);
    struct stat taken;
    if (::lstat(path.c_str(), &taken) == 0) continue;  // never written through, nor a fifo opened
    switch (kind) {
      case 0:
        Write(path, input.ConsumeRandomLengthString(5000));
        break;
      case 1:
        Write(path, SoundKeyFile(input.ConsumeRandomLengthString(40)));
        break;
      case 2:
        ::symlink(last.empty() ? "/etc/passwd" : last.c_str(), path.c_str());
        break;
      case 3:
        ::mkdir(path.c_str(), 0755);
        break;
      default:
        ::mkfifo(path.c_str(), 0644);
        break;
    }
    if (kind != 2) ::chmod(path.c_str(), mode);  // a link's own bits mean nothing
    last = name;
  }
  ::chmod(folder.c_str(), input.ConsumeIntegral<std::uint16_t>() & 0777);
  const bool required = input.ConsumeBool();

  const TrustedKeys trust = LoadTrustedKeysFrom(folder, required);
  ::chmod(folder.c_str(), 0700);
  using State = TrustedKeys::State;
  if ((trust.state == State::kKeys) == trust.keys.empty()) __builtin_trap();
  if ((trust.state == State::kUntrusted || trust.state == State::kUnreadable) &&
      trust.bad.empty()) {
    __builtin_trap();
  }
  for (std::size_t i = 0; i < trust.keys.size(); ++i) {
    const std::string& name = trust.keys[i].name;
    if (!name.starts_with(folder + "/") || !name.ends_with(".pub")) __builtin_trap();
    if (i > 0 && !(trust.keys[i - 1].name < name)) __builtin_trap();
  }
}

}  // namespace
}  // namespace tef::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tef::fuzz::Run(data, size);
  return 0;
}
