// The role tef5_update through site.yml, as an administrator runs it on a
// fleet: four hosts of this machine, each with its own drives below the
// test's folder, and the real release package made and signed by tefpack,
// verified on the controller with the vendor's public key.
//   ws-to-update     an installation of edition 2.9.0            -> changed
//   ws-up-to-date    updated before by this package, left there  -> ok
//   ws-empty         no installation                             -> failed
//   ws-untrusting    2.9.0, trusting a key that signed nothing   -> failed
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/deploy/ansible_playbook.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/trusted_keys.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

// Where the role puts the package, below a host's drive C:.
constexpr char kDestFolder[] = "var/lib/tef5-update";
constexpr char kDest[] = "var/lib/tef5-update/tef5_291.exe";

struct Host {
  const char* name;
  const char* drive;  // the host's drive C:, below the test's folder
};
constexpr Host kToUpdate{"ws-to-update", "c"};  // the fixture's own installation
constexpr Host kUpToDate{"ws-up-to-date", "c2"};
constexpr Host kEmpty{"ws-empty", "c3"};
constexpr Host kUntrusting{"ws-untrusting", "c4"};
constexpr Host kHosts[] = {kToUpdate, kUpToDate, kEmpty, kUntrusting};

// What the package says of a host without the folder the role names, as
// the role's JSON output escapes it.
constexpr char kNoInstallation[] =
    "no-installation (exit code 3): Папка C:\\\\inst не существует.";
constexpr char kRefused[] = "refused-signature (exit code 9): ";

enum class Outcome { kChanged, kOk, kFailed };

// What a host's recap and the role's last word for it should be.
struct Expected {
  const Host& host;
  Outcome outcome;
  std::string said;  // the start of the role's message
};

// The role's last word on a host, as the default callback writes it.
std::string LastWord(const Expected& expected) {
  const std::string host = expected.host.name;
  if (expected.outcome == Outcome::kFailed) {
    return "fatal: [" + host + "]: FAILED! => {\"changed\": false, \"msg\": \"" + expected.said;
  }
  return "ok: [" + host + "] => {\n    \"msg\": \"" + expected.said;
}

// Names below a folder, each with what it is and its mode and, for a file,
// when it was last written and a digest of its bytes. A folder's time is
// left out: in check mode the package's temporary copy comes and goes
// beside tef5_dest.
using Snapshot = std::map<std::string, std::string>;

