// Ed25519 signing keys in minisign's key file formats (docs/formats.md,
// "Signing keys"), so that keys made by either tool serve both. Each file is
// a line "untrusted comment: ..." and a line of base64:
//
//   public key   "Ed", key id (8), public key (32)
//   secret key   "Ed", KDF ("Sc": scrypt, or two zero bytes: no password),
//                "B2", KDF salt (32), KDF opslimit (8, LE), KDF memlimit
//                (8, LE), key id (8), secret key (64), checksum (32: the
//                BLAKE2b-256 of "Ed", the key id and the secret key)
//
// With "Sc", the key id, secret key and checksum are XORed with the first
// 104 bytes scrypt derives from the password, so a wrong password shows as
// a checksum that does not match. Key files are refused with ZError (number
// 0) naming the file and what is wrong with it; file errors raise as
// HostFile's do.
#ifndef TEF_PACKAGE_SIGNING_KEYS_H_
#define TEF_PACKAGE_SIGNING_KEYS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tef {

inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kSecretKeyBytes = 64;
inline constexpr std::size_t kSignatureBytes = 64;
// Larger texts are refused, and files are read no further: a key file is
// two lines.
inline constexpr std::size_t kKeyFileMaxBytes = 4096;

// The first line of each of minisign's files begins so.
inline constexpr char kUntrustedComment[] = "untrusted comment: ";

// minisign's base64 (the original alphabet, padded), for the lines of its
// files: bytes encoded, and a line (a CR before its end allowed) decoded
// into exactly n bytes; false when it holds anything else.
std::string Base64(const unsigned char* bytes, std::size_t n);
bool DecodeBase64Line(std::string_view line, unsigned char* bytes, std::size_t n);

// The 8 key id bytes read as a little-endian number, which is how minisign
// shows them.
using KeyId = std::uint64_t;
// 16 upper-case hex digits, as minisign prints a key id.
std::string KeyIdText(KeyId id);

struct PublicKey {
  KeyId id = 0;
  std::array<unsigned char, kPublicKeyBytes> key{};
};

// A public key and the name it is known by (its file, say).
struct ReportKey {
  std::string name;
  PublicKey key;
};

// A secret key in memory. Its bytes are wiped when it goes; it is never
// copied, only moved (the source wiped in turn).
struct SecretKey {
  SecretKey() = default;
  SecretKey(SecretKey&&) = default;
  SecretKey& operator=(SecretKey&&) = default;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey();

  // An Ed25519 secret key holds its public key in its second half.
  PublicKey Public() const;

  KeyId id = 0;
  std::array<unsigned char, kSecretKeyBytes> key{};
};

// Readies libsodium (once per process; it picks its fastest code and its
// random source). Raises ZError when the library cannot start.
void StartSodium();

// A new key pair and key id from the system's random source.
SecretKey GenerateSecretKey();

// The texts of the two key files. With an empty password the secret key is
// stored unencrypted, as `minisign -G -W` stores it (but with its checksum,
// which minisign leaves zero); otherwise it is encrypted with minisign's
// scrypt limits and a fresh salt, which takes seconds and a gigabyte of
// memory by design.
std::string PublicKeyFileText(const PublicKey& key);
std::string SecretKeyFileText(const SecretKey& key, const std::string& password);

// The keys in a key file's text; shown names the file in refusals
// (Windows-1251). password is called only for an encrypted key. A secret
// key whose scrypt limits exceed minisign's own (what its -G writes) is
// refused before they are used; one whose public half does not come from
// its seed is damaged, whatever its checksum says.
PublicKey ParsePublicKey(std::string_view text, const std::string& shown);
SecretKey ParseSecretKey(std::string_view text, const std::string& shown,
                         const std::function<std::string()>& password);

// The same, read from the files at host paths (UTF-8).
PublicKey ReadPublicKeyFile(const std::string& host_path);
SecretKey ReadSecretKeyFile(const std::string& host_path,
                            const std::function<std::string()>& password);

}  // namespace tef

#endif  // TEF_PACKAGE_SIGNING_KEYS_H_
