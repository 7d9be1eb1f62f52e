// The whole update as an administrator runs it, against what a user would
// pick instead. Ours: the package (the release image with its payload, as
// tefpack builds it) run as its own process,
//   PACKAGE --unattended --accept-licence --folder C:\inst --quiet
// over an installation of edition 5-2.9.0 on drive C: (a temporary folder):
// the package check, the unpacking and the durable update, up to the
// process's exit. The reference: a self-extracting archive's way,
//   xz --format=lzma -dc tree.tar.lzma | tar -x -C DEST; sync -f DEST
// of the same files, laid out as the installation will hold them,
// compressed at the preset the package's payload uses (xz's -6, the
// default), into a copy of the same installation on the same file system.
//
// Archives of about 6 MB (some 110 files, most of them small), 57 MB and
// 200 MB (the argument). Each iteration runs both, in turns (ours first in
// even iterations, the reference first in odd ones); before it both
// installations are put back to 5-2.9.0, and before each timed step an
// untimed `sync -f` leaves nothing to write back, since `sync -f` writes
// back whatever is dirty on the file system. Building the package and the
// tar file is not timed; with --benchmark_repetitions a size's are built
// once.
//
// Counters: "ratio" is the update's wall-clock time over the reference's,
// "cpu_ratio" their processor time (all threads and children), "update_s"
// and "xz_tar_sync_s" the averages, "MB_per_s" the archive's megabytes over
// the update's time.
//
// UPDATE_BENCH_PREFIX, when set, is a command the package is run under
// (words split at blanks), for example
//   UPDATE_BENCH_PREFIX='strace -c -f -o /tmp/update.strace'
// to count the update's system calls; its times then mean nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_package.h"
#include "tests/support/installation_fixture.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using bench::Spawn;

// The configuration file of an installation, as the update's tests make it.
struct InstallationKit : testing::InstallationFixture {
  using InstallationFixture::CfgFile;
};

// The sets an installation with selector 0 receives, and where each one's
// folders stand in it.
constexpr int kSets[] = {1, 3, 4, 5};
const char* SetFolder(int set) { return set == 4 ? "Rus/" : set == 5 ? "Ukr/" : ""; }

// The first files are small (2 to 60 KB: forms, tables, texts), the rest
// 0.2 to 1.7 MB, so that 6 MB of archive holds some 110 files and the large
// archives mostly large files.
constexpr int kSmallFiles = 105;
constexpr const char* kKindFolders[] = {"F0", "F1", "F2"};

