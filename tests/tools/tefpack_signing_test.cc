// tefpack's keys and signed packages, run as a program: what a signed
// package is made of, keys made by minisign signing packages and keys made
// by tefpack serving minisign, and where passwords come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "codec/lzma_alone.h"
#include "package/package_format.h"
#include "package/package_signature.h"
#include "package/signing_keys.h"
#include "platform/byte_order.h"
#include "tests/codec/string_streams.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

namespace fs = std::filesystem;

using ::tef::testing::Get32;
using ::tef::testing::Put32;
using ::tef::testing::Reseal;
using ::tef::testing::RunShell;
using ::tef::testing::RunTefpack;
using ::tef::testing::TempDir;

// True when piece occurs anywhere in text; reports carry other lines around the one checked, so
// the tests match by substring.
bool Contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// tefpack with TEFPACK_KEY_PASSWORD set to password.
int RunTefpackWithPassword(const std::string& password, const std::string& arguments,
                           std::string* output = nullptr) {
  // The variable is set in the shell's environment for this one command only, so later runs in the
  // same test do not see it unless they set it again.
  return RunShell("TEFPACK_KEY_PASSWORD='" + password + "' '" TEFPACK_PATH "' " + arguments,
                  output);
}

// Each test gets a fresh temporary folder holding the fixture tree and image; WriteFixtureTree
// returns the tree's path and stores the image's path through its second argument.
class TefpackSigningTest : public ::testing::Test {
 protected:
  // dir_ is declared before tree_ and image_, so it is constructed first and the constructor body
  // can already write into it.
  TefpackSigningTest() { tree_ = testing::WriteFixtureTree(dir_, &image_); }

  // Arguments for building the fixture into output, a name in the temporary folder; a non-empty
  // key adds --sign with that secret key file, while an empty one gives an unsigned build.
  std::string Build(const std::string& output, const std::string& key = "") const {
    return "build '" + tree_ + "' --image '" + image_ + "' -o '" + dir_.host(output) + "'" +
           (key.empty() ? "" : " --sign '" + dir_.host(key) + "'");
  }
  // Arguments for verify; with no key tefpack still reports who signed, but cannot check it, as
  // the second verifies row expects.
  std::string Verify(const std::string& package, const std::string& key = "") const {
    return "verify '" + dir_.host(package) + "'" +
           (key.empty() ? "" : " --key '" + dir_.host(key) + "'");
  }

  TempDir dir_;
  std::string tree_;
  std::string image_;
};

