// The package on a machine that holds nothing but what it needs to start:
// a root with the package, an installation, /proc, the loader and the
// libraries the loader resolves for the package, entered with chroot from a
// mount namespace of its own. No Qt, no X, no /usr/share: the unattended
// mode must run there in full, and the plain start must say in one line
// why it shows no windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/installation_fixture.h"
#include "tests/support/linked_libraries.h"
#include "tests/support/package_fixture.h"
#include "tests/unattended/package_process.h"

namespace tef::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kPackageInside[] = "/tef5_291.exe";
constexpr char kNoDisplayLine[] =
    "tef5_291.exe: нет дисплея, окна программы показать негде; без окон обновление выполняется "
    "так: tef5_291.exe --unattended --accept-licence --folder ПАПКА (подробнее: tef5_291.exe "
    "--help)\n";
constexpr char kMissingLibrary[] = "tef5_291.exe: для окон программы нужна библиотека ";
constexpr char kDebianPackage[] = " (пакет Debian ";

// What a machine without a desktop has anyway: the C and C++ runtimes and
// what the codec brings. Anything past these
// (Qt, X, GL and theirs) would keep the package from starting there.
bool BaseLibrary(const LinkedLibrary& library) {
  static const std::regex base(
      R"((libc|libm|libstdc\+\+|libgcc_s|liblzma)\.so\.[0-9.]+)"
      R"(|linux-vdso\.so\.[0-9]+|ld-linux[-a-z0-9_.]*\.so\.[0-9]+)");
#ifdef TEF_SANITIZED
  // A build for the sanitizers links their runtimes into every program.
  static const std::regex sanitizer(R"((libasan|libubsan)\.so\.[0-9.]+)");
  if (std::regex_match(library.name, sanitizer)) return true;
#endif
  return std::regex_match(library.name, base);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool OneLine(const std::string& text) {
  return text.ends_with("\n") && std::count(text.begin(), text.end(), '\n') == 1;
}

// A run inside the root.
struct Entered {
  ProcessResult process;
  std::string refused;  // the step of the way in that failed; empty when the program ran
};

class MinimalRootTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    MakeInstallation("5-2.9.0", 0);
    const std::string built = BuildPackage(TEF5_291_PATH);
    ASSERT_TRUE(fs::exists(built));
    // The fixture tree is what the package was built from; the machine has none of it.
    fs::remove_all(dir_.host("tree"));
    fs::rename(built, package_);
    chmod(package_.c_str(), 0755);
    libraries_ = LibrariesOf(package_);
  }

  // The root is the fixture's folder: drive C: is its /c, so the fixture's
  // views of the installation and the scratch folder hold inside as well.
  // Skips when this machine cannot make the root.
  void MakeRoot() {
    if (geteuid() != 0) GTEST_SKIP() << "chroot and a mount namespace need root";
    ASSERT_TRUE(libraries_.listed) << libraries_.listing;
    for (const LinkedLibrary& library : libraries_.libraries) {
      if (library.path.empty()) continue;  // the vDSO comes with the kernel
      // The file itself, where the loader looks for it: the host's links
      // (/lib64 and /lib into /usr) need not be there.
      const fs::path inside = dir_.path() / fs::path(library.path).relative_path();
      fs::create_directories(inside.parent_path());
      fs::copy_file(fs::canonical(library.path), inside, fs::copy_options::overwrite_existing);
      fs::permissions(inside, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    fs::create_directory(dir_.host("proc"));
    // --list decodes into an unnamed file in $TMPDIR, else /tmp: a root
    // without /tmp is not one anybody runs.
    fs::create_directory(dir_.host("tmp"));
    fs::permissions(dir_.host("tmp"), fs::perms::all | fs::perms::sticky_bit);
    // Root's update locks the installation in a folder of /run, which every
    // system has (a tmpfs the init system mounts).
    fs::create_directory(dir_.host("run"));
    const std::string refused = Inside(nullptr, {}).refused;
    if (!refused.empty()) {
      GTEST_SKIP() << "no private mount namespace with its own /proc here: " << refused;
    }
  }

  // Runs the package inside the root with the arguments and only the
  // environment given (and the drive table).
  Entered Enter(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {}) const {
    return Inside(&arguments, environment);
  }

  // Without arguments (nullptr) only tries the way in: the namespace,
  // /proc and chroot, and nothing run.
  Entered Inside(const std::vector<std::string>* arguments,
                 const std::vector<std::string>& environment) const {
    static const char* const kSteps[] = {
        "opening the output files",
        "unshare(CLONE_NEWNS)",
        "making / private",
        "mounting proc",
        "chroot",
        "chdir",
        "execve",
    };
    const std::string root = dir_.host();
    const std::string proc = dir_.host("proc");
    const std::string out_file = out_.host("out");
    const std::string err_file = out_.host("err");
    const bool probe = arguments == nullptr;
    std::vector<std::string> args = {kPackageInside};
    if (!probe) args.insert(args.end(), arguments->begin(), arguments->end());
    std::vector<std::string> env = {"TEF_DRIVES=C=fixed:/c"};
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> argv;
    for (std::string& text : args) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& text : env) envp.push_back(text.data());
    envp.push_back(nullptr);

    Entered entered;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
      entered.refused = "pipe2";
      return entered;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      // Only system calls from here: the parent may have threads.
      close(report[0]);
      const auto fail = [&](int step) {
        const int words[2] = {step, errno};
        (void)!write(report[1], words, sizeof words);
        _exit(127);
      };
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        fail(0);
      }
      if (unshare(CLONE_NEWNS) != 0) fail(1);
      // Nothing mounted here may show in the test's own namespace.
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail(2);
      if (mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        fail(3);
      }
      if (chroot(root.c_str()) != 0) fail(4);
      if (chdir("/") != 0) fail(5);
      if (probe) _exit(0);
      execve(argv.front(), argv.data(), envp.data());
      fail(6);
    }
    close(report[1]);
    if (pid < 0) {
      close(report[0]);
      entered.refused = std::string("fork: ") + std::strerror(errno);
      return entered;
    }
    int words[2];
    ssize_t got;
    while ((got = read(report[0], words, sizeof words)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof words)) {
      entered.refused = std::string(kSteps[words[0]]) + ": " + std::strerror(words[1]);
      return entered;
    }
    if (WIFEXITED(status)) entered.process.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) entered.process.signal = WTERMSIG(status);
    entered.process.out = ReadOutput("out");
    entered.process.err = ReadOutput("err");
    return entered;
  }

  std::string ReadOutput(const std::string& name) const {
    return fs::exists(out_.host(name)) ? out_.ReadFile(name) : "";
  }

  // The paths under the root whose last name is name.
  std::vector<std::string> FilesNamed(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      if (entry.path().filename() == name) found.push_back(entry.path().string());
    }
    return found;
  }

  const std::string package_ = dir_.host(kPackageInside + 1);
  LinkedLibraries libraries_;
  TempDir out_;  // the runs' output files, outside the root
};