class Tef5UpdateRoleTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    if (!AnsiblePlaybookInstalled()) {
      GTEST_SKIP() << "ansible-playbook is not installed (Debian package ansible-core, which "
                      "scripts/setup installs): the role tef5_update is not tested";
    }
    MakeKeyPair(dir_, "vendor");
    package_ = BuildPackage(TEF5_291_PATH, dir_.host("vendor.key"));
    MakeInstallation("5-2.9.0", 0);
    for (const Host& host : kHosts) fs::create_directories(dir_.host(host.drive));
    fs::create_directories(dir_.host("c/var/log"));
    fs::copy(dir_.host("c/inst"), dir_.host("c4/inst"), fs::copy_options::recursive);
    MakeUpToDate();
    MakeKeyPair(dir_, "other");
    const std::string trusted = dir_.host("c4/etc/tef5/trusted-keys");
    fs::create_directories(trusted);
    ::chmod(trusted.c_str(), 0755);
    fs::copy_file(dir_.host("other.pub"), trusted + "/other.pub");
    WriteInventory();
  }

  // ws-up-to-date: the installation as an earlier run of the package, from
  // where the role puts it, left it.
  void MakeUpToDate() {
    fs::copy(dir_.host("c/inst"), dir_.host("c2/inst"), fs::copy_options::recursive);
    fs::create_directories(dir_.host("c2/") + kDestFolder);
    ::chmod((dir_.host("c2/") + kDestFolder).c_str(), 0700);
    const std::string dest = dir_.host("c2/") + kDest;
    fs::copy_file(package_, dest);
    ::chmod(dest.c_str(), 0700);
    std::string output;
    ASSERT_EQ(RunShell("env TEF_DRIVES=" + ShellQuoted("C=fixed:" + dir_.host("c2")) + " " +
                           ShellQuoted(dest) + " --unattended --accept-licence --folder 'C:\\inst'",
                       &output),
              0)
        << output;
  }

  // YAML single-quoted scalars keep backslashes; a quote is doubled.
  static std::string Yaml(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
  }

  // Each host with its own drive table and place for the package; between
  // them every variable of the role is set, and the folder is given both
  // as a drive path and as a host path. changed[host][variable] replaces
  // or adds a host's variable.
  void WriteInventory(
      const std::map<std::string, std::map<std::string, std::string>>& changed = {}) const {
    std::string inventory =
        "tef5_workstations:\n"
        "  vars:\n"
        "    ansible_connection: local\n"
        "    ansible_python_interpreter: '{{ ansible_playbook_python }}'\n"
        "    tef5_package: " +
        Yaml(package_) +
        "\n"
        "    tef5_trusted_public_keys: [" +
        Yaml(dir_.host("vendor.pub")) +
        "]\n"
        "    tef5_results_dir: " +
        Yaml(dir_.host("results")) +
        "\n"
        "  hosts:\n";
    for (const Host& host : kHosts) {
      const std::string drive = dir_.host(host.drive);
      std::map<std::string, std::string> vars = {
          {"tef5_drives", "C=fixed:" + drive},
          {"tef5_dest", drive + "/" + kDest},
          {"tef5_folder", "C:\\inst"},
      };
      if (host.name == kToUpdate.name) vars["tef5_log"] = drive + "/var/log/tef5-update.log";
      if (host.name == kUpToDate.name) vars["tef5_folder"] = drive + "/inst";
      if (host.name == kUntrusting.name) {
        vars["tef5_trusted_keys"] = drive + "/etc/tef5/trusted-keys";
      }
      if (const auto found = changed.find(host.name); found != changed.end()) {
        for (const auto& [name, value] : found->second) vars[name] = value;
      }
      inventory += std::string("    ") + host.name + ":\n";
      for (const auto& [name, value] : vars) {
        inventory += "      " + name + ": " + Yaml(value) + "\n";
      }
    }
    dir_.WriteFile("inventory.yml", inventory);
  }

  PlaybookRun Playbook(const std::string& options = "") const {
    std::string arguments = "-i inventory.yml ";
    arguments += options;
    arguments += " " + ShellQuoted(TEF_ANSIBLE_DIR "/site.yml");
    return RunPlaybook(dir_, arguments);
  }

  // Fails unless every host ended as expected: the recap (changed counts
  // any task, failed the host; a failed host's copy of the package may
  // have changed it) and the role's last word. The playbook's output is
  // shown once when anything fails.
  void ExpectOutcomes(const PlaybookRun& run, const std::vector<Expected>& hosts) {
    const bool failed_before = HasFailure();
    EXPECT_EQ(run.exit_code, 2) << "some hosts fail";
    for (const Expected& expected : hosts) {
      SCOPED_TRACE(expected.host.name);
      if (expected.outcome != Outcome::kFailed) {
        const int changed = run.Count(expected.host.name, "changed");
        EXPECT_EQ(changed > 0, expected.outcome == Outcome::kChanged) << changed;
      }
      EXPECT_EQ(run.Count(expected.host.name, "failed"), expected.outcome == Outcome::kFailed);
      EXPECT_NE(run.output.find(LastWord(expected)), std::string::npos) << LastWord(expected);
    }
    if (HasFailure() && !failed_before) std::cout << run.output;
  }

  Snapshot Below(const std::string& relative) const {
    Snapshot names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.host(relative))) {
      const std::string name = fs::relative(entry.path(), dir_.path()).string();
      struct stat st {};
      ::lstat(entry.path().c_str(), &st);
      std::string what = "mode " + std::to_string(st.st_mode);
      if (S_ISREG(st.st_mode)) {
        what += " written " + std::to_string(st.st_mtim.tv_sec) + "." +
                std::to_string(st.st_mtim.tv_nsec) + " bytes " +
                std::to_string(std::hash<std::string>()(dir_.ReadFile(name)));
      } else if (S_ISLNK(st.st_mode)) {
        what += " to " + fs::read_symlink(entry.path()).string();
      }
      names[name] = what;
    }
    return names;
  }

  Snapshot Hosts() const {
    Snapshot names;
    for (const Host& host : kHosts) names.merge(Below(host.drive));
    return names;
  }

  std::string package_;
};

