// Signed packages as the library reads them: the block found and checked,
// the signature verified over the bytes it covers and failing when any of
// them changes; and the key files, read as minisign writes them and refused
// when damaged.
#include "package/package_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <optional>
#include <string>

#include "messages/errors.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/package_format.h"
#include "package/signing_keys.h"
#include "platform/byte_order.h"
#include "tests/support/package_fixture.h"
#include "tests/support/raises.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

using ::tef::testing::Get32;
using ::tef::testing::Put32;
using ::tef::testing::Reseal;
using ::tef::testing::RunTefpack;
using ::tef::testing::TempDir;

// What the library makes of a package's bytes.
struct Reading {
  // Holds the negation of CheckPackage's result, which is true for the unchanged signed package.
  bool checks = false;
  PackageSignature signature;
  bool verifies = false;  // with the key given
};

// Every step runs whatever the one before found: the signature is read using the check's findings
// and then verified with key even when it is not signed, so each case reports all three.
Reading Read(const TempDir& dir, const std::string& bytes, const PublicKey& key) {
  dir.WriteFile("read.exe", bytes);
  HostFile in(dir.host("read.exe"), HostFile::Mode::kRead);
  Reading reading;
  PackageCheck check;
  reading.checks = !CheckPackage(in, &check);
  reading.signature = ReadPackageSignature(in, check);
  reading.verifies = VerifyPackageSignature(in, reading.signature, key);
  return reading;
}

// A package of the fixture tree signed by tefpack with a fresh key.
class SignedPackageTest : public ::testing::Test {
 protected:
  // Builds one signed package per test from the fixture tree, signed with a key file that
  // SecretKeyFileText writes with an empty password.
  void SetUp() override {
    std::string image;
    const std::string tree = testing::WriteFixtureTree(dir_, &image);
    // The image's size is where the signature block begins in the package.
    image_size_ = dir_.ReadFile("image").size();
    const SecretKey secret = GenerateSecretKey();
    key_ = secret.Public();
    dir_.WriteFile("k.key", SecretKeyFileText(secret, ""));
    std::string said;
    ASSERT_EQ(RunTefpack("build '" + tree + "' --image '" + image + "' -o '" +
                             dir_.host("signed.exe") + "' --sign '" + dir_.host("k.key") + "'",
                         &said),
              0)
        << said;
    package_ = dir_.ReadFile("signed.exe");
  }

  TempDir dir_;
  std::size_t image_size_ = 0;
  PublicKey key_;
  std::string package_;
};

TEST_F(SignedPackageTest, FindsTheBlockAndVerifiesWithTheSigningKeyOnly) {
  const Reading reading = Read(dir_, package_, key_);
  EXPECT_TRUE(reading.checks);
  ASSERT_EQ(reading.signature.state, SignatureState::kSigned) << reading.signature.damage;
  EXPECT_EQ(reading.signature.key_id, key_.id);
  EXPECT_EQ(reading.signature.regions.image_size, image_size_);
  // The payload offset is read 16 bytes from the file's end and the unpacked size 12 bytes from
  // it, both fields of the trailer.
  EXPECT_EQ(reading.signature.regions.payload_offset(), Get32(package_, package_.size() - 16));
  EXPECT_EQ(reading.signature.regions.payload_end, package_.size() - kTrailerSize);
  EXPECT_EQ(reading.signature.regions.unpacked_size, Get32(package_, package_.size() - 12));
  EXPECT_TRUE(reading.verifies);

  // Another key, even under the same id, does not verify it.
  PublicKey other = GenerateSecretKey().Public();
  EXPECT_FALSE(Read(dir_, package_, other).verifies);
  // Same id, different key bytes: the id alone must not be enough to verify.
  other.id = key_.id;
  EXPECT_FALSE(Read(dir_, package_, other).verifies);
}

