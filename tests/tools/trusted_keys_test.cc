// The trusted keys of a machine: which folders and files are taken, and
// what each refusal names.
#include "package/trusted_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/trusted_keys.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using State = TrustedKeys::State;
using testing::TempDir;

// User id given to vendor.pub by chown in the other-owner case, which only happens when the test
// runs as root.
constexpr uid_t kNobody = 65534;
// Group id the folder is given by chown in the group-writable case, again only under root; without
// root only the mode changes and the refusal is still expected.
constexpr gid_t kUserH = 64011;

// Each test gets a fresh TempDir with two key pairs, "vendor" and "second", and keeps their ids as
// text to compare with what loading reports.
class TrustedKeysTest : public ::testing::Test {
 protected:
  TrustedKeysTest() {
    // Put copies the "<name>.pub" file from the temporary root, so the pairs are made here before
    // any test calls Put.
    vendor_id_ = testing::MakeKeyPair(dir_, "vendor");
    second_id_ = testing::MakeKeyPair(dir_, "second");
  }

  // Host path of etc/keys below the temporary folder; nothing creates it until Put or a test does.
  std::string Folder() const { return dir_.host("etc/keys"); }
  // Creates the folders on the way, then copies a public key under a new name; copy_file with
  // default options throws if that name already exists.
  void Put(const std::string& key, const std::string& as) const {
    fs::create_directories(Folder());
    fs::copy_file(dir_.host(key + ".pub"), Folder() + "/" + as);
  }

  TempDir dir_;
  std::string vendor_id_;
  std::string second_id_;
};

// Only ".pub" names are taken, since notes.txt and old.pub.bak are present yet the count is 2;
// keys come in file-name order, so a-second.pub is first although it was put last.
TEST_F(TrustedKeysTest, TakesThePublicKeysOfATrustedFolderInNameOrder) {
  Put("vendor", "z-vendor.pub");
  Put("second", "a-second.pub");
  dir_.WriteFile("etc/keys/notes.txt", "not a key");
  dir_.WriteFile("etc/keys/old.pub.bak", "not a key either");
  const TrustedKeys trust = LoadTrustedKeysFrom(Folder(), true);
  ASSERT_EQ(trust.state, State::kKeys);
  ASSERT_EQ(trust.keys.size(), 2u);
  EXPECT_EQ(trust.keys[0].name, Folder() + "/a-second.pub");
  EXPECT_EQ(KeyIdText(trust.keys[0].key.id), second_id_);
  EXPECT_EQ(trust.keys[1].name, Folder() + "/z-vendor.pub");
  EXPECT_EQ(KeyIdText(trust.keys[1].key.id), vendor_id_);
}

// With false a missing folder is simply not configured; with true the same folder is kUnreadable,
// naming the folder and ENOENT; once the folder exists but holds no key, even true gives
// kNotConfigured.
TEST_F(TrustedKeysTest, NoKeysIsNoTrustUnlessTheFolderNamedIsMissing) {
  EXPECT_EQ(LoadTrustedKeysFrom(Folder(), false).state, State::kNotConfigured);
  const TrustedKeys named = LoadTrustedKeysFrom(Folder(), true);
  EXPECT_EQ(named.state, State::kUnreadable);
  EXPECT_EQ(named.bad, Folder());
  EXPECT_EQ(named.error, ENOENT);
  fs::create_directories(Folder());
  EXPECT_EQ(LoadTrustedKeysFrom(Folder(), true).state, State::kNotConfigured);
}

