/*
 * Writes and reads minisign-format detached signatures over a file's BLAKE2b-512 hash, using
 * libsodium. HashWholeFile rewinds the file and hashes every byte. DetachedSignatureText signs
 * that hash with Ed25519, then signs that signature followed by the trusted comment.
 * ParseDetachedSignature takes the four lines apart, checking each line's shape and the algorithm
 * bytes, and VerifyDetachedSignature checks the key id and both signatures. The signature line's
 * layout (algorithm, key id, signature) is fixed by the kSig offsets, which the writer and the
 * parser share.
 */
#include "package/detached_signature.h"

#include <sodium.h>

#include <cstring>
#include <cstdint>

#include "messages/errors.h"
#include "package/check_package.h"
#include "platform/byte_order.h"

namespace tef {
namespace {

// The two algorithm tags differ only in case; the legacy one is matched on its own so that it can
// be refused with its own message.
constexpr unsigned char kPrehashed[2] = {'E', 'D'};
constexpr unsigned char kLegacy[2] = {'E', 'd'};
// The signature line's bytes.
constexpr std::size_t kSigAlgorithm = 0;
// The key id takes 8 bytes, stored little-endian, and the signature takes the rest: 2 + 8 + 64 =
// 74.
constexpr std::size_t kSigKeyId = 2;
constexpr std::size_t kSigSignature = 10;
constexpr std::size_t kSigSize = kSigSignature + kSignatureBytes;
static_assert(kSigSize == 74);

[[noreturn]] void Refuse(const std::string& shown, const std::string& what) {
  // Every refusal carries error number 0 and starts with the file's shown name.
  throw ZError(shown + ": " + what, 0);
}

// The message of the global signature: the file's signature, then the
// trusted comment.
std::string GlobalMessage(const unsigned char* signature, const std::string& trusted_comment) {
  // The signature bytes may hold zeros, so the string is built with an explicit length rather than
  // from a C string.
  return std::string(reinterpret_cast<const char*>(signature), kSignatureBytes) + trusted_comment;
}

// The next line of text from *at on, without its line break (LF or CR LF);
// false when there is none.
bool NextLine(std::string_view text, std::size_t* at, std::string_view* line) {
  // A text that ends in a line break yields no empty last line. For "a\nb\n", the first call gives
  // "a" with at 2, the second gives "b" with at 4, and the third finds at equal to the size and
  // returns false.
  if (*at >= text.size()) return false;
  std::size_t end = text.find('\n', *at);
  if (end == std::string_view::npos) end = text.size();
  *line = text.substr(*at, end - *at);
  if (line->ends_with('\r')) line->remove_suffix(1);
  *at = end + 1;
  return true;
}

}  // namespace

FileHash HashWholeFile(HostFile& file) {
  StartSodium();
  crypto_generichash_state state;
  // No key, and an output of 64 bytes, which makes this BLAKE2b-512.
  crypto_generichash_init(&state, nullptr, 0, FileHash().size());
  file.Seek(0, 0);
  // UINT64_MAX asks for everything, so reading stops only where the file ends.
  ReadFileBytes(file, UINT64_MAX, [&](const char* bytes, std::size_t n) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes), n);
  });
  FileHash hash;
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

std::string DetachedSignatureText(const FileHash& hash, const std::string& trusted_comment,
                                  const SecretKey& key) {
  StartSodium();
  // A line break would split the trusted-comment line, and the parser reads that comment as a
  // single line.
  if (trusted_comment.size() > kTrustedCommentMaxBytes ||
      trusted_comment.find_first_of("\r\n") != std::string::npos) {
    throw ZError("the trusted comment is not one line of at most " +
                     std::to_string(kTrustedCommentMaxBytes) + " bytes",
                 0);
  }
  unsigned char line[kSigSize];
  std::memcpy(line + kSigAlgorithm, kPrehashed, 2);
  StoreLe64(line + kSigKeyId, key.id);
  // Prehashed form: the Ed25519 signature is over the 64-byte hash, never over the file's bytes.
  crypto_sign_detached(line + kSigSignature, nullptr, hash.data(), hash.size(), key.key.data());
  const std::string global = GlobalMessage(line + kSigSignature, trusted_comment);
  unsigned char global_signature[kSignatureBytes];
  // The global signature binds the trusted comment to the file signature, so neither can be
  // swapped without the verify failing.
  crypto_sign_detached(global_signature, nullptr,
                       reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                       key.key.data());
  // Four lines, each ending in LF, in the order the parser expects them.
  return std::string(kUntrustedComment) + "signature from tefpack secret key " +
         KeyIdText(key.id) + "\n" + Base64(line, kSigSize) + "\n" + kTrustedComment +
         trusted_comment + "\n" + Base64(global_signature, kSignatureBytes) + "\n";
}

