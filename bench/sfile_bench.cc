// Sequential reading through SFile in small calls, against the reference of
// read() in 1 MiB calls over the same file (warm page cache for both).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/path.h"
#include "recfile/sfile.h"

namespace tef {
namespace {

constexpr std::int64_t kFileSize = 64 << 20;

// A ~64 MiB file in the temporary folder, made once and removed at exit.
class BenchFile {
 public:
  BenchFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tef_sfile_bench_XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    host_ = folder_ + "/data.bin";
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    const int fd = open(host_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (std::int64_t done = 0; done < kFileSize; done += block.size()) {
      if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
        throw std::runtime_error("cannot write " + host_);
      }
    }
    close(fd);

    if (!platform::ToProgramPath(host_, &program_)) {
      throw std::runtime_error("no drive holds " + host_);
    }
  }
  ~BenchFile() { std::filesystem::remove_all(folder_); }

  const std::string& host() const { return host_; }
  const std::string& program() const { return program_; }

 private:
  std::string folder_;
  std::string host_;
  std::string program_;
};

const BenchFile& File() {
  static const BenchFile file;
  return file;
}

void BM_ReadSyscall1MiB(benchmark::State& state) {
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    const int fd = open(File().host().c_str(), O_RDONLY);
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
