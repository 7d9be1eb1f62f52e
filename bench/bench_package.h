// What the unpacking and update benchmarks share: a tree of file sets of a
// chosen size shaped like a product's files (40% program-like, 35% text,
// 25% already compressed), the tools run as children, and a view that
// shows nothing.
#ifndef TEF_BENCH_BENCH_PACKAGE_H_
#define TEF_BENCH_BENCH_PACKAGE_H_

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "update/update_view.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace tef::bench {

// Program-like bytes: instructions drawn from a small vocabulary with
// random operands.
inline std::string ProgramBytes(std::mt19937& random, std::size_t n) {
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
inline std::string TextBytes(std::mt19937& random, std::size_t n) {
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

inline std::string RandomBytes(std::mt19937& random, std::size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// Writes below dir/tree the file sets 1..5, each with folders F0 (program),
// F1 (text) and F2 (compressed), files of 0.2 to 1.7 MB, about total bytes
// of archive in all.
inline void WriteTree(const testing::TempDir& dir, std::size_t total) {
  std::mt19937 random(11);
  std::size_t written = 0;
  for (int i = 0; written < total; ++i) {
    const std::size_t size = std::min<std::size_t>(total - written, 200'000 + random() % 1'500'000);
    const int kind = i % 20 < 8 ? 0 : i % 20 < 15 ? 1 : 2;
    const std::string set = std::to_string(1 + i % 5);
    const std::string bytes = kind == 0   ? ProgramBytes(random, size)
                              : kind == 1 ? TextBytes(random, size)
                                          : RandomBytes(random, size);
    dir.WriteFile("tree/set" + set + "/F" + std::to_string(kind) + "/file" + std::to_string(i),
                  bytes);
    written += size + 50;  // records' own bytes, roughly
  }
}

inline double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

inline double CpuSeconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

inline double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Processor time of every thread of this process.
inline double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs argv with stdout and stderr to /dev/null; returns its exit code and
// adds its processor time to *cpu_seconds when given.
inline int Spawn(const char* const argv[], double* cpu_seconds = nullptr) {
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

// The archive sizes the growth is measured at, in MB.
inline constexpr int kSizesMb[] = {6, 57, 200};

// Registers a benchmark as every size benchmark runs: once at each size of
// kSizesMb, three iterations each, timed in milliseconds.
//   BENCHMARK(BM_Something)->Apply(bench::AtEverySize);
inline void AtEverySize(benchmark::internal::Benchmark* benchmark) {
  for (int mb : kSizesMb) benchmark->Arg(mb);
  benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
}

// The Fixture of the size asked for (made from its size in MB): kept while
// repetitions of that size run, dropped when another size is asked for, so
// only one is on disk.
template <typename Fixture>
const Fixture* FixtureOfSize(int mb) {
  static std::unique_ptr<Fixture> fixture;
  static int fixture_mb = 0;
  if (fixture_mb != mb) {
    fixture.reset();
    fixture = std::make_unique<Fixture>(mb);
    fixture_mb = mb;
  }
  return fixture.get();
}

// Reports our side against the reference tool timed in the same iterations:
// both averages, the wall and processor-time ratios, and our rate over
// state.range(0) megabytes.
inline void ReportAgainst(benchmark::State& state, const std::string& ours, double ours_seconds,
                          double ours_cpu, const std::string& reference, double reference_seconds,
                          double reference_cpu) {
  state.counters[ours + "_s"] =
      benchmark::Counter(ours_seconds, benchmark::Counter::kAvgIterations);
  state.counters[reference + "_s"] =
      benchmark::Counter(reference_seconds, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = ours_seconds / reference_seconds;
  state.counters["cpu_ratio"] = ours_cpu / reference_cpu;
  state.counters["MB_per_s"] = static_cast<double>(state.range(0)) *
                               static_cast<double>(state.iterations()) / ours_seconds;
}

}  // namespace tef::bench

#endif  // TEF_BENCH_BENCH_PACKAGE_H_