DetachedSignature ParseDetachedSignature(std::string_view text, const std::string& shown) {
  // The size is checked before any line is looked at, so an oversized text is never parsed.
  if (text.size() > kDetachedSignatureMaxBytes) {
    Refuse(shown, "not a signature file (larger than " +
                      std::to_string(kDetachedSignatureMaxBytes) + " bytes)");
  }
  std::size_t at = 0;
  std::string_view untrusted;
  std::string_view signature_line;
  std::string_view trusted;
  std::string_view global_line;
  if (!NextLine(text, &at, &untrusted) || !untrusted.starts_with(kUntrustedComment)) {
    Refuse(shown, "not a signature file (no \"untrusted comment:\" line)");
  }
  unsigned char line[kSigSize];
  if (!NextLine(text, &at, &signature_line) ||
      !DecodeBase64Line(signature_line, line, kSigSize)) {
    Refuse(shown, "not a signature file (its second line is not the base64 of " +
                      std::to_string(kSigSize) + " bytes)");
  }
  // The legacy tag is tested first, so that "Ed" gets its own refusal rather than the general one
  // below.
  if (std::memcmp(line + kSigAlgorithm, kLegacy, 2) == 0) {
    Refuse(shown, "a legacy signature (algorithm \"Ed\"); sign with minisign's default, "
                  "prehashed form (without -l)");
  }
  if (std::memcmp(line + kSigAlgorithm, kPrehashed, 2) != 0) {
    Refuse(shown, "not an Ed25519 signature (algorithm other than \"ED\")");
  }
  if (!NextLine(text, &at, &trusted) || !trusted.starts_with(kTrustedComment)) {
    Refuse(shown, "not a signature file (no \"trusted comment:\" line)");
  }
  DetachedSignature signature;
  if (!NextLine(text, &at, &global_line) ||
      !DecodeBase64Line(global_line, signature.global_signature.data(), kSignatureBytes)) {
    Refuse(shown, "not a signature file (its fourth line is not the base64 of " +
                      std::to_string(kSignatureBytes) + " bytes)");
  }
  signature.key_id = LoadLe64(line + kSigKeyId);
  std::memcpy(signature.signature.data(), line + kSigSignature, kSignatureBytes);
  // The prefix was checked above, so cutting its length (sizeof less the terminating zero) leaves
  // just the comment's text.
  signature.trusted_comment = trusted.substr(sizeof kTrustedComment - 1);
  return signature;
}

DetachedSignature ReadDetachedSignature(HostFile& file) {
  // One byte more than the limit is read, so that a larger file shows up as too large and is
  // refused by the parser.
  std::string text(kDetachedSignatureMaxBytes + 1, '\0');
  text.resize(file.Read(text.data(), text.size()));
  return ParseDetachedSignature(text, file.shown_name());
}

bool VerifyDetachedSignature(const DetachedSignature& signature, const FileHash& hash,
                             const PublicKey& key) {
  StartSodium();
  // A signature from another key fails here, before any signature is checked.
  if (signature.key_id != key.id) return false;
  const std::string global = GlobalMessage(signature.signature.data(), signature.trusted_comment);
  return crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                     key.key.data()) == 0 &&
         crypto_sign_verify_detached(signature.global_signature.data(),
                                     reinterpret_cast<const unsigned char*>(global.data()),
                                     global.size(), key.key.data()) == 0;
}

}  // namespace tef
