// Packages started through the installed verifier, tefverify: it runs a
// package only when a trusted key signed it, and then the very bytes it
// verified. Every other package — changed anywhere, unsigned, signed by
// another key, or judged by keys that cannot be trusted — is refused with
// code 9 and the package's own words, and not one byte of it runs: its run
// log never appears, the installation stays as it was, and code planted in
// it never leaves its mark.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codec/lzma_alone.h"
#include "package/check_package.h"
#include "package/host_file.h"
#include "package/image_sections.h"
#include "package/package_format.h"
#include "package/package_signature.h"
#include "package/trusted_keys.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/trusted_keys.h"
#include "tests/unattended/package_process.h"
#include "unattended/windows_module.h"

extern char** environ;

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kRefused[] = "Запускать этот пакет нельзя: обновление не выполнено.";
constexpr char kAttackersProgram[] = "someone else's program";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every occurrence of from in bytes replaced by to, of the same length.
void ReplaceAll(std::string* bytes, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::size_t found = 0;
  for (std::size_t at = 0; (at = bytes->find(from, at)) != std::string::npos; at += from.size()) {
    bytes->replace(at, from.size(), to);
    ++found;
  }
  ASSERT_NE(found, 0u) << from;
}

class VerifiedRunTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    fs::create_directories(dir_.host("c/tmp"));
    setenv("TMPDIR", dir_.host("c/tmp").c_str(), 1);
    vendor_id_ = MakeKeyPair(dir_, "vendor");
    other_id_ = MakeKeyPair(dir_, "other");
    MakeInstallation("5-2.9.0", 0);
    initial_ = Installation();
    BuildPackage(TEF5_291_PATH, dir_.host("vendor.key"));
    genuine_ = dir_.ReadFile("package");
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    InstallationFixture::TearDown();
  }

  std::vector<std::string> UpdateArguments() const {
    return {"--unattended", "--accept-licence", "--folder", "C:\\inst", "--log",
            dir_.host("run.log")};
  }
  // The package at "package" as the verifier runs it (through_verifier) or
  // as it runs on its own.
  ProcessResult Run(bool through_verifier, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) const {
    chmod(dir_.host("package").c_str(), 0755);
    if (!through_verifier) return RunProcess(dir_.host("package"), arguments, dir_.host(), environment);
    std::vector<std::string> verifier_arguments = {dir_.host("package")};
    verifier_arguments.insert(verifier_arguments.end(), arguments.begin(), arguments.end());
    return RunProcess(TEFVERIFY_PATH, verifier_arguments, dir_.host(), environment);
  }

  bool AttackersProgramInstalled() const {
    const Tree installation = Installation();
    return std::any_of(installation.begin(), installation.end(),
                       [](const auto& file) { return file.second == kAttackersProgram; });
  }

  std::string vendor_id_;
  std::string other_id_;
  std::string genuine_;  // the package signed by the vendor's key
};

// The release image's bytes.
std::string ReleaseImage() {
  HostFile image(TEF5_291_PATH, HostFile::Mode::kRead);
  std::string bytes(static_cast<std::size_t>(image.Size()), '\0');
  bytes.resize(image.Read(bytes.data(), bytes.size()));
  return bytes;
}

// Where the release image keeps the windows it starts first.
ImageSection WindowsSection() {
  HostFile image(TEF5_291_PATH, HostFile::Mode::kRead);
  for (const ImageSection& section : ImageSections(image)) {
    if (section.name == kWindowsParts[0].section) return section;
  }
  ADD_FAILURE() << "no windows' section";
  return {};
}

// The marker program compressed as the windows are.
std::string PackedMarkerProgram(const TempDir& dir) {
  HostFile module(TEF_MARKER_PROGRAM, HostFile::Mode::kRead);
  {
    HostFile packed(dir.host("marker.lzma"), HostFile::Mode::kReplace);
    EncodeAlone(module, static_cast<std::uint64_t>(module.Size()), packed, nullptr);
    packed.Close();
  }
  return dir.ReadFile("marker.lzma");
}