// Whatever another user could change makes the trust unusable, never a key
// quietly left out.
TEST_F(TrustedKeysTest, WhatOthersCouldChangeIsRefusedByName) {
  // Changing a file's owner needs root, so the cases that chown take their expectations from this
  // flag.
  const bool root = geteuid() == 0;
  const struct {
    const char* name;
    std::function<void()> make;
    State state;
    // An empty bad means the case does not check which path is named.
    std::string bad;  // below the temporary folder
  } cases[] = {
      {"the folder writable by others", [&] { chmod(Folder().c_str(), 0777); },
       State::kUntrusted, "etc/keys"},
      {"a folder on the way writable by others",
       [&] { chmod(dir_.host("etc").c_str(), 0777); }, State::kUntrusted, "etc"},
      // Another user of its group (root:h 0775) could replace the keys.
      {"the folder writable by its group",
       [&] {
         // A non-root runner cannot chown, so only the 0775 mode applies, and the expectation is
         // the same.
         if (root) chown(Folder().c_str(), 0, kUserH);
         chmod(Folder().c_str(), 0775);
       },
       State::kUntrusted, "etc/keys"},
      {"a key writable by its group", [&] { chmod((Folder() + "/vendor.pub").c_str(), 0664); },
       State::kUntrusted, "etc/keys/vendor.pub"},
      // Anyone may add a key of their own to a sticky folder.
      {"the folder sticky and writable by others", [&] { chmod(Folder().c_str(), 01777); },
       State::kUntrusted, "etc/keys"},
      // As /tmp: nobody may move the folder of ours inside.
      {"a sticky folder on the way", [&] { chmod(dir_.host("etc").c_str(), 01777); },
       State::kKeys, ""},
      {"a key writable by others",
       [&] { chmod((Folder() + "/vendor.pub").c_str(), 0646); }, State::kUntrusted,
       "etc/keys/vendor.pub"},
      {"a key that is a link",
       [&] { fs::create_symlink(dir_.host("second.pub"), Folder() + "/linked.pub"); },
       State::kUntrusted, "etc/keys/linked.pub"},
      {"a key of another user",
       [&] {
         // Without root nothing changes, the key stays the runner's, and loading succeeds with an
         // empty bad.
         if (root) chown((Folder() + "/vendor.pub").c_str(), kNobody, kNobody);
       },
       root ? State::kUntrusted : State::kKeys, root ? "etc/keys/vendor.pub" : ""},
      {"a file that is no key",
       [&] { dir_.WriteFile("etc/keys/broken.pub", "untrusted comment: x\nnot base64\n"); },
       State::kUnreadable, "etc/keys/broken.pub"},
      {"a folder named as a key",
       [&] { fs::create_directories(Folder() + "/folder.pub"); }, State::kUnreadable,
       "etc/keys/folder.pub"},
  };
  // Each case rebuilds etc from scratch with only vendor.pub and 0755 on both folders, so a mode
  // or extra file from one case never reaches the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing first also lets Put's copy_file succeed, since vendor.pub must not already exist.
    fs::remove_all(dir_.host("etc"));
    Put("vendor", "vendor.pub");
    // Set explicitly because the modes of created folders follow the umask.
    chmod(dir_.host("etc").c_str(), 0755);
    chmod(Folder().c_str(), 0755);
    c.make();
    const TrustedKeys trust = LoadTrustedKeysFrom(Folder(), false);
    EXPECT_EQ(trust.state, c.state);
    if (!c.bad.empty()) {
      EXPECT_EQ(trust.bad, dir_.host(c.bad));
    }
    // A refusal keeps no key at all, not even vendor.pub, which was fine in cases such as
    // broken.pub.
    if (c.state != State::kKeys) {
      EXPECT_TRUE(trust.keys.empty());
    }
  }
  // The file that is no key is named in what is said of it.
  fs::remove_all(dir_.host("etc"));
  dir_.WriteFile("etc/keys/broken.pub", "untrusted comment: x\nnot base64\n");
  const TrustedKeys broken = LoadTrustedKeysFrom(Folder(), false);
  // A malformed key is no system error: error stays 0 and the detail starts with the file's path
  // and ": ".
  EXPECT_EQ(broken.error, 0);
  EXPECT_NE(broken.detail.find(Folder() + "/broken.pub: "), std::string::npos) << broken.detail;
}

// The order of the cases shows precedence: the state of the trust is judged before the signature,
// so an empty trust gives kNotConfigured even for a signed package, and an unusable one gives
// kTrustUnusable even for the vendor key; only then come the signature state and the key match.
TEST_F(TrustedKeysTest, JudgesASignatureByItsKey) {
  Put("vendor", "vendor.pub");
  const TrustedKeys trusted = LoadTrustedKeysFrom(Folder(), false);
  ASSERT_EQ(trusted.state, State::kKeys);
  // A default-constructed TrustedKeys is judged as not configured, as the first case shows.
  const TrustedKeys none;
  TrustedKeys unusable;
  unusable.state = State::kUntrusted;

  PackageSignature not_signed;
  PackageSignature damaged;
  damaged.state = SignatureState::kDamaged;
  PackageSignature by_vendor;
  by_vendor.state = SignatureState::kSigned;
  by_vendor.key_id = trusted.keys[0].key.id;
  PackageSignature by_other = by_vendor;
  // Flipping the low bit gives an id that differs from the one loaded key.
  by_other.key_id ^= 1;

  const struct {
    const TrustedKeys& trust;
    const PackageSignature& signature;
    TrustVerdict verdict;
  } cases[] = {
      {none, by_other, TrustVerdict::kNotConfigured},
      {unusable, by_vendor, TrustVerdict::kTrustUnusable},
      {trusted, not_signed, TrustVerdict::kNotSigned},
      {trusted, damaged, TrustVerdict::kNotVerified},
      {trusted, by_other, TrustVerdict::kUntrustedKey},
      {trusted, by_vendor, TrustVerdict::kTrusted},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Set to null first, so the check proves that JudgeSignature points key at the matching entry
    // of trusted.keys for kTrusted and leaves it null for every other verdict.
    const ReportKey* key = nullptr;
    EXPECT_EQ(JudgeSignature(cases[i].trust, cases[i].signature, &key), cases[i].verdict);
    EXPECT_EQ(key, cases[i].verdict == TrustVerdict::kTrusted ? &trusted.keys[0] : nullptr);
  }
}

}  // namespace
}  // namespace tef
