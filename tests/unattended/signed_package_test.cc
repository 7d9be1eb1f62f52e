// Signed packages on a machine that trusts keys: the package as a process,
// run without windows. A package the trusted keys admit updates as any
// package does; every other is refused with code 9 before anything is
// touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "package/host_file.h"
#include "package/image_sections.h"
#include "package/package_signature.h"
#include "platform/byte_order.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/trusted_keys.h"
#include "tests/unattended/package_process.h"
#include "unattended/windows_module.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kRefused[] = "Запускать этот пакет нельзя: обновление не выполнено.";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Where a signed package keeps what its trailer and block say.
struct Layout {
  explicit Layout(const std::string& bytes)
      : payload_offset(Get32(bytes, bytes.size() - 16)),
        block(payload_offset - kSignatureBlockSize) {}
  std::uint32_t payload_offset;
  std::uint32_t block;
};

class SignedPackageRunTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    fs::create_directories(dir_.host("c/tmp"));
    setenv("TMPDIR", dir_.host("c/tmp").c_str(), 1);
    vendor_id_ = MakeKeyPair(dir_, "vendor");
    other_id_ = MakeKeyPair(dir_, "other");
    MakeInstallation("5-2.9.0", 0);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    InstallationFixture::TearDown();
  }

  // The package over the release image, signed with the named key ("" for
  // none).
  void MakePackage(const std::string& key) {
    package_ = BuildPackage(TEF5_291_PATH, key.empty() ? "" : dir_.host(key + ".key"));
    chmod(package_.c_str(), 0755);
  }
  ProcessResult Run(const std::vector<std::string>& arguments) const {
    return RunProcess(package_, arguments, dir_.host());
  }
  ProcessResult Update() const {
    return Run({"--unattended", "--accept-licence", "--folder", "C:\\inst", "--log",
                dir_.host("run.log")});
  }
  // A refused run: code 9, the reason and the refusal on standard error,
  // the installation as it was and no scratch folder.
  void ExpectRefused(const ProcessResult& result, const std::string& reason) const {
    EXPECT_EQ(result.exit_code, 9) << result.err;
    EXPECT_TRUE(Contains(result.err, reason)) << result.err;
    EXPECT_TRUE(Contains(result.err, kRefused)) << result.err;
    EXPECT_EQ(Installation(), initial_);
    EXPECT_FALSE(ScratchExists());
  }

  std::string vendor_id_;
  std::string other_id_;
  std::string package_;
};

TEST_F(SignedPackageRunTest, APackageSignedByATrustedKeyUpdatesAsAnyPackageDoes) {
  ScopedTrustedKeys trust(dir_.host("trusted"));
  trust.Add(dir_.host("vendor.pub"));
  MakePackage("vendor");

  const ProcessResult verified = Run({"--verify"});
  EXPECT_EQ(verified.exit_code, 0) << verified.out;
  EXPECT_TRUE(Contains(verified.out, "signed by key " + vendor_id_ + ": verified with " +
                                         trust.folder() + "/vendor.pub\n"))
      << verified.out;
  EXPECT_TRUE(Contains(verified.out, "  trusted keys in " + trust.folder() + ": key " +
                                         vendor_id_ + " is trusted here\n"))
      << verified.out;

  const ProcessResult result = Update();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
  EXPECT_FALSE(ScratchExists());
  ExpectInOrder(dir_.ReadFile("run.log"),
                {"  подпись пакета: ключ " + vendor_id_ + "; подпись верна, ключ доверенный\n",
                 "  пакет проверен: ", "  итог: обновление выполнено (код 0)"});
}

