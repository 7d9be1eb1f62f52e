// The automatic search's walk of one drive against
// `find ROOT -xdev -iname tef.exe` over the same tree, both timed in each
// iteration (the counter "ratio" is walk time over find time, wall clock).
//
// The tree, at three sizes (the argument is the first level's fan-out): 20,
// 60 or 200 thousand leaf folders each holding five empty files, a tenth of
// the folders with Cyrillic names, and six installations hidden in it. Each
// is made below the temporary folder when its run starts and removed when
// it ends; with TEF_BENCH_KEEP_TREE set it is kept and reused by the next
// run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "update/search_walk.h"
#include "platform/drives.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kLowerFanOut[] = {40, 100};  // folders per level below the first
constexpr int kFilesPerLeaf = 5;
constexpr int kInstallations = 6;
constexpr char kCompleteMark[] = ".complete";

int MakeFolder(int parent_fd, const std::string& name) {
  if (mkdirat(parent_fd, name.c_str(), 0755) != 0 && errno != EEXIST) std::abort();
  const int fd = openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

void MakeFile(int parent_fd, const std::string& name) {
  const int fd = openat(parent_fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  close(fd);
}

std::string FolderName(int index) {
  return (index % 10 == 3 ? "Папка" : "dir") + std::to_string(index);
}

int LeafCount(int top) { return top * kLowerFanOut[0] * kLowerFanOut[1]; }

// Leaves between two installations.
int InstallationStep(int top) { return LeafCount(top) / kInstallations; }

void Build(int fd, int top, std::size_t level, int* leaf) {
  if (level == std::size(kLowerFanOut) + 1) {
    for (int f = 0; f < kFilesPerLeaf; ++f) MakeFile(fd, "file" + std::to_string(f) + ".dat");
    // Every InstallationStep-th leaf holds an installation; every other one
    // with a mixed-case program folder.
    if (++*leaf % InstallationStep(top) == 0) {
      const int prog = MakeFolder(fd, "Prog");
      const int exe = MakeFolder(prog, *leaf % 2 == 0 ? "EXE" : "Exe");
      MakeFile(exe, *leaf % 2 == 0 ? "tef.exe" : "TEF.EXE");
      close(exe);
      close(prog);
    }
    return;
  }
  const int fan_out = level == 0 ? top : kLowerFanOut[level - 1];
  for (int i = 0; i < fan_out; ++i) {
    const int child = MakeFolder(fd, FolderName(i));
    Build(child, top, level + 1, leaf);
    close(child);
  }
}

struct BenchTree {
  explicit BenchTree(int top)
      : root((fs::temp_directory_path() / ("tef_search_bench_" + std::to_string(top))).string()),
        installations(LeafCount(top) / InstallationStep(top)) {
    if (!fs::exists(fs::path(root) / kCompleteMark)) {
      fs::remove_all(root);
      fs::create_directories(root);
      const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      int leaf = 0;
      Build(fd, top, 0, &leaf);
      MakeFile(fd, kCompleteMark);
      close(fd);
    }
    setenv("TEF_DRIVES", ("C=fixed:" + root).c_str(), 1);
    tef::platform::ReloadDrives();
  }
  ~BenchTree() {
    if (std::getenv("TEF_BENCH_KEEP_TREE") == nullptr) fs::remove_all(root);
  }
  std::string root;
  int installations;
};

// Runs find over the tree, its output to /dev/null.
void RunFind(const std::string& root) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string find = "find";
  std::string xdev = "-xdev";
  std::string iname = "-iname";
  std::string name = "tef.exe";
  std::string path = root;
  char* argv[] = {find.data(), path.data(), xdev.data(), iname.data(), name.data(), nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::abort();
  }
  posix_spawn_file_actions_destroy(&actions);
}

int Search() {
  std::vector<std::string> found;
  return tef::FindFiles(
      "C:\\", "tef.exe", [] { return false; }, &found);
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SearchAgainstFind(benchmark::State& state) {
  const BenchTree tree(static_cast<int>(state.range(0)));
  // Both read the tree from the cache.
  RunFind(tree.root);
  if (Search() != tree.installations) state.SkipWithError("the walk missed installations");
  double search_seconds = 0;
  double find_seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Search());
    search_seconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    RunFind(tree.root);
    find_seconds += Seconds(start);
  }
  state.counters["search_s"] =
      benchmark::Counter(search_seconds, benchmark::Counter::kAvgIterations);
  state.counters["find_s"] = benchmark::Counter(find_seconds, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = search_seconds / find_seconds;
}
BENCHMARK(BM_SearchAgainstFind)
    ->Arg(5)
    ->Arg(15)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