// Every byte the signature covers is checked: a package changed after
// signing, its checksum recomputed as a forger would, no longer verifies
// (and the checksum alone would not have told).
TEST_F(SignedPackageTest, AnyChangeAfterSigningFailsTheSignature) {
  // The block begins where the image ends, the payload follows the block, and the trailer is the
  // last kTrailerSize bytes.
  const std::size_t block = image_size_;
  const std::size_t payload = image_size_ + kSignatureBlockSize;
  const std::size_t trailer = package_.size() - kTrailerSize;
  // Each flip toggles the low bit of the byte at one offset, the smallest possible change.
  const auto flip = [](std::size_t at) {
    return [at](std::string* bytes) { (*bytes)[at] ^= 0x01; };
  };
  const struct {
    const char* what;
    std::function<void(std::string*)> change;
    SignatureState state;
    bool checks;  // after the change, resealed
  } cases[] = {
      {"first byte of the image", flip(0), SignatureState::kSigned, true},
      {"last byte of the image", flip(block - 1), SignatureState::kSigned, true},
      {"first byte of the payload", flip(payload), SignatureState::kSigned, true},
      {"last byte of the payload", flip(trailer - 1), SignatureState::kSigned, true},
      {"unpacked size, in the trailer alone",
       [&](std::string* bytes) {
         // Raising the trailer's unpacked size alone leaves it disagreeing with the stream header,
         // so the check fails, yet the block still reads as signed.
         Put32(bytes, trailer + kTrailerUnpackedField,
               Get32(*bytes, trailer + kTrailerUnpackedField) + 1);
       },
       SignatureState::kSigned, false},
      {"unpacked size, in the trailer and the stream header alike",
       [&](std::string* bytes) {
         // Changed in both places alike, the package checks again, and only the signature can
         // catch the change.
         const std::uint32_t size = Get32(*bytes, trailer + kTrailerUnpackedField) - 1;
         Put32(bytes, trailer + kTrailerUnpackedField, size);
         Put32(bytes, payload + kAloneSizeOffset, size);
       },
       SignatureState::kSigned, true},
      {"payload offset one byte on",
       [&](std::string* bytes) { Put32(bytes, trailer, Get32(*bytes, trailer) + 1); },
       SignatureState::kNotSigned, false},
      {"a byte of the signature", flip(block + kSignatureField + 17), SignatureState::kSigned,
       true},
      {"a byte of the key id", flip(block + kSignatureKeyIdField), SignatureState::kSigned, true},
      {"the format", flip(block + kSignatureFormatField + 1), SignatureState::kDamaged, true},
      {"the image size", flip(block + kSignatureImageSizeField), SignatureState::kDamaged, true},
      {"a byte of the magic", flip(block + kSignatureMagicField + 3), SignatureState::kNotSigned,
       true},
      {"the block cut out, the payload offset moved back",
       [&](std::string* bytes) {
         // With the block gone the payload starts where the image ends, so the trailer's offset is
         // set there, leaving a package that checks and reads as not signed.
         bytes->erase(block, kSignatureBlockSize);
         Put32(bytes, bytes->size() - kTrailerSize, static_cast<std::uint32_t>(block));
       },
       SignatureState::kNotSigned, true},
  };
  for (const auto& c : cases) {
    // Each case changes its own copy of the signed package.
    std::string bytes = package_;
    c.change(&bytes);
    // Every case is resealed before reading, so checks reflects the package's structure and not a
    // stale checksum.
    Reseal(&bytes);
    const Reading reading = Read(dir_, bytes, key_);
    EXPECT_EQ(reading.checks, c.checks) << c.what;
    EXPECT_EQ(reading.signature.state, c.state) << c.what << ": " << reading.signature.damage;
    // No change in the list may leave a package that still verifies, whatever state it reads as.
    EXPECT_FALSE(reading.verifies) << c.what;
  }
}