// The package's executable pulls in no window library: everything the
// windows need is loaded only when they are shown.
TEST_F(MinimalRootTest, PackageNeedsOnlyTheBaseLibraries) {
  ASSERT_TRUE(libraries_.listed) << libraries_.listing;
  std::vector<std::string> beyond;
  bool runtime = false;
  for (const LinkedLibrary& library : libraries_.libraries) {
    if (!BaseLibrary(library)) beyond.push_back(library.name);
    runtime = runtime || library.name == "libc.so.6";
  }
  EXPECT_TRUE(runtime) << "the listing was not read:\n" << libraries_.listing;
  std::string named;
  for (const std::string& name : beyond) named += " " + name;
  EXPECT_TRUE(beyond.empty()) << "libraries beyond the base ones:" << named
                              << "\nldd of the package lists:\n"
                              << libraries_.listing;
}

TEST_F(MinimalRootTest, VerifyListAndTheUpdateRunThere) {
  MakeRoot();
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string host_path = fs::canonical(package_).string();
  std::string tefpack_verify;
  std::string tefpack_list;
  ASSERT_EQ(RunTefpack("verify '" + host_path + "'", &tefpack_verify), 0) << tefpack_verify;
  ASSERT_EQ(RunTefpack("list '" + host_path + "'", &tefpack_list), 0) << tefpack_list;
  ASSERT_TRUE(tefpack_verify.starts_with(host_path)) << tefpack_verify;

  const Entered verify = Enter({"--verify"});
  ASSERT_EQ(verify.refused, "");
  EXPECT_EQ(verify.process.exit_code, 0) << verify.process.err;
  // The report names the package by its path inside the root.
  EXPECT_EQ(verify.process.out + verify.process.err,
            kPackageInside + tefpack_verify.substr(host_path.size()));

  const Entered list = Enter({"--list"});
  EXPECT_EQ(list.process.exit_code, 0) << list.refused << list.process.err;
  EXPECT_EQ(list.process.out, tefpack_list);
  EXPECT_TRUE(Contains(list.process.out, "  LBN\\a.lbn  30000\n")) << list.process.out;
  EXPECT_TRUE(fs::is_empty(dir_.host("tmp")));

  const Entered update = Enter({"--unattended", "--accept-licence", "--folder", "C:\\inst"});
  EXPECT_EQ(update.process.exit_code, 0) << update.refused << update.process.err;
  EXPECT_EQ(update.process.err, "Обновление успешно выполнено\n");
  EXPECT_EQ(Installation(), ExpectedInstallation("5-2.9.0", 0));
  EXPECT_FALSE(ScratchExists());
}

