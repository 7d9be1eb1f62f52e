// Record files: WRead over one large logical file against read() of the
// same bytes in 1 MiB calls (warm page cache for both), and the rates of
// packed 100-byte logical records through WPut and WGet.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "recfile/wfile.h"
#include "tests/support/temp_dir.h"

namespace tef {
namespace {

constexpr std::uint32_t kPayload = 57 * 1000 * 1000;  // the size of the update archive
constexpr std::uint32_t kPiece = 10000;               // its record size
constexpr std::uint32_t kTableEnd = 8 + 8;
constexpr int kPackedRecords = 200000;
constexpr int kPackedLen = 100;

void AppendLe32(std::string* out, std::uint32_t value) {
  char bytes[4];
  StoreLe32(bytes, value);
  out->append(bytes, sizeof bytes);
}

// A compound file with one logical file of kPayload bytes in kPiece-byte
// records, made once in the temporary folder and removed at exit.
class BenchFile {
 public:
  BenchFile() {
    std::string records;
    records.reserve(kPayload + kPayload / kPiece * 7 + 64);
    for (std::uint32_t done = 0; done < kPayload; done += kPiece) {
      const std::uint32_t len = std::min(kPiece, kPayload - done);
      char prefix[kRecPrefixLen];
      EncodeRecPrefix({2, EmptyAdr, static_cast<std::uint16_t>(len)}, prefix);
      records.append(prefix, kRecPrefixLen);
      for (std::uint32_t i = 0; i < len; ++i) records.push_back(static_cast<char>(done + i * 7));
    }
    records.append(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
    logical_len_ = records.size();
    std::string header;
    AppendLe32(&header, kTableEnd + static_cast<std::uint32_t>(records.size()));
    AppendLe32(&header, 1);
    AppendLe32(&header, kTableEnd);
    AppendLe32(&header, static_cast<std::uint32_t>(records.size()));
    dir_.WriteFile("big.rf", header + records);
    host_ = dir_.host("big.rf");
    program_ = dir_.program("big.rf");

    std::string empty;
    AppendLe32(&empty, kTableEnd + LenEof);
    AppendLe32(&empty, 1);
    AppendLe32(&empty, kTableEnd);
    AppendLe32(&empty, LenEof);
    empty.append(reinterpret_cast<const char*>(kEofRecord.data()), LenEof);
    dir_.WriteFile("packed.rf", empty);
    packed_ = dir_.program("packed.rf");
  }

  const std::string& host() const { return host_; }
  const std::string& program() const { return program_; }
  const std::string& packed() const { return packed_; }
  std::size_t logical_len() const { return logical_len_; }

 private:
  testing::TempDir dir_;
  std::string host_;
  std::string program_;
  std::string packed_;
  std::size_t logical_len_ = 0;
};

const BenchFile& File() {
  static const BenchFile file;
  return file;
}

// The reference: the logical file's bytes through read() in 1 MiB calls.
void BM_ReadSyscall1MiB(benchmark::State& state) {
  std::vector<char> buf(1 << 20);
  const std::string& host = File().host();  // made before the timing starts
  for (auto _ : state) {
    const int fd = open(host.c_str(), O_RDONLY);
    lseek(fd, kTableEnd, SEEK_SET);
    std::size_t total = 0;
    for (ssize_t got;
         total < File().logical_len() &&
         (got = read(fd, buf.data(), std::min(buf.size(), File().logical_len() - total))) > 0;) {
      total += got;
    }
    close(fd);
    if (total != File().logical_len()) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * File().logical_len());
}
BENCHMARK(BM_ReadSyscall1MiB)->Unit(benchmark::kMillisecond);

void BM_WReadLogicalFile(benchmark::State& state) {
  WRec rec;
  for (auto _ : state) {
    WFile file(File().program(), true);
    file.WOpen_file(0);
    std::uint64_t body = 0;
    while (file.WRead(&rec)) body += rec.Len;
    if (body != kPayload) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * File().logical_len());
}
BENCHMARK(BM_WReadLogicalFile)->Unit(benchmark::kMillisecond);

void BM_WPut100(benchmark::State& state) {
  const std::string record(kPackedLen, 'r');
  for (auto _ : state) {
    WFile file(File().packed());
    file.WBCreatFile(0, nullptr, -1);
    for (int i = 0; i < kPackedRecords; ++i) file.WPut(record.data(), kPackedLen);
    file.WBCloseFile(0);
  }
  state.SetItemsProcessed(state.iterations() * kPackedRecords);
}
BENCHMARK(BM_WPut100)->Unit(benchmark::kMillisecond)->Iterations(5);  // each appends 20 MB

void BM_WGet100(benchmark::State& state) {
  for (auto _ : state) {
    WFile file(File().packed(), true);
    file.WBOpenFile(0, nullptr, -1);
    char* out = nullptr;
    int count = 0;
    while (file.WGet(&out) > 0) ++count;
    if (count != kPackedRecords) state.SkipWithError("wrong record count (run BM_WPut100 first)");
  }
  state.SetItemsProcessed(state.iterations() * kPackedRecords);
}
BENCHMARK(BM_WGet100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tef

BENCHMARK_MAIN();