// Packages put together byte by byte: [image][block][stream header +
// data][trailer], resealed.
std::string Crafted(const std::string& image, const std::string& block) {
  std::string bytes = image + block;
  // The payload starts right after image and block; this offset goes into the trailer.
  const std::size_t payload_offset = bytes.size();
  std::string header(kAloneHeaderSize, '\0');
  header[0] = 0x5D;
  // The stream header's size field and the trailer's unpacked field both state 5.
  StoreLe64(header.data() + kAloneSizeOffset, 5);
  bytes += header + "data";
  std::string trailer(kTrailerSize, '\0');
  Put32(&trailer, kTrailerOffsetField, static_cast<std::uint32_t>(payload_offset));
  Put32(&trailer, kTrailerUnpackedField, 5);
  bytes += trailer;
  Reseal(&bytes);
  return bytes;
}

// A block whose fields are all zero except the format, the stated image size and the magic; its
// key id and signature stay zero.
std::string Block(std::uint32_t format, std::uint32_t image_size) {
  std::string block(kSignatureBlockSize, '\0');
  Put32(&block, kSignatureFormatField, format);
  Put32(&block, kSignatureImageSizeField, image_size);
  block.replace(kSignatureMagicField, kSignatureMagicSize,
                reinterpret_cast<const char*>(kSignatureMagic), kSignatureMagicSize);
  return block;
}

TEST(PackageSignatureTest, ChecksEveryFieldOfTheBlock) {
  TempDir dir;
  const PublicKey key = GenerateSecretKey().Public();
  // The magic alone, so it can be placed where a full block could not fit before it.
  const std::string magic(reinterpret_cast<const char*>(kSignatureMagic), kSignatureMagicSize);
  const struct {
    const char* what;
    std::string bytes;
    SignatureState state;
    // Empty when the state has no damage to report.
    const char* damage;
  } cases[] = {
      {"no block", Crafted("image", ""), SignatureState::kNotSigned, ""},
      {"a block that fits", Crafted("image", Block(1, 5)), SignatureState::kSigned, ""},
      {"an empty image", Crafted("", Block(1, 0)), SignatureState::kSigned, ""},
      {"magic at the file's start", Crafted("", magic), SignatureState::kDamaged,
       "the block would begin before the file"},
      {"magic with less than a block before it", Crafted("", std::string(79, 'x') + magic),
       SignatureState::kDamaged, "the block would begin before the file"},
      {"format 2", Crafted("image", Block(2, 5)), SignatureState::kDamaged, "unknown format 2"},
      {"format 0", Crafted("image", Block(0, 5)), SignatureState::kDamaged, "unknown format 0"},
      {"image size short of the block", Crafted("image", Block(1, 4)), SignatureState::kDamaged,
       "it states an image of 4 bytes, but the block lies at 5"},
      {"image size at the top of its range", Crafted("image", Block(1, 0xFFFFFFFF)),
       SignatureState::kDamaged, "it states an image of 4294967295 bytes, but the block lies at 5"},
      {"file shorter than a trailer", magic.substr(0, 15), SignatureState::kNotSigned, ""},
  };
  for (const auto& c : cases) {
    const Reading reading = Read(dir, c.bytes, key);
    EXPECT_EQ(reading.signature.state, c.state) << c.what;
    EXPECT_EQ(reading.signature.damage, c.damage) << c.what;
    // None of them is signed by key, whatever the block says.
    EXPECT_FALSE(reading.verifies) << c.what;
  }

  // A trailer whose payload offset leaves the file holds no block.
  for (const std::uint32_t offset : {0xFFFFFFF0u, 0u, 15u}) {
    // The magic serves as the image, followed by a block stating 16 bytes; only the trailer's
    // payload offset is replaced, then resealed.
    std::string bytes = Crafted(magic, Block(1, 16));
    Put32(&bytes, bytes.size() - kTrailerSize, offset);
    Reseal(&bytes);
    EXPECT_EQ(Read(dir, bytes, key).signature.state, SignatureState::kNotSigned) << offset;
  }
}

