// The plain start on a machine whose DISPLAY names an X server that is not
// there (a stale variable after ssh -X, a desktop that has gone): the
// package must say so in its own words and end, not let the window library
// print its English and abort.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/support/installation_fixture.h"
#include "tests/support/scoped_drives.h"
#include "tests/unattended/package_process.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// Every name below folder, folders included.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().string());
  }
  return names;
}

class UnreachableDisplayTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    // Two fixed drives: the package would unpack on either.
    fs::create_directories(dir_.host("d"));
    two_drives_.emplace("C=fixed:" + dir_.host("c") + ";D=fixed:" + dir_.host("d"));
    MakeInstallation("5-2.9.0", 0);
    package_ = BuildPackage(TEF5_291_PATH);
    chmod(package_.c_str(), 0755);
    fs::create_directories(out_.host("work"));
  }
  void TearDown() override {
    two_drives_.reset();
    InstallationFixture::TearDown();
  }

  std::optional<ScopedDrives> two_drives_;
  std::string package_;
  TempDir out_;  // the process's output files, off the drives
};

TEST_F(UnreachableDisplayTest, PlainStartSaysSoInOneLineAndUnpacksNothing) {
  const std::string display = UnservedDisplay();
  const std::set<std::string> drive_c = Entries(dir_.host("c"));
  const std::set<std::string> drive_d = Entries(dir_.host("d"));

  const ProcessResult result = RunProcess(package_, {}, out_.host("work"), {"DISPLAY=" + display});

  // Ended by itself, not by an abort in the window library.
  EXPECT_EQ(result.signal, 0) << result.err;
  EXPECT_EQ(result.exit_code, 2) << result.err;
  EXPECT_TRUE(result.err.starts_with("tef5_291.exe: дисплей " + display + " недоступен"))
      << result.err;
  EXPECT_TRUE(result.err.ends_with("\n") &&
              std::count(result.err.begin(), result.err.end(), '\n') == 1)
      << "one line expected:\n"
      << result.err;
  EXPECT_NE(result.err.find("--unattended"), std::string::npos) << result.err;
  for (const char* library_text : {"qt.qpa", "platform plugin", "could not connect", "Aborted"}) {
    EXPECT_EQ(result.err.find(library_text), std::string::npos) << result.err;
  }
  EXPECT_EQ(result.out, "");
  // Nothing unpacked, nothing left anywhere on the drives.
  EXPECT_EQ(Entries(dir_.host("c")), drive_c);
  EXPECT_EQ(Entries(dir_.host("d")), drive_d);
  EXPECT_EQ(Installation(), initial_);
}

}  // namespace
}  // namespace tef::testing
