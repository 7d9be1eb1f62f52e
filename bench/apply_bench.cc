// Applying an update: every file set of an archive of 6, 57 or 200 MB (the
// argument) extracted with ExtractFileSet, against `tar -x` of the same tree
// into the same file system, both timed in each iteration. The counter
// "ratio" is extraction time over tar time (wall clock); "cpu_ratio"
// compares their processor time; "MB_per_s" is the archive's megabytes over
// the extraction's time. The target folders of the sets exist before the
// extraction, as an installation's do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_package.h"
#include "driver/apply_update.h"
#include "package/package_format.h"
#include "recfile/buf_pool.h"
#include "recfile/wfile.h"
#include "recfile/wrec.h"
#include "tests/support/scoped_drives.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using bench::Spawn;

// The update archive tefpack writes for a tree of about mb megabytes, and
// a tar file of the same tree.
struct Fixture {
  testing::TempDir dir;

  explicit Fixture(int mb) {
    bench::WriteTree(dir, static_cast<std::size_t>(mb) * 1'000'000);
    const std::string tree = dir.host("tree");
    const std::string archive = dir.host("c/archive");
    const std::string tar = dir.host("tree.tar");
    fs::create_directories(dir.host("c"));
    const char* const pack[] = {TEFPACK_PATH, "archive",       tree.c_str(),
                                "-o",         archive.c_str(), nullptr};
    const char* const tar_c[] = {"tar", "-cf", tar.c_str(), "-C", tree.c_str(), ".", nullptr};
    if (Spawn(pack) != 0 || Spawn(tar_c) != 0) std::abort();
    fs::remove_all(tree);
  }

  // An empty target: the sets' folders for the extraction, nothing for tar.
  void FreshTargets() const {
    fs::remove_all(dir.host("c/out"));
    fs::remove_all(dir.host("c/tar_out"));
    for (std::uint32_t n = kFirstFileSet; n <= kLastFileSet; ++n) {
      for (const char* folder : {"F0", "F1", "F2"}) {
        fs::create_directories(dir.host("c/out/set" + std::to_string(n) + "/" + folder));
      }
    }
    fs::create_directories(dir.host("c/tar_out"));
  }
};

void BM_ApplyAgainstTar(benchmark::State& state) {
  const auto fixture = std::make_unique<Fixture>(static_cast<int>(state.range(0)));
  testing::ScopedDrives drives("C=fixed:" + fixture->dir.host("c"));
  InitBuf();
  const std::string tar = fixture->dir.host("tree.tar");
  const std::string tar_out = fixture->dir.host("c/tar_out");
  double apply_seconds = 0;
  double tar_seconds = 0;
  double apply_cpu = 0;
  double tar_cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture->FreshTargets();
    state.ResumeTiming();
    const double cpu_start = bench::ThreadCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    {
      WFile archive("C:\\archive", /*read_only=*/true);
      WRec rec;
      for (std::uint32_t n = kFirstFileSet; n <= kLastFileSet; ++n) {
        ExtractFileSet(archive, rec, static_cast<int>(n),
                       "C:\\out\\set" + std::to_string(n) + "\\");
      }
    }
    apply_seconds += bench::SecondsSince(start);
    apply_cpu += bench::ThreadCpuSeconds() - cpu_start;

    const char* const argv[] = {"tar", "-xf", tar.c_str(), "-C", tar_out.c_str(), nullptr};
    start = std::chrono::steady_clock::now();
    if (Spawn(argv, &tar_cpu) != 0) std::abort();
    tar_seconds += bench::SecondsSince(start);
  }
  DeInitBuf();
  bench::ReportAgainst(state, "apply", apply_seconds, apply_cpu, "tar", tar_seconds, tar_cpu);
}
BENCHMARK(BM_ApplyAgainstTar)
    ->Arg(bench::kSizesMb[0])
    ->Arg(bench::kSizesMb[1])
    ->Arg(bench::kSizesMb[2])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace tef

BENCHMARK_MAIN();
