// Unpacking of a package whose archive is about 57 MB: the package check,
// the payload copy and the decode, against `xz --format=lzma -dc` of the
// same payload to /dev/null, run as a child in the same iteration. The
// counter "ratio" is unpacking time over xz time (wall clock); "cpu_ratio"
// compares the processor time of the two, which a busy machine disturbs
// less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "driver/scratch.h"
#include "driver/unpack_package.h"
#include "tests/support/fake_volumes.h"
#include "tests/support/scoped_drives.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace tef {
namespace {

namespace fs = std::filesystem;

class NullView : public UnpackView {
 public:
  void SetLst(const std::string&) override {}
  void SetLDop(const std::string&) override {}
  void SetPbVisible(bool) override {}
  void SetPbMaximum(std::uint64_t) override {}
  void SetPbPosition(std::uint64_t) override {}
  void HidePanUnpk() override {}
  void Repaint() override {}
};

// Program-like bytes: instructions drawn from a small vocabulary with
// random operands.
std::string ProgramBytes(std::mt19937& random, std::size_t n) {
  static const char* const kOps[] = {"\x55\x48\x89\xE5", "\x48\x83\xEC", "\xE8",
                                     "\x48\x8B\x45",     "\xC3",         "\x0F\x1F\x44\x00\x00",
                                     "\x89\x7D",         "\x74"};
  std::string out;
  while (out.size() < n) {
    out += kOps[random() % 8];
    out += static_cast<char>(random() % 64);
  }
  out.resize(n);
  return out;
}

// Text: numbered lines in Russian and English words, as documents and
// tables hold.
std::string TextBytes(std::mt19937& random, std::size_t n) {
  static const char* const kWords[] = {"обновление", "комплекса", "редакции", "таблица",
                                       "значение",   "parameter", "record",   "index",
                                       "норматив",   "расчёт"};
  std::string out;
  while (out.size() < n) {
    out += std::to_string(random() % 100000) + ";";
    for (int i = 0; i < 8; ++i) out += std::string(kWords[random() % 10]) + " ";
    out += "\r\n";
  }
  out.resize(n);
  return out;
}

std::string RandomBytes(std::mt19937& random, std::size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs argv with stdout and stderr to /dev/null; returns its exit code and
// adds its processor time to *cpu_seconds when given.
int Spawn(const char* const argv[], double* cpu_seconds = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int error =
      posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  rusage usage;
  wait4(pid, &status, 0, &usage);
  if (cpu_seconds != nullptr) *cpu_seconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tree (57 MB: 40% program-like, 35% text, 25% already compressed),
// its package and its bare payload, made once.
struct Fixture {
  testing::TempDir dir;
  std::string package;
  std::string payload;

  Fixture() {
    std::mt19937 random(11);
    const std::size_t total = 57'046'025;
    std::size_t written = 0;
    for (int i = 0; written < total; ++i) {
      const std::size_t size =
          std::min<std::size_t>(total - written, 200'000 + random() % 1'500'000);
      const int kind = i % 20 < 8 ? 0 : i % 20 < 15 ? 1 : 2;
      const std::string set = std::to_string(1 + i % 5);
      const std::string bytes = kind == 0   ? ProgramBytes(random, size)
                                : kind == 1 ? TextBytes(random, size)
                                            : RandomBytes(random, size);
      dir.WriteFile("tree/set" + set + "/F" + std::to_string(kind) + "/file" + std::to_string(i),
                    bytes);
      written += size + 50;  // records' own bytes, roughly
    }
    dir.WriteFile("image", std::string(3'000'000, 'i'));
    package = dir.host("package");
    const std::string tree = dir.host("tree");
    const std::string image = dir.host("image");
    const char* const argv[] = {TEFPACK_PATH,  "build", tree.c_str(),    "--image",
                                image.c_str(), "-o",    package.c_str(), nullptr};
    if (Spawn(argv) != 0) std::abort();
    fs::remove_all(dir.host("tree"));
    // The payload alone, for xz.
    std::ifstream in(package, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::uint32_t offset = 0;
    for (int i = 3; i >= 0; --i)
      offset = offset << 8 | static_cast<unsigned char>(bytes[bytes.size() - 16 + i]);
    payload = dir.host("payload");
    std::ofstream(payload, std::ios::binary)
        .write(bytes.data() + offset, bytes.size() - 16 - offset);
    fs::create_directories(dir.host("c"));
  }
};

void BM_UnpackAgainstXz(benchmark::State& state) {
  static Fixture fixture;
  testing::ScopedDrives drives("C=fixed:" + fixture.dir.host("c"));
  testing::FakeVolumes volumes;
  volumes.Add('C', {platform::kDriveFixed, std::uint64_t{1} << 40, "", "C:\\"});
  NullView view;
  double unpack_seconds = 0;
  double xz_seconds = 0;
  double unpack_cpu = 0;
  double xz_cpu = 0;
  for (auto _ : state) {
    UnpackState unpack;
    const double cpu_start = ThreadCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    if (UnpackPackage(fixture.package, view, &unpack) != 0) std::abort();
    unpack_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unpack_cpu += ThreadCpuSeconds() - cpu_start;
    state.PauseTiming();
    RemoveScratch('C');
    state.ResumeTiming();

    const char* const argv[] = {"xz", "--format=lzma", "-dc", fixture.payload.c_str(), nullptr};
    start = std::chrono::steady_clock::now();
    if (Spawn(argv, &xz_cpu) != 0) std::abort();
    xz_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["unpack_s"] =
      benchmark::Counter(unpack_seconds, benchmark::Counter::kAvgIterations);
  state.counters["xz_s"] = benchmark::Counter(xz_seconds, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = unpack_seconds / xz_seconds;
  state.counters["cpu_ratio"] = unpack_cpu / xz_cpu;
}
BENCHMARK(BM_UnpackAgainstXz)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tef

BENCHMARK_MAIN();
