/*
 * Turns Ed25519 keys into minisign-format key file text and parses such text back into keys.
 * Writing builds the raw record in a Wiped buffer, adds a checksum, encrypts with an
 * scrypt-derived stream when there is a password, and base64-encodes it under an "untrusted
 * comment:" line. Reading reverses this: the file is read whole, the second line is decoded by
 * DecodeKeyLine, and then the markers, scrypt limits, password, checksum and seed are checked.
 * StartSodium must run before anything that draws random bytes or runs scrypt, and every refusal
 * throws ZError through Refuse.
 */
#include "package/signing_keys.h"

#include <sodium.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "messages/errors.h"
#include "package/host_file.h"
#include "platform/byte_order.h"

namespace tef {
namespace {

// These asserts tie the header's sizes to libsodium's, so the byte offsets below cannot silently
// drift if either side changes.
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

// Two-byte markers stored in the key records; the two zero bytes of kNoKdf mark a secret key
// stored without a password.
constexpr unsigned char kSignatureAlgorithm[2] = {'E', 'd'};
constexpr unsigned char kScrypt[2] = {'S', 'c'};
constexpr unsigned char kNoKdf[2] = {0, 0};
constexpr unsigned char kBlake2b[2] = {'B', '2'};

// The public key's bytes.
constexpr std::size_t kPubAlgorithm = 0;
// The key id takes bytes 2 to 9 and the key takes bytes 10 to 41, which gives the 42 bytes
// asserted below.
constexpr std::size_t kPubKeyId = 2;
constexpr std::size_t kPubKey = 10;
constexpr std::size_t kPubSize = kPubKey + kPublicKeyBytes;
static_assert(kPubSize == 42);

// The secret key's bytes. Those from kSecKeyId on are what a password
// encrypts.
constexpr std::size_t kSecAlgorithm = 0;
constexpr std::size_t kSecKdf = 2;
constexpr std::size_t kSecChecksumAlgorithm = 4;
constexpr std::size_t kSecSalt = 6;
// Traced from the assert: the salt starts at 6, opslimit at 38, memlimit at 46, key id at 54, key
// at 62, checksum at 126, and the record ends at 158.
constexpr std::size_t kSecOpslimit = kSecSalt + crypto_pwhash_scryptsalsa208sha256_SALTBYTES;
constexpr std::size_t kSecMemlimit = kSecOpslimit + 8;
constexpr std::size_t kSecKeyId = kSecMemlimit + 8;
constexpr std::size_t kSecKey = kSecKeyId + 8;
constexpr std::size_t kSecChecksum = kSecKey + kSecretKeyBytes;
constexpr std::size_t kChecksumBytes = crypto_generichash_BYTES;
constexpr std::size_t kSecSize = kSecChecksum + kChecksumBytes;
static_assert(kSecKeyId == 54 && kSecSize == 158);
// 158 - 54 = 104 encrypted bytes: an 8-byte id, a 64-byte key and a 32-byte checksum. The markers,
// salt and limits stay readable so that decryption can use them.
constexpr std::size_t kEncryptedBytes = kSecSize - kSecKeyId;
static_assert(kEncryptedBytes == 104);

// What `minisign -G` writes; a key file asking for more is refused rather
// than given that much memory and time.
constexpr std::uint64_t kMaxOpslimit = crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_SENSITIVE;
constexpr std::uint64_t kMaxMemlimit = crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_SENSITIVE;

// Raw key file bytes, wiped when they go: a secret key's are the key.
template <std::size_t N>
struct Wiped {
  // sodium_memzero clears the bytes where a plain memset could be optimised away, and the
  // destructor also runs when a Refuse throw unwinds the stack.
  ~Wiped() { sodium_memzero(bytes, N); }
  unsigned char bytes[N] = {};
};

// Every refusal is ZError number 0, with a text of the form "<shown>: <what>".
[[noreturn]] void Refuse(const std::string& shown, const std::string& what) {
  throw ZError(shown + ": " + what, 0);
}

// The key line of a key file's text decoded into bytes (exactly N of
// them), after the comment line minisign requires.
template <std::size_t N>
void DecodeKeyLine(std::string_view text, const std::string& shown, const char* what,
                   Wiped<N>* out) {
  // Size comes first. ReadKeyFile reads at most 4097 bytes, so any longer file arrives here as
  // 4097 bytes and is refused without the rest being read.
  if (text.size() > kKeyFileMaxBytes) {
    Refuse(shown, "not a key file (larger than " + std::to_string(kKeyFileMaxBytes) + " bytes)");
  }
  // Only the first newline matters: the text must begin with the comment prefix, and the key line
  // starts right after that newline.
  const std::size_t comment_end = text.find('\n');
  if (!text.starts_with(kUntrustedComment) || comment_end == std::string_view::npos) {
    Refuse(shown, std::string("not a ") + what + " file (no \"untrusted comment:\" line)");
  }
  // The key line runs up to the next newline or to the end of the text; any later lines are
  // ignored.
  std::string_view line = text.substr(comment_end + 1);
  line = line.substr(0, line.find('\n'));
  // The line must decode to exactly N bytes. For a public key that is 42 bytes, which is 56 base64
  // characters.
  if (!DecodeBase64Line(line, out->bytes, N)) {
    Refuse(shown, std::string("not a ") + what + " file (its second line is not the base64 of " +
                      std::to_string(N) + " bytes)");
  }
  // Both layouts hold the algorithm marker at offset 0, so one check serves public and secret
  // keys.
  if (std::memcmp(out->bytes, kSignatureAlgorithm, 2) != 0) {
    Refuse(shown, "not an Ed25519 key (signature algorithm other than \"Ed\")");
  }
}

// Hashes bytes 0–1 (the algorithm) and bytes 54–125 (key id and key), skipping the KDF, salt and
// limits. The checksum therefore does not depend on whether or how the key is encrypted.
void KeyChecksum(const unsigned char* secret_bytes, unsigned char (&checksum)[kChecksumBytes]) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, kChecksumBytes);
  crypto_generichash_update(&state, secret_bytes + kSecAlgorithm, 2);
  crypto_generichash_update(&state, secret_bytes + kSecKeyId, 8 + kSecretKeyBytes);
  crypto_generichash_final(&state, checksum, kChecksumBytes);
}