// Key files as `minisign -G` writes them and as they go wrong.
class KeyFileTest : public ::testing::Test {
 protected:
  // A key file's text with its key bytes changed by change.
  static std::string Changed(const std::string& text,
                             const std::function<void(std::string*)>& change) {
    // A key file is a comment line and then one base64 line; line is where the second line starts.
    const std::size_t line = text.find('\n') + 1;
    const std::string base64 = text.substr(line, text.find('\n', line) - line);
    // Decoded bytes never outnumber base64 characters, so base64.size() is room enough.
    std::string bytes(base64.size(), '\0');
    std::size_t size = 0;
    // sodium_base642bin returns 0 on success and sets size to the decoded length.
    EXPECT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                                base64.data(), base64.size(), nullptr, &size, nullptr,
                                sodium_base64_VARIANT_ORIGINAL),
              0);
    bytes.resize(size);
    change(&bytes);
    // The encoded length counts the terminating null that sodium_bin2base64 writes.
    std::string encoded(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), size,
                      sodium_base64_VARIANT_ORIGINAL);
    // Drops that null before the newline.
    encoded.resize(encoded.size() - 1);
    // Only the comment line and the new key line are kept; anything after the key line in text is
    // dropped.
    return text.substr(0, line) + encoded + "\n";
  }

  // Passed wherever a password callback is needed; every key here is unencrypted, so being asked
  // is itself a failure.
  static std::string NoPassword() {
    ADD_FAILURE() << "asked for a password";
    return "";
  }

  KeyFileTest() : secret_(GenerateSecretKey()) {
    // The empty password writes the secret key unencrypted, which lets NoPassword stand in for the
    // callback.
    secret_text_ = SecretKeyFileText(secret_, "");
    public_text_ = PublicKeyFileText(secret_.Public());
  }

  SecretKey secret_;
  std::string secret_text_;
  std::string public_text_;
};

TEST_F(KeyFileTest, ReadsItsOwnKeysAndMinisignsUnencryptedForm) {
  const auto same = [&](const std::string& text, const char* what) {
    const SecretKey read = ParseSecretKey(text, "k.key", NoPassword);
    EXPECT_EQ(read.id, secret_.id) << what;
    EXPECT_TRUE(read.key == secret_.key) << what;
  };
  same(secret_text_, "as written");
  // minisign -W leaves the checksum zero, and Windows editors end lines
  // with CR LF.
  same(Changed(secret_text_, [](std::string* b) { b->replace(126, 32, 32, '\0'); }),
       "zero checksum");
  std::string crlf = secret_text_;
  // CR goes before the first newline and before the final one that ends the key line.
  crlf.insert(crlf.find('\n'), "\r");
  crlf.insert(crlf.size() - 1, "\r");
  same(crlf, "CR LF");

  const PublicKey key = ParsePublicKey(public_text_, "k.pub");
  EXPECT_EQ(key.id, secret_.id);
  EXPECT_TRUE(key.key == secret_.Public().key);
  // The comment line names the key by its id in the form KeyIdText gives.
  EXPECT_EQ(public_text_.substr(0, public_text_.find('\n')),
            "untrusted comment: tefpack public key " + KeyIdText(secret_.id));
  // Sixteen upper-case hex digits, with leading zeros kept.
  EXPECT_EQ(KeyIdText(0x00A1B2C3D4E5F607), "00A1B2C3D4E5F607");
}

