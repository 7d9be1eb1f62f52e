// Sequential reading through SFile in small calls, against the reference of
// read() in 1 MiB calls over the same file (warm page cache for both).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recfile/sfile.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

constexpr std::int64_t kFileSize = 64 << 20;

// A ~64 MiB file in the temporary folder, made once and removed at exit.
class BenchFile {
 public:
  BenchFile() {
    std::string bytes(kFileSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    dir_.WriteFile("data.bin", bytes);
    host_ = dir_.host("data.bin");
    program_ = dir_.program("data.bin");
  }

  const std::string& host() const { return host_; }
  const std::string& program() const { return program_; }

 private:
  testing::TempDir dir_;
  std::string host_;
  std::string program_;
};

const BenchFile& File() {
  static const BenchFile file;
  return file;
}

void BM_ReadSyscall1MiB(benchmark::State& state) {
  std::vector<char> buf(1 << 20);
  const std::string& host = File().host();  // made before the timing starts
  for (auto _ : state) {
    const int fd = open(host.c_str(), O_RDONLY);
    std::int64_t total = 0;
    for (ssize_t got; (got = read(fd, buf.data(), buf.size())) > 0;) total += got;
    close(fd);
    if (total != kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ReadSyscall1MiB)->Unit(benchmark::kMillisecond);

void BM_SFileRead(benchmark::State& state) {
  const int chunk = static_cast<int>(state.range(0));
  std::vector<char> buf(chunk);
  for (auto _ : state) {
    SFile file(File().program(), ZFileMode::kRead);
    std::int64_t total = 0;
    for (int got; (got = file.SRead(buf.data(), chunk)) > 0;) total += got;
    if (total != kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_SFileRead)->Arg(512)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tef

BENCHMARK_MAIN();
