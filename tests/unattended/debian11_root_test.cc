// The package on Debian 11 (glibc 2.31, Qt 5.15.2): inside the root that
// scripts/debian11-root makes, entered with chroot from a mount namespace
// of its own, with the fixture's folder bound in and /proc. The modes
// without windows run there in full, and the plain start opens the licence
// window with that system's Qt 5.15, under Xvfb.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class Debian11RootTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "chroot and a mount namespace need root";
#ifdef TEF_SANITIZED
    GTEST_SKIP() << "a build for the sanitizers links their shared runtimes";
#endif
    if (std::string(TEF_DEBIAN11_ROOT).empty() || !fs::exists(TEF_DEBIAN11_ROOT "/usr/bin/Xvfb")) {
      GTEST_SKIP() << "no Debian 11 root given (scripts/debian11-root makes it; ./test gives it)";
    }
    MakeInstallation("5-2.9.0", 0);
    const std::string built = BuildPackage(TEF5_291_PATH);
    fs::remove_all(dir_.host("tree"));
    fs::rename(built, dir_.host("tef5_291.exe"));
    chmod(dir_.host("tef5_291.exe").c_str(), 0755);
    // Where the fixture's folder shows inside the root: a folder of this
    // test's own in the root's /tmp, removed when the test ends.
    std::string where = std::string(TEF_DEBIAN11_ROOT) + "/tmp/tef-test-XXXXXX";
    ASSERT_NE(mkdtemp(where.data()), nullptr);
    inside_ = where.substr(std::string(TEF_DEBIAN11_ROOT).size());
  }
  void TearDown() override {
    if (!inside_.empty()) fs::remove(std::string(TEF_DEBIAN11_ROOT) + inside_);
    InstallationFixture::TearDown();
  }

  // Runs the shell command inside the root; stdout and stderr in *output.
  int InRoot(const std::string& command, std::string* output) const {
    const std::string root = TEF_DEBIAN11_ROOT;
    const std::string enter =
        "mount --make-rprivate / && mount --bind " + Quoted(dir_.host()) + " " +
        Quoted(root + inside_) + " && mount -t proc proc " + Quoted(root + "/proc") +
        " && exec chroot " + Quoted(root) + " /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp " +
        "TEF_DRIVES=C=fixed:" + inside_ + "/c sh -c " + Quoted(command);
    return RunShell("unshare -m sh -c " + Quoted(enter), output);
  }

  std::string Package() const { return inside_ + "/tef5_291.exe"; }

  std::string inside_;
};

TEST_F(Debian11RootTest, HelpVerifyAndTheUpdateRunThere) {
  std::string help;
  EXPECT_EQ(InRoot(Package() + " --help", &help), 0) << help;
  EXPECT_NE(help.find("--unattended"), std::string::npos) << help;

  std::string tefpack_verify;
  ASSERT_EQ(RunTefpack("verify " + Quoted(dir_.host("tef5_291.exe")), &tefpack_verify), 0)
      << tefpack_verify;
  std::string verify;
  EXPECT_EQ(InRoot(Package() + " --verify", &verify), 0) << verify;
  // The report names the package by its path inside the root.
  EXPECT_EQ(verify, Package() + tefpack_verify.substr(dir_.host("tef5_291.exe").size()));

  std::string update;
  EXPECT_EQ(InRoot(Package() + " --unattended --accept-licence --folder 'C:\\inst'", &update), 0)
      << update;
  EXPECT_EQ(update, "Обновление успешно выполнено\n");
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
  EXPECT_FALSE(ScratchExists());
}

TEST_F(Debian11RootTest, TheLicenceWindowOpensWithQt5UnderXvfb) {
  // Xvfb picks a free display and tells it; the package starts on it, and
  // the test waits for the licence window, then asks which Qt the windows'
  // process loaded, and ends it.
  const std::string work = inside_;
  const std::string script =
      "Xvfb -displayfd 3 -nolisten tcp 3>" + work + "/display 2>/dev/null & x=$!\n"
      "for i in $(seq 100); do [ -s " + work + "/display ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat " + work + "/display)\n"
      "LANG=C.UTF-8 " + Package() + " >" + work + "/windows.out 2>&1 & p=$!\n"
      "shown=no\n"
      "for i in $(seq 150); do\n"
      "  if LANG=C.UTF-8 xwininfo -root -tree | grep -q '\"Лицензионый договор\"'; then\n"
      "    shown=yes; break\n"
      "  fi\n"
      "  sleep 0.2\n"
      "done\n"
      "echo \"licence window: $shown\"\n"
      "for child in $(cat /proc/$p/task/*/children); do\n"
      "  grep -o 'libQt[56]Widgets.so.[56]' /proc/$child/maps | sort -u\n"
      "done\n"
      "{ kill $p; wait $p; kill $x; wait $x; } 2>/dev/null\n"
      "exit 0\n";
  std::string output;
  ASSERT_EQ(InRoot(script, &output), 0) << output;
  EXPECT_EQ(output, "licence window: yes\nlibQt5Widgets.so.5\n")
      << dir_.ReadFile("windows.out");
  EXPECT_EQ(Installation(), initial_);
}

}  // namespace
}  // namespace tef::testing