// The two changes a package cannot catch itself, since they change the
// judge: each is made, and shown to work, on the package run on its own;
// the verifier refuses both before a byte runs.
TEST_F(VerifiedRunTest, ChangesToThePackagesOwnCodeNeverRunThroughTheVerifier) {
  ScopedTrustedKeys trust(dir_.host("trusted"));
  trust.Add(dir_.host("vendor.pub"));
  const std::string marker = dir_.host("marker");
  const ImageSection windows = WindowsSection();
  const std::string does_not_verify =
      "Подпись пакета обновления (ключ " + vendor_id_ + ") не сходится с его содержимым";

  // The image's names of the trusted keys changed, a payload of one's own.
  std::string image = ReleaseImage();
  ReplaceAll(&image, kTrustedKeysFolder, std::string(kTrustedKeysFolder).replace(19, 3, "XYZ"));
  ReplaceAll(&image, kTrustedKeysVariable, std::string(kTrustedKeysVariable).replace(0, 3, "XYZ"));
  dir_.WriteFile("changed-image", image);
  BuildPackage(dir_.host("changed-image"));
  dir_.WriteFile("tree/set1/EXE/tef.exe", kAttackersProgram);
  dir_.WriteFile("tree/set2/EXE/tef.exe", kAttackersProgram);
  ASSERT_EQ(RunTefpack("build '" + dir_.host("tree") + "' --image '" + dir_.host("changed-image") +
                       "' -o '" + dir_.host("package") + "'"),
            0);
  const std::string changed_names = dir_.ReadFile("package");

  // The windows' section replaced by a program of one's own, the checksum
  // computed again; the signature block is the vendor's.
  std::string changed_windows = genuine_;
  const std::string module = PackedMarkerProgram(dir_);
  ASSERT_LE(module.size(), windows.size);
  changed_windows.replace(windows.offset, module.size(), module);
  Reseal(&changed_windows);

  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string reason;
    std::function<bool()> ran;  // whether the changed code left its mark
  } cases[] = {
      {"the image's trusted keys renamed, a payload of one's own", changed_names,
       UpdateArguments(), {}, "Пакет обновления не подписан",
       [&] { return AttackersProgramInstalled(); }},
      {"the windows' section replaced", changed_windows, {},
       {"QT_QPA_PLATFORM=offscreen", "TEF_TEST_MARKER=" + marker}, does_not_verify,
       [&] { return fs::exists(marker); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("package", c.bytes);
    const ProcessResult refused = Run(true, c.arguments, c.environment);
    EXPECT_EQ(refused.exit_code, 9) << refused.err;
    EXPECT_TRUE(Contains(refused.err, c.reason)) << refused.err;
    EXPECT_TRUE(Contains(refused.err, kRefused)) << refused.err;
    EXPECT_FALSE(c.ran());
    EXPECT_FALSE(fs::exists(dir_.host("run.log")));
    EXPECT_EQ(Installation(), initial_);

    // Run on its own, the package judges itself and is fooled.
    Run(false, c.arguments, c.environment);
    EXPECT_TRUE(c.ran());
    fs::remove(marker);
    fs::remove_all(dir_.host("c/inst"));
    MakeInstallation("5-2.9.0", 0);
    fs::remove(dir_.host("run.log"));
  }
}

// Started by the verifier, the package finds its windows in the sealed
// copy it runs from (/proc/self/exe): here a vendor whose windows are the
// marker program, signed, shows that the program starts.
TEST_F(VerifiedRunTest, AVerifiedPackageLoadsItsWindowsFromTheSealedCopy) {
  ScopedTrustedKeys trust(dir_.host("trusted"));
  trust.Add(dir_.host("vendor.pub"));
  const ImageSection windows = WindowsSection();
  std::string image = ReleaseImage();
  const std::string module = PackedMarkerProgram(dir_);
  ASSERT_LE(module.size(), windows.size);
  image.replace(windows.offset, module.size(), module);
  dir_.WriteFile("marker-image", image);
  BuildPackage(dir_.host("marker-image"), dir_.host("vendor.key"));
  const std::string marker = dir_.host("marker");
  const ProcessResult result =
      Run(true, {}, {"QT_QPA_PLATFORM=offscreen", "TEF_TEST_MARKER=" + marker});
  EXPECT_TRUE(fs::exists(marker)) << result.err;
  // The marker never says it started as windows do: the package says that
  // none did, as it would run on its own.
  EXPECT_EQ(result.exit_code, 2) << result.err;
}

// Every refusal of the package's own, now made before it runs: the package
// changed anywhere after signing (its checksum computed again, or not),
// not signed, signed by another key, or judged by trusted keys that cannot
// be used; and, the verifier's own, no trusted keys at all.
TEST_F(VerifiedRunTest, EveryPackageTheTrustedKeysRefuseIsRefusedBeforeItRuns) {
  const std::size_t payload = Get32(genuine_, genuine_.size() - kTrailerSize);
  const std::size_t block = payload - kSignatureBlockSize;
  const std::size_t trailer = genuine_.size() - kTrailerSize;
  const std::size_t windows = WindowsSection().offset;
  const auto flip = [](std::size_t at) {
    return [at](std::string* bytes) { (*bytes)[at] ^= 0x01; };
  };
  const auto vendor_trusted = [&](const ScopedTrustedKeys& trust) {
    trust.Add(dir_.host("vendor.pub"));
  };
  const std::string does_not_verify = "Подпись пакета обновления (ключ " + vendor_id_ + ")";
  const std::string damaged = "Неверна контрольная сумма";
  const std::string not_signed = "Пакет обновления не подписан";
  const struct {
    const char* name;
    std::function<void(std::string*)> change;  // resealed after
    std::function<void(const ScopedTrustedKeys&)> trust;
    std::string reason;
    bool reseal = true;
  } cases[] = {
      {"first byte of the image", flip(0), vendor_trusted, does_not_verify},
      {"last byte of the image", flip(block - 1), vendor_trusted, does_not_verify},
      {"a byte of the windows' section", flip(windows + 100), vendor_trusted, does_not_verify},
      {"first byte of the payload", flip(payload), vendor_trusted, does_not_verify},
      {"last byte of the payload", flip(trailer - 1), vendor_trusted, does_not_verify},
      {"unpacked size, in the trailer alone",
       [&](std::string* bytes) {
         Put32(bytes, trailer + kTrailerUnpackedField,
               Get32(*bytes, trailer + kTrailerUnpackedField) + 1);
       },
       vendor_trusted, damaged},
      {"unpacked size, in the trailer and the stream header alike",
       [&](std::string* bytes) {
         const std::uint32_t size = Get32(*bytes, trailer + kTrailerUnpackedField) - 1;
         Put32(bytes, trailer + kTrailerUnpackedField, size);
         Put32(bytes, payload + kAloneSizeOffset, size);
       },
       vendor_trusted, does_not_verify},
      {"payload offset one byte on",
       [&](std::string* bytes) { Put32(bytes, trailer, Get32(*bytes, trailer) + 1); },
       vendor_trusted, damaged},
      {"a byte of the signature", flip(block + kSignatureField + 17), vendor_trusted,
       does_not_verify},
      {"a byte of the key id", flip(block + kSignatureKeyIdField), vendor_trusted,
       "которому на этом компьютере не доверяют"},
      {"the block's format", flip(block + kSignatureFormatField + 1), vendor_trusted,
       "Подпись пакета обновления повреждена"},
      {"the block's image size", flip(block + kSignatureImageSizeField), vendor_trusted,
       "Подпись пакета обновления повреждена"},
      {"a byte of the block's magic", flip(block + kSignatureMagicField + 3), vendor_trusted,
       not_signed},
      {"the block cut out, the payload offset moved back",
       [&](std::string* bytes) {
         bytes->erase(block, kSignatureBlockSize);
         Put32(bytes, bytes->size() - kTrailerSize, static_cast<std::uint32_t>(block));
       },
       vendor_trusted, not_signed},
      {"a checksum word, not resealed",
       [](std::string* bytes) { bytes->back() ^= 0x01; }, vendor_trusted, damaged, false},
      {"signed by a key not trusted", nullptr,
       [&](const ScopedTrustedKeys& trust) { trust.Add(dir_.host("other.pub")); },
       "подписан ключом " + vendor_id_ + ", которому на этом компьютере не доверяют"},
      {"the trusted keys' folder writable by others", nullptr,
       [&](const ScopedTrustedKeys& trust) {
         vendor_trusted(trust);
         chmod(trust.folder().c_str(), 0777);
       },
       "могут изменить другие пользователи"},
      {"a trusted key writable by others", nullptr,
       [&](const ScopedTrustedKeys& trust) {
         vendor_trusted(trust);
         chmod((trust.folder() + "/vendor.pub").c_str(), 0666);
       },
       "/vendor.pub могут изменить другие пользователи"},
      {"a damaged key among the trusted", nullptr,
       [&](const ScopedTrustedKeys& trust) {
         vendor_trusted(trust);
         dir_.WriteFile("trusted/broken.pub", "untrusted comment: none\nAAAA\n");
       },
       "/broken.pub (это не открытый ключ в формате minisign)"},
      {"the trusted keys' folder missing", nullptr,
       [](const ScopedTrustedKeys& trust) { fs::remove(trust.folder()); },
       "Доверенные ключи этого компьютера прочитать нельзя"},
      {"no trusted key at all", nullptr, [](const ScopedTrustedKeys&) {},
       "На этом компьютере нет доверенных ключей"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.host("trusted"));
    const ScopedTrustedKeys trust(dir_.host("trusted"));
    c.trust(trust);
    std::string bytes = genuine_;
    if (c.change) {
      c.change(&bytes);
      if (c.reseal) Reseal(&bytes);
    }
    dir_.WriteFile("package", bytes);
    const ProcessResult result = Run(true, UpdateArguments());
    EXPECT_EQ(result.exit_code, 9) << result.err;
    EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
    EXPECT_FALSE(fs::exists(dir_.host("run.log")));
    EXPECT_EQ(Installation(), initial_);
    EXPECT_FALSE(ScratchExists());
  }
}

// The verifier reads the package once: the package's file replaced after
// the check, before the first instruction of the package runs, changes
// nothing, since the package reads itself from the sealed copy it was
// started from.
TEST_F(VerifiedRunTest, RunsTheBytesItVerifiedWhateverBecomesOfTheFile) {
  ScopedTrustedKeys trust(dir_.host("trusted"));
  trust.Add(dir_.host("vendor.pub"));
  // What replaces it: a package of the same image with another program in
  // its payload, signed by nobody.
  dir_.WriteFile("tree/set1/EXE/tef.exe", kAttackersProgram);
  dir_.WriteFile("tree/set2/EXE/tef.exe", kAttackersProgram);
  ASSERT_EQ(RunTefpack("build '" + dir_.host("tree") + "' --image '" TEF5_291_PATH "' -o '" +
                       dir_.host("replacement") + "'"),
            0);
  const std::string replacement = dir_.ReadFile("replacement");
  dir_.WriteFile("package", genuine_);
  chmod(dir_.host("package").c_str(), 0755);

  std::vector<std::string> args = {TEFVERIFY_PATH, dir_.host("package")};
  for (const std::string& argument : UpdateArguments()) args.push_back(argument);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string err_file = dir_.host("verifier.err");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Stopped by the tracer at each program it becomes.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  // The first stop: the verifier has started; the second: it has become
  // the package, whose bytes the replaced file no longer holds.
  int status = 0;
  int programs = 0;
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    const int passed = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    if (passed == 0 && ++programs == 2) {
      const int exe = open(("/proc/" + std::to_string(pid) + "/exe").c_str(), O_RDONLY);
      EXPECT_GE(exe, 0);
      EXPECT_EQ(fcntl(exe, F_GET_SEALS) & (F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL),
                F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
      close(exe);
      dir_.WriteFile("package", replacement);
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      continue;
    }
    ptrace(PTRACE_CONT, pid, nullptr, passed);
  }
  if (programs == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 126) {
    GTEST_SKIP() << "this system lets no process be traced (ptrace): not tested";
  }
  EXPECT_EQ(programs, 2);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << dir_.ReadFile("verifier.err");
  EXPECT_EQ(dir_.ReadFile("package"), replacement);
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
  EXPECT_FALSE(AttackersProgramInstalled());
  ExpectInOrder(dir_.ReadFile("run.log"),
                {"  подпись пакета: ключ " + vendor_id_ + "; подпись верна, ключ доверенный\n",
                 "  итог: обновление выполнено (код 0)"});
}

}  // namespace
}  // namespace tef::testing