TEST_F(KeyFileTest, RefusesDamagedAndForeignKeys) {
  // set writes value over the decoded bytes starting at at; flip toggles one bit of one byte.
  const auto set = [](std::size_t at, std::string value) {
    return [at, value](std::string* b) { b->replace(at, value.size(), value); };
  };
  const auto flip = [](std::size_t at) { return [at](std::string* b) { (*b)[at] ^= 0x01; }; };
  // Under a zero checksum, as minisign -W leaves it, only the key's own
  // halves can tell.
  const auto flip_unchecked = [](std::size_t at) {
    return [at](std::string* b) {
      // With the checksum zeroed first, only the test of the public half against the seed is left
      // to catch the flip.
      b->replace(126, 32, 32, '\0');
      (*b)[at] ^= 0x01;
    };
  };
  const auto scrypt_limit = [](std::size_t at, std::uint64_t limit) {
    return [at, limit](std::string* b) {
      // Marking the key derivation as "Sc" makes the parser check the limits, each stored here as
      // a 64-bit little-endian value at at.
      b->replace(2, 2, "Sc");
      StoreLe64(b->data() + at, limit);
    };
  };
  struct Refusal {
    const char* what;
    std::string text;
    const char* refusal;
  };
  // Each refusal begins with k.key, the file name given to ParseSecretKey.
  const Refusal secret_cases[] = {
      {"no comment line", secret_text_.substr(secret_text_.find('\n') + 1),
       "k.key: not a secret key file (no \"untrusted comment:\" line)"},
      {"only a comment line", "untrusted comment: x",
       "k.key: not a secret key file (no \"untrusted comment:\" line)"},
      {"key line not base64", "untrusted comment: x\n#!\n",
       "k.key: not a secret key file (its second line is not the base64 of 158 bytes)"},
      {"a public key", public_text_,
       "k.key: not a secret key file (its second line is not the base64 of 158 bytes)"},
      {"signature algorithm ED", Changed(secret_text_, set(0, "ED")),
       "k.key: not an Ed25519 key (signature algorithm other than \"Ed\")"},
      {"checksum algorithm B3", Changed(secret_text_, set(4, "B3")),
       "k.key: unknown checksum algorithm (not \"B2\")"},
      {"key derivation Ar", Changed(secret_text_, set(2, "Ar")),
       "k.key: unknown key derivation (neither \"Sc\" nor none)"},
      {"scrypt opslimit beyond minisign's",
       Changed(secret_text_,
               scrypt_limit(38, crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_SENSITIVE + 1)),
       "k.key: scrypt limits beyond minisign's own"},
      {"scrypt memlimit beyond minisign's",
       Changed(secret_text_, scrypt_limit(46, std::uint64_t{1} << 40)),
       "k.key: scrypt limits beyond minisign's own"},
      {"a byte of the checksum", Changed(secret_text_, flip(130)),
       "k.key: damaged secret key (its checksum does not match)"},
      {"a byte of the key id", Changed(secret_text_, flip(54)),
       "k.key: damaged secret key (its checksum does not match)"},
      {"the seed, checksum zero", Changed(secret_text_, flip_unchecked(70)),
       "k.key: damaged secret key (its public half does not come from its seed)"},
      {"the public half, checksum zero", Changed(secret_text_, flip_unchecked(100)),
       "k.key: damaged secret key (its public half does not come from its seed)"},
      {"longer than a key file may be", secret_text_ + std::string(kKeyFileMaxBytes, '#'),
       "k.key: not a key file (larger than 4096 bytes)"},
  };
  // Each secret case must raise ZError with exactly the refusal's text.
  for (const Refusal& c : secret_cases) {
    EXPECT_RAISES_TEXT(ParseSecretKey(c.text, "k.key", NoPassword), ZError, 0, c.refusal) << c.what;
  }
  // Each refusal begins with k.pub, the name given to ParsePublicKey.
  const Refusal public_cases[] = {
      {"no comment line", public_text_.substr(public_text_.find('\n') + 1),
       "k.pub: not a public key file (no \"untrusted comment:\" line)"},
      {"a secret key", secret_text_,
       "k.pub: not a public key file (its second line is not the base64 of 42 bytes)"},
      {"one character short", public_text_.substr(0, public_text_.size() - 2) + "\n",
       "k.pub: not a public key file (its second line is not the base64 of 42 bytes)"},
      {"signature algorithm ED", Changed(public_text_, set(0, "ED")),
       "k.pub: not an Ed25519 key (signature algorithm other than \"Ed\")"},
      {"longer than a key file may be", public_text_ + std::string(kKeyFileMaxBytes, '\n'),
       "k.pub: not a key file (larger than 4096 bytes)"},
  };
  for (const Refusal& c : public_cases) {
    EXPECT_RAISES_TEXT(ParsePublicKey(c.text, "k.pub"), ZError, 0, c.refusal) << c.what;
  }
}

}  // namespace
}  // namespace tef