// Changes made after signing, the checksum computed again so that the
// package's self-check passes: only the signature can tell.
TEST_F(SignedPackageRunTest, AnyChangeAfterSigningIsRefusedWithCodeNine) {
  ScopedTrustedKeys trust(dir_.host("trusted"));
  trust.Add(dir_.host("vendor.pub"));
  std::uint64_t windows_section = 0;
  {
    HostFile image(TEF5_291_PATH, HostFile::Mode::kRead);
    for (const ImageSection& section : ImageSections(image)) {
      if (section.name == kWindowsParts[0].section) windows_section = section.offset;
    }
  }
  ASSERT_NE(windows_section, 0u);
  const std::string does_not_verify = "Подпись пакета обновления (ключ " + vendor_id_ + ")";
  const struct {
    const char* name;
    std::function<void(std::string*)> change;
    std::string reason;
  } cases[] = {
      // In the windows' section, which a run without windows never reads:
      // the program starts as it would have.
      {"a byte of the image",
       [&](std::string* bytes) { (*bytes)[windows_section + 100] ^= 0x01; }, does_not_verify},
      {"a byte of the payload",
       [](std::string* bytes) { (*bytes)[Layout(*bytes).payload_offset + 40] ^= 0x55; },
       does_not_verify},
      // The size the trailer and the payload's header state, changed alike
      // so that the trailer still fits.
      {"the unpacked size",
       [](std::string* bytes) {
         const Layout layout(*bytes);
         const std::uint32_t size = Get32(*bytes, bytes->size() - 12) + 1;
         Put32(bytes, bytes->size() - 12, size);
         Put32(bytes, layout.payload_offset + 5, size);
       },
       does_not_verify},
      // The block cut out and the trailer's payload offset moved back: a
      // package whose layout fits, and no signature in it.
      {"the payload offset, the block removed",
       [](std::string* bytes) {
         const Layout layout(*bytes);
         bytes->erase(layout.block, kSignatureBlockSize);
         Put32(bytes, bytes->size() - 16, layout.block);
       },
       "Пакет обновления не подписан"},
      {"a byte of the signature",
       [](std::string* bytes) { (*bytes)[Layout(*bytes).block + kSignatureField + 7] ^= 0x80; },
       does_not_verify},
      {"a byte of the key id",
       [](std::string* bytes) { (*bytes)[Layout(*bytes).block + kSignatureKeyIdField] ^= 0x01; },
       "которому на этом компьютере не доверяют"},
      {"the block's format",
       [](std::string* bytes) { (*bytes)[Layout(*bytes).block + kSignatureFormatField] ^= 0x02; },
       "Подпись пакета обновления повреждена"},
  };
  MakePackage("vendor");
  const std::string signed_package = dir_.ReadFile("package");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = signed_package;
    c.change(&bytes);
    Reseal(&bytes);
    dir_.WriteFile("package", bytes);
    ExpectRefused(Update(), c.reason);
    const ProcessResult verified = Run({"--verify"});
    EXPECT_EQ(verified.exit_code, 1) << verified.out;
    // The first line's verdict: the sum checks, the keys refuse.
    EXPECT_TRUE(Contains(verified.out, ": checksum good, refused by the trusted keys here\n"))
        << verified.out;
    EXPECT_TRUE(Contains(verified.out, "refused here")) << verified.out;
  }
}

TEST_F(SignedPackageRunTest, TrustDecidesWhichPackagesRun) {
  const struct {
    const char* name;
    const char* signed_by;  // "" for an unsigned package
    // Prepares the trusted keys' folder; null for no TEF_TRUSTED_KEYS.
    std::function<void(const ScopedTrustedKeys&)> trust;
    int exit_code;
    std::string reason;  // on standard error, for a refusal
  } cases[] = {
      {"unsigned, a key trusted", "",
       [&](const ScopedTrustedKeys& trust) { trust.Add(dir_.host("vendor.pub")); }, 9,
       "Пакет обновления не подписан"},
      {"signed by a key not trusted", "other",
       [&](const ScopedTrustedKeys& trust) { trust.Add(dir_.host("vendor.pub")); }, 9,
       "подписан ключом " + other_id_ + ", которому на этом компьютере не доверяют"},
      {"the folder writable by others", "vendor",
       [&](const ScopedTrustedKeys& trust) {
         trust.Add(dir_.host("vendor.pub"));
         chmod(trust.folder().c_str(), 0777);
       },
       9, "могут изменить другие пользователи"},
      {"a trusted key writable by others", "vendor",
       [&](const ScopedTrustedKeys& trust) {
         trust.Add(dir_.host("vendor.pub"));
         chmod((trust.folder() + "/vendor.pub").c_str(), 0666);
       },
       9, "/vendor.pub могут изменить другие пользователи"},
      {"a damaged key among the trusted", "vendor",
       [&](const ScopedTrustedKeys& trust) {
         trust.Add(dir_.host("vendor.pub"));
         dir_.WriteFile("trusted/broken.pub", "untrusted comment: none\nAAAA\n");
       },
       9, "/broken.pub (это не открытый ключ в формате minisign)"},
      {"no key in the folder: as without trust", "",
       [](const ScopedTrustedKeys&) {}, 0, ""},
      {"signed, no key in the folder", "other", [](const ScopedTrustedKeys&) {}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.host("c/inst"));
    fs::remove_all(dir_.host("trusted"));
    MakeInstallation("5-2.9.0", 0);
    initial_ = Installation();
    MakePackage(c.signed_by);
    const ScopedTrustedKeys trust(dir_.host("trusted"));
    c.trust(trust);
    const ProcessResult result = Update();
    if (c.exit_code == 9) {
      ExpectRefused(result, c.reason);
      EXPECT_EQ(Run({"--verify"}).exit_code, 1);
    } else {
      EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
      EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
    }
  }
}

// A trusted-keys folder that TEF_TRUSTED_KEYS names must be there: a name
// mistyped would otherwise leave every package unchecked.
TEST_F(SignedPackageRunTest, ATrustedKeysFolderNamedButMissingRefusesEveryPackage) {
  MakePackage("vendor");
  const ScopedTrustedKeys trust(dir_.host("trusted"));
  fs::remove(dir_.host("trusted"));
  const ProcessResult result = Update();
  ExpectRefused(result, "Доверенные ключи этого компьютера прочитать нельзя: " + trust.folder());
  ExpectInOrder(dir_.ReadFile("run.log"),
                {"  подпись пакета: ключ " + vendor_id_ +
                     "; доверенные ключи непригодны, пакет отклонён\n",
                 "  итог: обновление не выполнено (код 9)"});
}

}  // namespace
}  // namespace tef::testing