// XORs the encrypted bytes of a secret key with what scrypt derives
// from the password and the bytes' salt and limits: encrypts or decrypts.
void ApplyPassword(Wiped<kSecSize>& secret, const std::string& password, const std::string& shown) {
  // The 104-byte keystream is itself a Wiped buffer, so it is cleared on return and on a throw.
  Wiped<kEncryptedBytes> stream;
  // The salt and limits are read from the record itself. Writers must store them before calling,
  // and readers use those from the file.
  if (crypto_pwhash_scryptsalsa208sha256(
          stream.bytes, kEncryptedBytes, password.data(), password.size(), secret.bytes + kSecSalt,
          LoadLe64(secret.bytes + kSecOpslimit),
          static_cast<std::size_t>(LoadLe64(secret.bytes + kSecMemlimit))) != 0) {
    // Any nonzero result from scrypt is reported as lack of memory.
    Refuse(shown, "the key could not be derived from the password (not enough memory)");
  }
  // XOR is its own inverse, so one pass encrypts a plaintext record and decrypts an encrypted one.
  // Only bytes 54 to 157 are touched.
  for (std::size_t i = 0; i < kEncryptedBytes; ++i) secret.bytes[kSecKeyId + i] ^= stream.bytes[i];
}

// A key file's text, read whole: at most one byte more than a key file may
// hold, so that the parsing refuses a longer file without reading it all.
std::string ReadKeyFile(const std::string& host_path, std::string* shown) {
  // shown is the file's display name, used later in refusal texts.
  HostFile file(host_path, HostFile::Mode::kRead);
  *shown = file.shown_name();
  // Read's count trims the 4097-byte buffer down to what the file actually held.
  std::string text(kKeyFileMaxBytes + 1, '\0');
  text.resize(file.Read(text.data(), text.size()));
  return text;
}

}  // namespace

