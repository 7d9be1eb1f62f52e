// Unpacking of a package whose archive is 6, 57 or 200 MB (the argument):
// the package check, the payload copy and the decode, against
// `xz --format=lzma -dc` of the same payload to /dev/null, run as a child in
// the same iteration. The counter "ratio" is unpacking time over xz time
// (wall clock); "cpu_ratio" compares the processor time of the two (all our
// threads against the child's), which a busy machine disturbs less;
// "MB_per_s" is the archive's megabytes over the unpacking's time. With
// --benchmark_repetitions the package of a size is built once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "bench/bench_package.h"
#include "package/signature_checks.h"
#include "update/scratch.h"
#include "update/unpack_package.h"
#include "platform/byte_order.h"
#include "tests/support/fake_volumes.h"
#include "tests/support/scoped_drives.h"

namespace tef {
namespace {

namespace fs = std::filesystem;
using bench::Spawn;

// The package of a tree of about mb megabytes and its bare payload.
struct Fixture {
  testing::TempDir dir;
  std::string package;
  std::string payload;

  explicit Fixture(int mb) {
    bench::WriteTree(dir, static_cast<std::size_t>(mb) * 1'000'000);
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
    const std::uint32_t offset = LoadLe32(bytes.data() + bytes.size() - 16);
    payload = dir.host("payload");
    std::ofstream(payload, std::ios::binary)
        .write(bytes.data() + offset, bytes.size() - 16 - offset);
    fs::create_directories(dir.host("c"));
  }
};

void BM_UnpackAgainstXz(benchmark::State& state) {
  const Fixture* const fixture = bench::FixtureOfSize<Fixture>(static_cast<int>(state.range(0)));
  testing::ScopedDrives drives("C=fixed:" + fixture->dir.host("c"));
  testing::FakeVolumes volumes;
  volumes.Add('C', {platform::kDriveFixed, std::uint64_t{1} << 40, "", "C:\\"});
  NullUpdateView view;
  double unpack_seconds = 0;
  double xz_seconds = 0;
  double unpack_cpu = 0;
  double xz_cpu = 0;
  for (auto _ : state) {
    UnpackState unpack;
    const double cpu_start = bench::ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    if (UnpackPackage(fixture->package, view, &unpack) != 0) std::abort();
    unpack_seconds += bench::SecondsSince(start);
    unpack_cpu += bench::ProcessCpuSeconds() - cpu_start;
    state.PauseTiming();
    RemoveScratch('C', std::move(unpack.scratch_lock));
    state.ResumeTiming();

    const char* const argv[] = {"xz", "--format=lzma", "-dc", fixture->payload.c_str(), nullptr};
    start = std::chrono::steady_clock::now();
    if (Spawn(argv, &xz_cpu) != 0) std::abort();
    xz_seconds += bench::SecondsSince(start);
  }
  bench::ReportAgainst(state, "unpack", unpack_seconds, unpack_cpu, "xz", xz_seconds, xz_cpu);
}
BENCHMARK(BM_UnpackAgainstXz)->Apply(bench::AtEverySize);

}  // namespace
}  // namespace tef

int main(int argc, char** argv) {
  tef::SetSignatureChecks(&tef::LibrarySignatureChecks());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