TEST_F(MinimalRootTest, PlainStartSaysWhyItShowsNoWindows) {
  MakeRoot();
  if (IsSkipped() || HasFatalFailure()) return;
  const struct {
    const char* name;
    std::vector<std::string> environment;
  } cases[] = {
      {"no display", {}},
      {"a display, but no window library", {"DISPLAY=" + UnservedDisplay()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Entered started = Enter({}, c.environment);
    const ProcessResult& result = started.process;
    ASSERT_EQ(started.refused, "");
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(OneLine(result.err)) << "one line expected:\n" << result.err;
    EXPECT_TRUE(Contains(result.err, "--unattended")) << result.err;
    EXPECT_EQ(Installation(), initial_);
    EXPECT_FALSE(ScratchExists());
    if (c.environment.empty()) {
      EXPECT_EQ(result.err, kNoDisplayLine);
      continue;
    }
    // "... нужна библиотека libX.so.N (пакет Debian libx) ...": the library
    // really is the one missing, and the package is the one that has it.
    ASSERT_TRUE(result.err.starts_with(kMissingLibrary)) << result.err;
    const std::string rest = result.err.substr(std::strlen(kMissingLibrary));
    const std::string library = rest.substr(0, rest.find(' '));
    EXPECT_TRUE(std::regex_match(library, std::regex(R"(lib[^/]+\.so(\.[0-9]+)*)"))) << library;
    EXPECT_EQ(FilesNamed(library), std::vector<std::string>()) << library;
    ASSERT_TRUE(rest.substr(library.size()).starts_with(kDebianPackage)) << result.err;
    const std::string after = rest.substr(library.size() + std::strlen(kDebianPackage));
    const std::string debian = after.substr(0, after.find(')'));
    std::string owners;
    ASSERT_EQ(RunShell("dpkg -S '" + library + "'", &owners), 0) << owners;
    EXPECT_TRUE(owners.starts_with(debian + ":") || Contains(owners, "\n" + debian + ":"))
        << debian << " does not hold " << library << ":\n"
        << owners;
  }
}

}  // namespace
}  // namespace tef::testing