// ENCODED_LEN counts the terminating NUL, and strlen trims it off: 42 bytes give a 57-byte buffer
// and 56 characters.
std::string Base64(const unsigned char* bytes, std::size_t n) {
  std::string text(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, n, sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool DecodeBase64Line(std::string_view line, unsigned char* bytes, std::size_t n) {
  // Only one trailing CR is dropped, so CRLF files decode.
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::size_t decoded = 0;
  // Passing no ignore set and no end pointer makes libsodium reject leftover or foreign
  // characters. The decoded count must also equal n, so a line that is too short fails.
  return sodium_base642bin(bytes, n, line.data(), line.size(), nullptr, &decoded, nullptr,
                           sodium_base64_VARIANT_ORIGINAL) == 0 &&
         decoded == n;
}

std::string KeyIdText(KeyId id) {
  char text[17];
  // 17 bytes hold 16 hex digits plus the NUL, with zero padding: id 0x1F prints as
  // "000000000000001F".
  std::snprintf(text, sizeof text, "%016" PRIX64, id);
  return text;
}

// Only the key bytes are wiped; the id is not secret.
SecretKey::~SecretKey() { sodium_memzero(key.data(), key.size()); }

PublicKey SecretKey::Public() const {
  PublicKey public_key;
  public_key.id = id;
  // The public key is derived from the secret key's second half.
  crypto_sign_ed25519_sk_to_pk(public_key.key.data(), key.data());
  return public_key;
}

void StartSodium() {
  // sodium_init returns 1 when it has already run, so only a negative result means failure and
  // repeated calls are harmless.
  if (sodium_init() < 0) throw ZError("libsodium could not start (no random source)", 0);
}

SecretKey GenerateSecretKey() {
  StartSodium();
  SecretKey secret;
  unsigned char public_key[kPublicKeyBytes];
  // The public half is thrown away here; Public() recovers it from the secret key.
  crypto_sign_keypair(public_key, secret.key.data());
  // The key id is 8 random bytes, independent of the key.
  randombytes_buf(&secret.id, sizeof secret.id);
  return secret;
}

std::string PublicKeyFileText(const PublicKey& key) {
  unsigned char bytes[kPubSize];
  std::memcpy(bytes + kPubAlgorithm, kSignatureAlgorithm, 2);
  StoreLe64(bytes + kPubKeyId, key.id);
  std::memcpy(bytes + kPubKey, key.key.data(), kPublicKeyBytes);
  // The id appears twice: in hex in the comment line and little-endian inside the base64.
  return std::string(kUntrustedComment) + "tefpack public key " + KeyIdText(key.id) + "\n" +
         Base64(bytes, kPubSize) + "\n";
}

std::string SecretKeyFileText(const SecretKey& key, const std::string& password) {
  StartSodium();
  Wiped<kSecSize> secret;
  std::memcpy(secret.bytes + kSecAlgorithm, kSignatureAlgorithm, 2);
  // An empty password selects the no-KDF marker and leaves salt and limits at zero.
  std::memcpy(secret.bytes + kSecKdf, password.empty() ? kNoKdf : kScrypt, 2);
  std::memcpy(secret.bytes + kSecChecksumAlgorithm, kBlake2b, 2);
  StoreLe64(secret.bytes + kSecKeyId, key.id);
  std::memcpy(secret.bytes + kSecKey, key.key.data(), kSecretKeyBytes);
  unsigned char checksum[kChecksumBytes];
  // The checksum is taken over the plaintext before encryption. After decryption it matches again
  // only when the same password is given.
  KeyChecksum(secret.bytes, checksum);
  std::memcpy(secret.bytes + kSecChecksum, checksum, kChecksumBytes);
  if (!password.empty()) {
    randombytes_buf(secret.bytes + kSecSalt, crypto_pwhash_scryptsalsa208sha256_SALTBYTES);
    // The stored limits equal the most ParseSecretKey accepts, so a key written here always passes
    // that check.
    StoreLe64(secret.bytes + kSecOpslimit, kMaxOpslimit);
    StoreLe64(secret.bytes + kSecMemlimit, kMaxMemlimit);
    // The salt and limits must already be stored at this point, because ApplyPassword reads them
    // from the record.
    ApplyPassword(secret, password, "the new key");
  }
  return std::string(kUntrustedComment) + "tefpack secret key " + KeyIdText(key.id) +
         (password.empty() ? "" : ", encrypted") + "\n" + Base64(secret.bytes, kSecSize) + "\n";
}

PublicKey ParsePublicKey(std::string_view text, const std::string& shown) {
  Wiped<kPubSize> bytes;
  DecodeKeyLine(text, shown, "public key", &bytes);
  PublicKey key;
  // The id is read little-endian from offset 2, as PublicKeyFileText stored it.
  key.id = LoadLe64(bytes.bytes + kPubKeyId);
  std::memcpy(key.key.data(), bytes.bytes + kPubKey, kPublicKeyBytes);
  return key;
}

SecretKey ParseSecretKey(std::string_view text, const std::string& shown,
                         const std::function<std::string()>& password) {
  // Needed before scrypt and crypto_sign_seed_keypair are used below.
  StartSodium();
  Wiped<kSecSize> secret;
  DecodeKeyLine(text, shown, "secret key", &secret);
  if (std::memcmp(secret.bytes + kSecChecksumAlgorithm, kBlake2b, 2) != 0) {
    Refuse(shown, "unknown checksum algorithm (not \"B2\")");
  }
  // The KDF marker must be either "Sc" or two zero bytes; anything else is refused.
  const bool encrypted = std::memcmp(secret.bytes + kSecKdf, kScrypt, 2) == 0;
  if (!encrypted && std::memcmp(secret.bytes + kSecKdf, kNoKdf, 2) != 0) {
    Refuse(shown, "unknown key derivation (neither \"Sc\" nor none)");
  }
  unsigned char checksum[kChecksumBytes];
  if (encrypted) {
    // The limits are checked before scrypt runs, so a file cannot demand more memory or time than
    // minisign's own keys use. The password callback runs only past this point.
    if (LoadLe64(secret.bytes + kSecOpslimit) > kMaxOpslimit ||
        LoadLe64(secret.bytes + kSecMemlimit) > kMaxMemlimit) {
      Refuse(shown, "scrypt limits beyond minisign's own");
    }
    ApplyPassword(secret, password(), shown);
    KeyChecksum(secret.bytes, checksum);
    // A wrong password XORs in a different stream, so the decrypted checksum comes out as
    // unrelated bytes. sodium_memcmp compares in constant time.
    if (sodium_memcmp(checksum, secret.bytes + kSecChecksum, kChecksumBytes) != 0) {
      Refuse(shown, "wrong password (the key's checksum does not match)");
    }
  } else {
    // minisign -W leaves the checksum of an unencrypted key zero.
    KeyChecksum(secret.bytes, checksum);
    // An all-zero checksum is accepted unchecked; any other checksum must match.
    if (!sodium_is_zero(secret.bytes + kSecChecksum, kChecksumBytes) &&
        sodium_memcmp(checksum, secret.bytes + kSecChecksum, kChecksumBytes) != 0) {
      Refuse(shown, "damaged secret key (its checksum does not match)");
    }
  }
  SecretKey key;
  key.id = LoadLe64(secret.bytes + kSecKeyId);
  std::memcpy(key.key.data(), secret.bytes + kSecKey, kSecretKeyBytes);
  Wiped<kSecretKeyBytes> derived;
  unsigned char public_key[kPublicKeyBytes];
  // The key's first 32 bytes serve as the seed. Regenerating the full 64-byte key and comparing it
  // catches a stored public half that does not belong to the seed.
  crypto_sign_seed_keypair(public_key, derived.bytes, key.key.data());
  if (sodium_memcmp(derived.bytes, key.key.data(), kSecretKeyBytes) != 0) {
    Refuse(shown, "damaged secret key (its public half does not come from its seed)");
  }
  return key;
}

PublicKey ReadPublicKeyFile(const std::string& host_path) {
  std::string shown;
  const std::string text = ReadKeyFile(host_path, &shown);
  return ParsePublicKey(text, shown);
}

SecretKey ReadSecretKeyFile(const std::string& host_path,
                            const std::function<std::string()>& password) {
  std::string shown;
  std::string text = ReadKeyFile(host_path, &shown);
  SecretKey key = ParseSecretKey(text, shown, password);
  // The text, which holds the key in base64, is zeroed before returning.
  sodium_memzero(text.data(), text.size());
  return key;
}

}  // namespace tef