// An unsigned package is what packages always were; a signed one is the
// same with the block between its image and its payload, the trailer
// moved on by the block's size; the same key signs the same package alike.
TEST_F(TefpackSigningTest, ASignedPackageIsTheUnsignedOneWithItsBlock) {
  // keygen -o k writes the pair k.key and k.pub, the names read back below.
  ASSERT_EQ(RunTefpack("keygen --no-password -o '" + dir_.host("k") + "'"), 0);
  ASSERT_EQ(RunTefpack("keygen --no-password -o '" + dir_.host("other") + "'"), 0);
  // The archive is left uncompressed, so the test can compress it itself and assemble the expected
  // unsigned package by hand.
  ASSERT_EQ(RunTefpack("archive '" + tree_ + "' -o '" + dir_.host("archive") + "'"), 0);
  const std::string image = dir_.ReadFile("image");
  const std::string archive = dir_.ReadFile("archive");
  testing::StringSource source(archive);
  testing::StringSink payload;
  // LZMA-alone encoding of the whole archive forms the payload that sits between the image and the
  // trailer.
  EncodeAlone(source, archive.size(), payload, nullptr);
  // The trailer starts zeroed; its offset field gets the image size because nothing lies between
  // image and payload, and its unpacked field gets the archive's size.
  std::string trailer(kTrailerSize, '\0');
  Put32(&trailer, kTrailerOffsetField, static_cast<std::uint32_t>(image.size()));
  Put32(&trailer, kTrailerUnpackedField, static_cast<std::uint32_t>(archive.size()));
  std::string unsigned_package = image + payload.data + trailer;
  Reseal(&unsigned_package);

  ASSERT_EQ(RunTefpack(Build("unsigned.exe")), 0);
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing two whole binary packages.
  EXPECT_TRUE(dir_.ReadFile("unsigned.exe") == unsigned_package);

  std::string said;
  ASSERT_EQ(RunTefpack(Build("signed.exe", "k.key"), &said), 0) << said;
  const PublicKey key = ParsePublicKey(dir_.ReadFile("k.pub"), "k.pub");
  EXPECT_TRUE(Contains(said, ", signed by key " + KeyIdText(key.id) + "\n")) << said;
  // A second build of the same name in another folder must give identical bytes, so neither the
  // output path nor anything else of the run enters the signature.
  fs::create_directory(dir_.path() / "again");
  ASSERT_EQ(RunTefpack(Build("again/signed.exe", "k.key")), 0);
  const std::string signed_package = dir_.ReadFile("signed.exe");
  EXPECT_TRUE(dir_.ReadFile("again/signed.exe") == signed_package);

  // The signed package is longer by exactly one block; nothing else grows.
  ASSERT_EQ(signed_package.size(), unsigned_package.size() + kSignatureBlockSize);
  // The block begins where the image ends, so the image bytes stay as they are.
  const std::string block = signed_package.substr(image.size(), kSignatureBlockSize);
  EXPECT_TRUE(signed_package.substr(0, image.size()) == image);
  // Fields are read little-endian at their offsets: the format, the image size the block covers,
  // and the signing key's id; everything from the magic field on is the magic.
  EXPECT_EQ(LoadLe32(block.data() + kSignatureFormatField), kSignatureFormat);
  EXPECT_EQ(LoadLe32(block.data() + kSignatureImageSizeField), image.size());
  EXPECT_EQ(LoadLe64(block.data() + kSignatureKeyIdField), key.id);
  EXPECT_EQ(block.substr(kSignatureMagicField),
            std::string(reinterpret_cast<const char*>(kSignatureMagic), kSignatureMagicSize));
  EXPECT_TRUE(signed_package.substr(image.size() + kSignatureBlockSize, payload.data.size()) ==
              payload.data);
  // The trailer's offset now points past the block to the payload, e.g. a 1000-byte image gives
  // 1000 + kSignatureBlockSize, while the unpacked size is the archive's as before.
  const std::size_t at = signed_package.size() - kTrailerSize;
  EXPECT_EQ(Get32(signed_package, at + kTrailerOffsetField), image.size() + kSignatureBlockSize);
  EXPECT_EQ(Get32(signed_package, at + kTrailerUnpackedField), archive.size());

  // Each row is a package, a public key file ("" for none), the exit code and a line the report
  // must hold; a wrong key fails a signed package, and a key demands a signature so an unsigned
  // package fails too. The other.pub line stops at "is key " because the other key's id follows.
  const std::string id = KeyIdText(key.id);
  const struct {
    const char* package;
    const char* key;
    int code;
    std::string line;
  } verifies[] = {
      {"signed.exe", "k.pub", 0,
       "  signed by key " + id + ": verified with " + dir_.host("k.pub") + "\n"},
      {"signed.exe", "", 0, "  signed by key " + id + ": no public key given to verify it with\n"},
      {"signed.exe", "other.pub", 1,
       "  signed by key " + id + ": not verified, " + dir_.host("other.pub") + " is key "},
      {"unsigned.exe", "k.pub", 1, "  not signed\n"},
      {"unsigned.exe", "", 0, "  not signed\n"},
  };
  for (const auto& c : verifies) {
    std::string report;
    EXPECT_EQ(RunTefpack(Verify(c.package, c.key), &report), c.code) << report;
    EXPECT_TRUE(Contains(report, c.line)) << report;
  }

  // A signature block that is there but does not fit fails the package
  // whether a key is given or not.
  std::string damaged = signed_package;
  // Setting the format field to 2, unknown to verify, and resealing as the hand-built package was,
  // leaves the block itself as the only thing out of place.
  Put32(&damaged, image.size() + kSignatureFormatField, 2);
  Reseal(&damaged);
  dir_.WriteFile("damaged.exe", damaged);
  for (const char* key_file : {"", "k.pub"}) {
    std::string report;
    EXPECT_EQ(RunTefpack(Verify("damaged.exe", key_file), &report), 1) << report;
    EXPECT_TRUE(Contains(report, "\n  damaged signature: unknown format 2\n")) << report;
  }
}

