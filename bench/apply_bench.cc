// Applying an update: every file set of an archive of 6, 57 or 200 MB (the
// argument) extracted durably, as ApplyUpdate does (one PublishQueue for
// all sets, flushed, then its folders synced), against `tar -x` of the same
// tree followed by `sync -f` of its output (the same file system), and
// beside it plain `tar -x`, all timed in each iteration. The counter
// "ratio" is the durable extraction's time over tar and sync's (wall
// clock); "ratio_tar" is over plain tar's; "cpu_ratio" compares processor
// time with tar and sync's; "MB_per_s" is the archive's megabytes over the
// extraction's time. The target folders of the sets exist before the
// extraction, as an installation's do. Each timed step starts on a file
// system with nothing left to write back (an untimed `sync -f`), since
// `sync -f` writes back whatever is dirty on it, not only tar's files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_package.h"
#include "update/apply_update.h"
#include "package/package_format.h"
#include "platform/held_tree.h"
#include "platform/publish_queue.h"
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

  // An empty target: the sets' folders for the extraction, nothing for
  // either tar.
  void FreshTargets() const {
    for (const char* out : {"c/out", "c/tar_out", "c/tar_plain_out"}) {
      fs::remove_all(dir.host(out));
    }
    for (std::uint32_t n = kFirstFileSet; n <= kLastFileSet; ++n) {
      for (const char* folder : {"F0", "F1", "F2"}) {
        fs::create_directories(dir.host("c/out/set" + std::to_string(n) + "/" + folder));
      }
    }
    fs::create_directories(dir.host("c/tar_out"));
    fs::create_directories(dir.host("c/tar_plain_out"));
  }

  // Writes back everything dirty on the file system of the targets.
  void SyncFileSystem() const {
    const std::string c = dir.host("c");
    const char* const argv[] = {"sync", "-f", c.c_str(), nullptr};
    if (Spawn(argv) != 0) std::abort();
  }
};

// Spawns argv, adding its wall-clock and processor time; aborts when it
// fails.
void TimedSpawn(const char* const argv[], double* seconds, double* cpu) {
  const auto start = std::chrono::steady_clock::now();
  if (Spawn(argv, cpu) != 0) std::abort();
  *seconds += bench::SecondsSince(start);
}

void BM_DurableApplyAgainstTarAndSync(benchmark::State& state) {
  const auto fixture = std::make_unique<Fixture>(static_cast<int>(state.range(0)));
  testing::ScopedDrives drives("C=fixed:" + fixture->dir.host("c"));
  InitBuf();
  const std::string tar = fixture->dir.host("tree.tar");
  const std::string tar_out = fixture->dir.host("c/tar_out");
  const std::string tar_plain_out = fixture->dir.host("c/tar_plain_out");
  double apply_seconds = 0;
  double tar_sync_seconds = 0;
  double tar_seconds = 0;
  double apply_cpu = 0;
  double tar_sync_cpu = 0;
  double tar_cpu = 0;
  for (auto _ : state) {
    fixture->FreshTargets();
    fixture->SyncFileSystem();
    const double cpu_start = bench::ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    {
      WFile archive("C:\\archive", /*read_only=*/true);
      WRec rec;
      platform::HeldTree out;
      if (!out.Open(fixture->dir.host("c/out"), "C:\\out\\")) std::abort();
      platform::PublishQueue queue;
      NullUpdateView none;
      for (std::uint32_t n = kFirstFileSet; n <= kLastFileSet; ++n) {
        ExtractFileSet(archive, rec, static_cast<int>(n), out, "set" + std::to_string(n), queue,
                       none, false);
      }
      if (!queue.Flush() || !queue.SyncFolders()) std::abort();
    }
    apply_seconds += bench::SecondsSince(start);
    apply_cpu += bench::ThreadCpuSeconds() - cpu_start;

    fixture->SyncFileSystem();
    const char* const tar_x[] = {"tar", "-xf", tar.c_str(), "-C", tar_out.c_str(), nullptr};
    const char* const sync_f[] = {"sync", "-f", tar_out.c_str(), nullptr};
    TimedSpawn(tar_x, &tar_sync_seconds, &tar_sync_cpu);
    TimedSpawn(sync_f, &tar_sync_seconds, &tar_sync_cpu);

    fixture->SyncFileSystem();
    const char* const tar_plain[] = {"tar",  "-xf", tar.c_str(), "-C", tar_plain_out.c_str(),
                                     nullptr};
    TimedSpawn(tar_plain, &tar_seconds, &tar_cpu);
  }
  DeInitBuf();
  bench::ReportAgainst(state, "apply", apply_seconds, apply_cpu, "tar_sync", tar_sync_seconds,
                       tar_sync_cpu);
  state.counters["tar_s"] = benchmark::Counter(tar_seconds, benchmark::Counter::kAvgIterations);
  state.counters["ratio_tar"] = apply_seconds / tar_seconds;
}
BENCHMARK(BM_DurableApplyAgainstTarAndSync)->Apply(bench::AtEverySize);

}  // namespace
}  // namespace tef

BENCHMARK_MAIN();