TEST_F(Tef5UpdateRoleTest, UpdatesWhatIsDueOnceAndFailsWithThePackagesWords) {
  const Snapshot untrusting = Below("c4/inst");
  const PlaybookRun first = Playbook();
  ExpectOutcomes(first, {{kToUpdate, Outcome::kChanged, "updated: "},
                         {kUpToDate, Outcome::kOk, "already-updated: "},
                         {kEmpty, Outcome::kFailed, kNoInstallation},
                         {kUntrusting, Outcome::kFailed, kRefused}});
  // The change is the update's own, not only the package's copy.
  EXPECT_NE(first.Task("Run the package tef5_291.exe --unattended").find("changed: [ws-to-update]"),
            std::string::npos);
  // Each host's result kept on the controller, and the fleet summed up.
  const std::string summary = first.Task("Sum up the hosts");
  for (const char* line : {"updated (1): ws-to-update", "already updated (1): ws-up-to-date",
                           "failed (2): ws-empty, ws-untrusting", "  ws-empty: no-installation"}) {
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
  }
  EXPECT_NE(dir_.ReadFile("results/ws-to-update.json").find("\"result\": \"updated\""),
            std::string::npos);
  EXPECT_NE(dir_.ReadFile("results/ws-untrusting.json").find("\"exit_code\": 9"),
            std::string::npos);
  // The package is not left on the hosts, and its folder is root's alone.
  for (const Host& host : kHosts) {
    EXPECT_FALSE(fs::exists(dir_.host(host.drive) + "/" + kDest)) << host.name;
    struct stat folder {};
    ASSERT_EQ(::stat((dir_.host(host.drive) + "/" + kDestFolder).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u) << host.name;
    EXPECT_EQ(folder.st_uid, 0u) << host.name;
  }
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
  EXPECT_FALSE(ScratchExists());
  EXPECT_NE(dir_.ReadFile("c/var/log/tef5-update.log").find("(код 0)"), std::string::npos);
  EXPECT_EQ(Below("c4/inst"), untrusting);

  // Nothing is due any more: no host changes, and nothing is written.
  const Snapshot before = Hosts();
  const PlaybookRun second = Playbook();
  ExpectOutcomes(second, {{kToUpdate, Outcome::kOk, "already-updated: "},
                          {kUpToDate, Outcome::kOk, "already-updated: "},
                          {kEmpty, Outcome::kFailed, kNoInstallation},
                          {kUntrusting, Outcome::kFailed, kRefused}});
  for (const Host& host : kHosts) EXPECT_EQ(second.Count(host.name, "changed"), 0) << host.name;
  EXPECT_EQ(Hosts(), before);
}

// --check: the package's own check runs on every host, with the package
// as it would be copied, and nothing on any host changes.
TEST_F(Tef5UpdateRoleTest, CheckModeSaysWhatWouldHappenAndWritesNothing) {
  const Snapshot before = Hosts();
  const PlaybookRun checked = Playbook("--check");
  ExpectOutcomes(checked, {{kToUpdate, Outcome::kChanged, "would-update: "},
                           {kUpToDate, Outcome::kOk, "already-updated: "},
                           {kEmpty, Outcome::kFailed, kNoInstallation},
                           {kUntrusting, Outcome::kFailed, kRefused}});
  EXPECT_NE(checked.Task("Run the package tef5_291.exe --check").find("changed: [ws-to-update]"),
            std::string::npos);
  EXPECT_EQ(checked.Task("Run the package tef5_291.exe --unattended"), "");
  EXPECT_EQ(Hosts(), before);
}

// A package changed after the vendor signed it (its own checksum computed
// again, its signature block left as it was) is refused on the controller:
// every host fails with the reason, and nothing reaches any host.
TEST_F(Tef5UpdateRoleTest, APackageChangedInTransitFailsEveryHostAndTouchesNothing) {
  std::string bytes = dir_.ReadFile("package");
  bytes[1000] ^= 0x01;
  Reseal(&bytes);
  dir_.WriteFile("package", bytes);
  const Snapshot before = Hosts();
  for (const char* options : {"", "--check"}) {
    SCOPED_TRACE(options);
    const PlaybookRun run = Playbook(options);
    ExpectOutcomes(run, {{kToUpdate, Outcome::kFailed, "not-verified: "},
                         {kUpToDate, Outcome::kFailed, "not-verified: "},
                         {kEmpty, Outcome::kFailed, "not-verified: "},
                         {kUntrusting, Outcome::kFailed, "not-verified: "}});
    EXPECT_NE(run.output.find("Signature verification failed"), std::string::npos);
    EXPECT_EQ(run.Task("Put the package where only root can write"), "");
    EXPECT_EQ(Hosts(), before);
  }
}

// Nothing another user could have put at the package's place ever runs:
// a place in a folder others can write, or in a folder of another user's,
// is refused before anything is copied; a file of another user's in the
// role's own folder is replaced by a new one of root's.
TEST_F(Tef5UpdateRoleTest, NothingOthersPlacedAtThePackagesPlaceEverRuns) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  constexpr uid_t kNobody = 65534;
  // A program of someone else's at a host's place for the package: run, it
  // leaves its mark beside itself.
  const auto plant = [&](const std::string& folder, mode_t folder_mode, uid_t folder_owner) {
    fs::create_directories(dir_.host(folder));
    ::chown(dir_.host(folder).c_str(), folder_owner, folder_owner);
    ::chmod(dir_.host(folder).c_str(), folder_mode);
    const std::string planted = dir_.host(folder + "/tef5_291.exe");
    dir_.WriteFile(folder + "/tef5_291.exe",
                   "#!/bin/sh\necho ran > " + ShellQuoted(planted + ".ran") + "\n");
    ::chown(planted.c_str(), kNobody, kNobody);
    ::chmod(planted.c_str(), 0777);
    return planted;
  };
  const std::string world_writable = plant("c/var/tmp", 01777, 0);
  const std::string foreign_folder = plant("c2/srv/drop", 0700, kNobody);
  const std::string roles_folder = plant(std::string("c3/") + kDestFolder, 0700, 0);
  WriteInventory({{kToUpdate.name, {{"tef5_dest", world_writable}}},
                  {kUpToDate.name, {{"tef5_dest", foreign_folder}}}});
  const Snapshot installations = Below("c/inst");

  const PlaybookRun run = Playbook();
  ExpectOutcomes(run, {{kToUpdate, Outcome::kFailed, "unsafe-destination: "},
                       {kUpToDate, Outcome::kFailed, "unsafe-destination: "},
                       {kEmpty, Outcome::kFailed, kNoInstallation},
                       {kUntrusting, Outcome::kFailed, kRefused}});
  EXPECT_NE(run.output.find(dir_.host("c/var/tmp") + " can be written by others (mode 1777)"),
            std::string::npos);
  EXPECT_NE(run.output.find(dir_.host("c2/srv/drop") + " belongs to nobody"), std::string::npos);
  for (const std::string& planted : {world_writable, foreign_folder, roles_folder}) {
    EXPECT_FALSE(fs::exists(planted + ".ran")) << planted;
  }
  // The refused places are as they were; the role's own folder has lost
  // the planted file (the package that replaced it is removed after its run).
  EXPECT_NE(dir_.ReadFile("c/var/tmp/tef5_291.exe").find("#!/bin/sh"), std::string::npos);
  EXPECT_NE(dir_.ReadFile("c2/srv/drop/tef5_291.exe").find("#!/bin/sh"), std::string::npos);
  EXPECT_FALSE(fs::exists(roles_folder));
  EXPECT_EQ(Below("c/inst"), installations);
}

}  // namespace
}  // namespace tef::testing