// minisign -G's keys, with and without a password, sign packages.
TEST_F(TefpackSigningTest, KeysMinisignMakesSignPackages) {
  std::string made;
  // -W makes the first key without a password.
  ASSERT_EQ(
      RunShell("minisign -G -W -p '" + dir_.host("w.pub") + "' -s '" + dir_.host("w.key") + "'",
               &made),
      0)
      << made;
  // minisign reads the password, twice, from its standard input.
  ASSERT_EQ(RunShell("printf 'secret\\nsecret\\n' | minisign -G -p '" + dir_.host("p.pub") +
                         "' -s '" + dir_.host("p.key") + "'",
                     &made),
            0)
      << made;

  std::string said;
  // The unprotected key signs with no password; the protected one needs TEFPACK_KEY_PASSWORD, and
  // its package verifies only with its own public key, exiting 1 with w.pub.
  ASSERT_EQ(RunTefpack(Build("w.exe", "w.key"), &said), 0) << said;
  EXPECT_EQ(RunTefpack(Verify("w.exe", "w.pub"), &said), 0) << said;
  ASSERT_EQ(RunTefpackWithPassword("secret", Build("p.exe", "p.key"), &said), 0) << said;
  EXPECT_EQ(RunTefpack(Verify("p.exe", "p.pub"), &said), 0) << said;
  EXPECT_EQ(RunTefpack(Verify("p.exe", "w.pub"), &said), 1) << said;

  // A wrong password stops the build with exit 1 and a single line naming the key file, and no
  // package is left at the output name.
  EXPECT_EQ(RunTefpackWithPassword("wrong", Build("wrong.exe", "p.key"), &said), 1);
  EXPECT_EQ(said, "tefpack: " + dir_.host("p.key") +
                      ": wrong password (the key's checksum does not match)\n");
  EXPECT_FALSE(fs::exists(dir_.host("wrong.exe")));
}

