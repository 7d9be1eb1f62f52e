// SumKs against a plain 32-bit word sum over the same 1 MiB of
// program-like bytes. The ratio of the two rates is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/checksum.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

// Bytes shaped like an executable image: stretches of machine-code-like
// bytes, little integers, text, zero padding and 0xFF/0xCC filler.
const std::vector<char>& ProgramLikeBuffer() {
  static const std::vector<char> buffer = [] {
    std::mt19937 rng(291);
    std::vector<char> bytes;
    bytes.reserve(kBufferBytes);
    const std::string text = "Update of the installed product: copying files ";
    while (bytes.size() < kBufferBytes) {
      const std::size_t run = 16 + rng() % 1024;
      const unsigned kind = rng() % 10;
      for (std::size_t i = 0; i < run; ++i) {
        char b;
        switch (kind) {
          case 0:
          case 1:
          case 2:
          case 3:  // code: skewed towards small opcodes and 0xFF
            b = static_cast<char>(rng() % 3 == 0 ? 0xFF : rng() % 2 ? rng() % 0x90 : rng());
            break;
          case 4:
          case 5:  // little-endian small integers
            b = static_cast<char>(i % 4 == 0 ? rng() % 1000 : i % 4 == 1 ? rng() % 4 : 0);
            break;
          case 6:
          case 7:  // text
            b = text[i % text.size()];
            break;
          case 8:  // zero padding
            b = 0;
            break;
          default:  // filler
            b = static_cast<char>(rng() % 2 ? 0xCC : 0xFF);
            break;
        }
        bytes.push_back(b);
      }
    }
    bytes.resize(kBufferBytes);
    return bytes;
  }();
  return buffer;
}

void BM_SumKs(benchmark::State& state) {
  const std::vector<char>& buffer = ProgramLikeBuffer();
  for (auto _ : state) {
    std::uint32_t sum = 0, count = 0;
    tef::SumKs(static_cast<int>(buffer.size()), buffer.data(), sum, count);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_SumKs);

// The reference: every word read and added, nothing else.
void BM_PlainWordSum(benchmark::State& state) {
  const std::vector<char>& buffer = ProgramLikeBuffer();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
      std::uint32_t word;
      std::memcpy(&word, buffer.data() + i, 4);
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_PlainWordSum);

// Console output plus the ratio of the two rates.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double sumks = rates_["BM_SumKs"];
    const double plain = rates_["BM_PlainWordSum"];
    if (sumks > 0 && plain > 0) {
      constexpr double kGiB = 1 << 30;
      std::cout << "SumKs / plain word sum: " << sumks / plain << " (" << sumks / kGiB
                << " GiB/s against " << plain / kGiB << " GiB/s)\n";
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