// Runs argv with stdin from in_fd and stdout to out_fd (-1: /dev/null),
// stderr to /dev/null, closing close_fd in the child; returns its pid.
pid_t SpawnWith(const char* const argv[], int in_fd, int out_fd, int close_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for pid; returns its exit code and adds its processor time.
int Wait(pid_t pid, double* cpu_seconds) {
  int status = 0;
  rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  *cpu_seconds += bench::Seconds(usage.ru_utime) + bench::Seconds(usage.ru_stime);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Fixture {
  testing::TempDir dir;
  std::string package;   // the package, host path
  std::string tar_lzma;  // the reference's archive, host path
  std::string inst;      // C:\inst, host path
  std::string dest;      // the reference's installation, host path
  std::string c;         // drive C:, host path
  std::vector<std::string> package_env;
  std::vector<std::string> prefix;

  explicit Fixture(int mb) {
    c = dir.host("c");
    inst = dir.host("c/inst");
    dest = dir.host("c/dest");
    fs::create_directories(dir.host("c/tmp"));
    WriteTrees(static_cast<std::size_t>(mb) * 1'000'000);

    package = dir.host("package");
    const std::string tree = dir.host("tree");
    const char* const build[] = {TEFPACK_PATH,  "build", tree.c_str(), "--image",
                                 TEF5_291_PATH, "-o",    package.c_str(), nullptr};
    const std::string tar = dir.host("tree.tar");
    const std::string layout = dir.host("layout");
    const char* const tar_c[] = {"tar", "-cf", tar.c_str(), "-C", layout.c_str(), ".", nullptr};
    const char* const xz[] = {"xz", "--format=lzma", "-6", tar.c_str(), nullptr};
    if (Spawn(build) != 0 || Spawn(tar_c) != 0 || Spawn(xz) != 0) std::abort();
    chmod(package.c_str(), 0755);
    tar_lzma = tar + ".lzma";
    fs::remove_all(tree);
    fs::remove_all(layout);

    // The package's environment: drive C: in its table, its work folder on
    // that drive, no display.
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      bool dropped = false;
      for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "TMPDIR=",
                               "TEF_DRIVES="}) {
        dropped = dropped || text.rfind(name, 0) == 0;
      }
      if (!dropped) package_env.push_back(text);
    }
    package_env.push_back("TEF_DRIVES=C=fixed:" + c);
    package_env.push_back("TMPDIR=" + dir.host("c/tmp"));
    if (const char* words = std::getenv("UPDATE_BENCH_PREFIX")) {
      std::istringstream in(words);
      for (std::string word; in >> word;) prefix.push_back(word);
    }
  }

  // The package's tree (tree/setN/F.../fileI), the same files laid out as
  // the installation will hold them (layout/, hard links), and the
  // installation of 5-2.9.0 the update's tests use, with the sets' folders
  // empty (template/): every file of the update is a new one.
  void WriteTrees(std::size_t total) {
    dir.WriteFile("template/Cfg/alias.tef",
                  "STD\x01"
                  "C:\\inst\\\r\n");
    dir.WriteFile("template/Cfg/cfg.tef", InstallationKit::CfgFile("5-2.9.0", 0));
    dir.WriteFile("template/EXE/tef.exe", "old program");
    dir.WriteFile("template/Doc/readme.txt", "old readme");
    dir.WriteFile("template/Rus/LBN/a.lbn", "old a");
    dir.WriteFile("template/Rus/LBN/keep.lbn", "kept");
    for (const char* folder : {"Rus/Etalon", "Ukr/Etalon", "Ukr/LBN"}) {
      fs::create_directories(dir.host("template/") + folder);
    }
    for (int set : kSets) {
      for (const char* kind : kKindFolders) {
        fs::create_directories(dir.host("template/") + SetFolder(set) + kind);
        fs::create_directories(dir.host("layout/") + SetFolder(set) + kind);
      }
    }
    std::mt19937 random(11);
    std::size_t written = 0;
    for (int i = 0; written < total; ++i) {
      const std::size_t drawn =
          i < kSmallFiles ? 2'000 + random() % 58'000 : 200'000 + random() % 1'500'000;
      const std::size_t size = std::min<std::size_t>(total - written, drawn);
      const int kind = i % 20 < 8 ? 0 : i % 20 < 15 ? 1 : 2;
      const int set = kSets[i % 4];
      const std::string bytes = kind == 0   ? bench::ProgramBytes(random, size)
                                : kind == 1 ? bench::TextBytes(random, size)
                                            : bench::RandomBytes(random, size);
      const std::string name = std::string(kKindFolders[kind]) + "/file" + std::to_string(i);
      const std::string in_tree = "tree/set" + std::to_string(set) + "/" + name;
      dir.WriteFile(in_tree, bytes);
      fs::create_hard_link(dir.host(in_tree), dir.host("layout/") + SetFolder(set) + name);
      written += size + 50;  // records' own bytes, roughly
    }
  }

  // Both installations back at 5-2.9.0, nothing left of a run.
  void Reset() const {
    for (const std::string& folder : {inst, dest}) {
      fs::remove_all(folder);
      fs::copy(dir.host("template"), folder, fs::copy_options::recursive);
    }
  }

  // Writes back everything dirty on drive C:'s file system.
  void SyncFileSystem() const {
    const char* const argv[] = {"sync", "-f", c.c_str(), nullptr};
    if (Spawn(argv) != 0) std::abort();
  }

  // The unattended run; adds its wall-clock and processor time.
  void RunPackage(double* seconds, double* cpu) const {
    std::vector<std::string> args = prefix;
    for (const char* arg :
         {package.c_str(), "--unattended", "--accept-licence", "--folder", "C:\\inst", "--quiet"}) {
      args.emplace_back(arg);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = package_env;
    std::vector<char*> env;
    for (std::string& text : env_text) env.push_back(text.data());
    env.push_back(nullptr);
    const std::string err_file = dir.host("package.err");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    const int code = spawned == 0 ? Wait(pid, cpu) : -1;
    *seconds += bench::SecondsSince(start);
    if (code != 0) {
      std::ifstream in(err_file);
      std::fprintf(stderr, "the update failed (exit code %d):\n%s\n", code,
                   std::string(std::istreambuf_iterator<char>(in), {}).c_str());
      std::abort();
    }
  }

  // xz | tar, then sync -f; adds their wall-clock and processor time.
  void RunReference(double* seconds, double* cpu) const {
    const char* const xz[] = {"xz", "--format=lzma", "-dc", tar_lzma.c_str(), nullptr};
    const char* const tar[] = {"tar", "-x", "-C", dest.c_str(), nullptr};
    const char* const sync_f[] = {"sync", "-f", dest.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) std::abort();
    const pid_t decoder = SpawnWith(xz, -1, pipe_fds[1], pipe_fds[0]);
    const pid_t extractor = SpawnWith(tar, pipe_fds[0], -1, pipe_fds[1]);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (decoder < 0 || extractor < 0) std::abort();
    const int xz_code = Wait(decoder, cpu);
    const int tar_code = Wait(extractor, cpu);
    const pid_t syncer = SpawnWith(sync_f, -1, -1, -1);
    if (xz_code != 0 || tar_code != 0 || syncer < 0 || Wait(syncer, cpu) != 0) std::abort();
    *seconds += bench::SecondsSince(start);
  }
};

void BM_UnattendedUpdateAgainstXzTarSync(benchmark::State& state) {
  const Fixture* const fixture = bench::FixtureOfSize<Fixture>(static_cast<int>(state.range(0)));
  double update_seconds = 0;
  double reference_seconds = 0;
  double update_cpu = 0;
  double reference_cpu = 0;
  int iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture->Reset();
    state.ResumeTiming();
    for (int turn = 0; turn < 2; ++turn) {
      state.PauseTiming();
      fixture->SyncFileSystem();
      state.ResumeTiming();
      if ((turn + iteration) % 2 == 0) {
        fixture->RunPackage(&update_seconds, &update_cpu);
      } else {
        fixture->RunReference(&reference_seconds, &reference_cpu);
      }
    }
    ++iteration;
  }
  bench::ReportAgainst(state, "update", update_seconds, update_cpu, "xz_tar_sync",
                       reference_seconds, reference_cpu);
}
BENCHMARK(BM_UnattendedUpdateAgainstXzTarSync)->Apply(bench::AtEverySize);

}  // namespace
}  // namespace tef

BENCHMARK_MAIN();