// tefpack keygen's keys, with and without a password, serve minisign.
TEST_F(TefpackSigningTest, MinisignSignsWithKeysTefpackMakes) {
  std::string said;
  // --no-password writes the key unencrypted; without it keygen takes the password from
  // TEFPACK_KEY_PASSWORD.
  ASSERT_EQ(RunTefpack("keygen --no-password -o '" + dir_.host("plain") + "'", &said), 0) << said;
  ASSERT_EQ(RunTefpackWithPassword("secret", "keygen -o '" + dir_.host("locked") + "'", &said), 0)
      << said;
  // said holds only the second keygen's output, which names the secret key file it wrote.
  EXPECT_TRUE(Contains(said, "locked.key: secret key ")) << said;
  for (const char* name : {"plain.key", "locked.key"}) {
    // Among all permission bits, the secret key files carry only owner read and write, i.e. mode
    // 0600.
    EXPECT_EQ(fs::status(dir_.path() / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << name;
  }
  dir_.WriteFile("file", "signed by minisign");
  // The input text is passed through printf, so the C++ "\\n" becomes a newline; the plain key
  // needs no input.
  const struct {
    const char* name;
    const char* input;  // minisign's standard input: the password, if any
  } keys[] = {{"plain", ""}, {"locked", "secret\\n"}};
  for (const auto& k : keys) {
    const std::string name = k.name;
    const std::string signature = dir_.host("file." + name + ".minisig");
    // minisign signs the file with a secret key tefpack made, then verifies it with tefpack's
    // public key; both must exit 0.
    ASSERT_EQ(RunShell("printf '" + std::string(k.input) + "' | minisign -S -s '" +
                           dir_.host(name + ".key") + "' -m '" + dir_.host("file") + "' -x '" +
                           signature + "'",
                       &said),
              0)
        << name << ": " << said;
    EXPECT_EQ(RunShell("minisign -V -p '" + dir_.host(name + ".pub") + "' -m '" +
                           dir_.host("file") + "' -x '" + signature + "'",
                       &said),
              0)
        << name << ": " << said;
  }
}

// The detached signature beside a signed package is minisign's own:
// minisign verifies tefpack's, tefpack verifies minisign's, and both refuse
// one that does not fit the package or its key.
TEST_F(TefpackSigningTest, TheDetachedSignatureIsMinisigns) {
  std::string said;
  ASSERT_EQ(RunTefpack("keygen --no-password -o '" + dir_.host("k") + "'", &said), 0) << said;
  ASSERT_EQ(
      RunShell("minisign -G -W -p '" + dir_.host("m.pub") + "' -s '" + dir_.host("m.key") + "'",
               &said),
      0)
      << said;
  // A signed build also writes package.minisig beside the package; building again must give the
  // same signature bytes.
  ASSERT_EQ(RunTefpack(Build("k.exe", "k.key"), &said), 0) << said;
  const std::string signature = dir_.ReadFile("k.exe.minisig");
  ASSERT_EQ(RunTefpack(Build("k.exe", "k.key"), &said), 0) << said;
  EXPECT_EQ(dir_.ReadFile("k.exe.minisig"), signature);
  ASSERT_EQ(RunTefpack(Build("m.exe", "m.key"), &said), 0) << said;
  // An unsigned build writes no detached signature.
  ASSERT_EQ(RunTefpack(Build("unsigned.exe"), &said), 0) << said;
  EXPECT_FALSE(fs::exists(dir_.host("unsigned.exe.minisig")));

  // Returns a step that re-signs package with minisign's own key m.key, writing minisign's default
  // package.minisig over what the build wrote; [=, this] copies package and options because the
  // step runs after this lambda returns, and m.key has no password so stdin is empty.
  const auto minisign_sign = [&](const std::string& package, const std::string& options) {
    return [=, this] {
      std::string out;
      ASSERT_EQ(RunShell("minisign -S " + options + " -s '" + dir_.host("m.key") + "' -m '" +
                             dir_.host(package) + "' </dev/null",
                         &out),
                0)
          << out;
    };
  };
  // Rewrites "file:k.exe" as "file:x.exe" (10 characters each) in the trusted comment, which the
  // signature covers, so both tools must reject it.
  const auto comment_changed = [&] {
    std::string text = dir_.ReadFile("k.exe.minisig");
    text.replace(text.find("file:k.exe"), 10, "file:x.exe");
    dir_.WriteFile("k.exe.minisig", text);
  };
  // Rows run in order on shared files: row 3 edits k.exe.minisig and row 4 then replaces it with
  // one made by m.key, which k.pub must refuse while still naming the signer's id. minisign
  // accepts its legacy form (-l) where tefpack refuses it.
  const struct {
    const char* name;
    std::function<void()> prepare;
    const char* package;
    const char* key;
    int minisign;  // minisign -V's exit code
    int tefpack;   // tefpack verify --key's
    const char* said;  // in tefpack's report
  } cases[] = {
      {"tefpack's", [] {}, "k.exe", "k.pub", 0, 0, ".minisig: signed by key "},
      {"minisign's, prehashed", minisign_sign("m.exe", ""), "m.exe", "m.pub", 0, 0,
       ".minisig: signed by key "},
      {"the trusted comment changed", comment_changed, "k.exe", "k.pub", 1, 1,
       ": does NOT verify with "},
      {"another key's, over a package the key given signed", minisign_sign("k.exe", ""), "k.exe",
       "k.pub", 1, 1, ".minisig: signed by key "},
      {"minisign's legacy form", minisign_sign("m.exe", "-l"), "m.exe", "m.pub", 0, 1,
       "a legacy signature (algorithm \"Ed\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // minisign -V given no -x looks for package.minisig, the file each prepare step left.
    c.prepare();
    EXPECT_EQ(RunShell(std::string("minisign -Vm '") + dir_.host(c.package) + "' -p '" +
                           dir_.host(c.key) + "'",
                       &said),
              c.minisign)
        << said;
    EXPECT_EQ(RunTefpack(Verify(c.package, c.key), &said), c.tefpack) << said;
    EXPECT_TRUE(Contains(said, c.said)) << said;
  }
}

// A key pair is made whole or not at all, and never over anything at its
// names.
TEST_F(TefpackSigningTest, KeygenNeverReplacesAnything) {
  // Each case takes one of the pair's names beforehand, with a regular file or a symbolic link
  // pointing at a file that does not exist.
  const struct {
    const char* what;
    const char* taken;  // the name found taken
    bool link;          // a symbolic link to a missing file, else a file
  } cases[] = {
      {"secret key file", "k.key", false},
      {"public key file", "k.pub", false},
      {"link at the secret key's name", "k.key", true},
      {"link at the public key's name", "k.pub", true},
  };
  for (const auto& c : cases) {
    // A fresh TempDir per case, so no file of an earlier case is there.
    const TempDir dir;
    const fs::path taken = dir.path() / c.taken;
    if (c.link) {
      // The link's target is missing; following it would create "missing", which the checks below
      // forbid.
      fs::create_symlink(dir.path() / "missing", taken);
    } else {
      dir.WriteFile(c.taken, "there before");
    }
    std::string said;
    EXPECT_EQ(RunTefpack("keygen --no-password -o '" + dir.host("k") + "'", &said), 1) << c.what;
    // The one line names the taken path with the system's reason.
    EXPECT_EQ(said, "tefpack: " + taken.string() + " (File exists)\n") << c.what;
    // The name not taken must not exist even as a link (symlink_status does not follow links); a
    // taken link must stay a link with its target still absent; a taken file keeps its contents.
    for (const char* name : {"k.key", "k.pub"}) {
      const fs::path path = dir.path() / name;
      if (path != taken) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.what << ": " << name;
      } else if (c.link) {
        EXPECT_TRUE(fs::is_symlink(path)) << c.what;
        EXPECT_FALSE(fs::exists(dir.path() / "missing")) << c.what;
      } else {
        EXPECT_EQ(dir.ReadFile(name), "there before") << c.what;
      }
    }
  }
}

// Without TEFPACK_KEY_PASSWORD the password is typed at the terminal: twice
// for a new key, and refused when the two differ; without a terminal the
// run says where else it may come from.
TEST_F(TefpackSigningTest, APasswordIsTypedAtTheTerminal) {
  // script(1) gives tefpack a terminal and types its standard input there.
  const auto at_terminal = [](const std::string& typed, const std::string& arguments,
                              std::string* said) {
    // script runs tefpack under a pseudo-terminal and types the piped lines there; env -u removes
    // TEFPACK_KEY_PASSWORD so tefpack has to ask, -e passes on tefpack's exit code, and the
    // typescript goes to /dev/null.
    return RunShell("printf '" + typed + "' | env -u TEFPACK_KEY_PASSWORD script -qec \"'" +
                        TEFPACK_PATH + "' " + arguments + "\" /dev/null",
                    said);
  };
  std::string said;
  // Typing the same password twice makes the key, and the output shows the second prompt.
  ASSERT_EQ(at_terminal("typed\\ntyped\\n", "keygen -o '" + dir_.host("typed") + "'", &said), 0)
      << said;
  EXPECT_TRUE(Contains(said, "The same password again: ")) << said;
  // The typed password then unlocks the key through the variable, showing it is the one stored.
  ASSERT_EQ(RunTefpackWithPassword("typed", Build("typed.exe", "typed.key"), &said), 0) << said;
  EXPECT_EQ(RunTefpack(Verify("typed.exe", "typed.pub"), &said), 0) << said;

  // Two different passwords fail with exit 1, naming differ.key, and neither file of the pair is
  // written.
  EXPECT_EQ(at_terminal("one\\nanother\\n", "keygen -o '" + dir_.host("differ") + "'", &said), 1)
      << said;
  EXPECT_TRUE(
      Contains(said, "tefpack: the two passwords for " + dir_.host("differ.key") + " differ"))
      << said;
  EXPECT_FALSE(fs::exists(dir_.host("differ.key")));
  EXPECT_FALSE(fs::exists(dir_.host("differ.pub")));

  // setsid(1) leaves tefpack without a controlling terminal.
  const std::string no_terminal = "env -u TEFPACK_KEY_PASSWORD setsid -w '" TEFPACK_PATH "' ";
  // Both a new key and a signing build need a password; each must fail, say to set
  // TEFPACK_KEY_PASSWORD, and leave nothing behind.
  for (const std::string& arguments :
       {"keygen -o '" + dir_.host("none") + "'", Build("none.exe", "typed.key")}) {
    EXPECT_EQ(RunShell(no_terminal + arguments + " </dev/null", &said), 1) << arguments;
    EXPECT_TRUE(Contains(said, "; set TEFPACK_KEY_PASSWORD\n")) << said;
  }
  EXPECT_FALSE(fs::exists(dir_.host("none.key")));
  EXPECT_FALSE(fs::exists(dir_.host("none.exe")));
}

}  // namespace
}  // namespace tef
