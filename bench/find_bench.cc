// Walking a folder tree with FileFind against the bare readdir walk of the
// same tree (the reference). The tree: 200 folders of 100 files, names
// partly Cyrillic.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drives.h"
#include "platform/file.h"
#include "platform/find.h"

namespace {

// Together with kFilesPerFolder this gives 200 × 100 = 20000 files, the count both walks should
// reach and the one each run reports as items.
constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

// Made on first use, removed at exit.
struct BenchTree {
  BenchTree();
  ~BenchTree() { std::filesystem::remove_all(root); }
  std::string root;
};

// mkdtemp fills in the XXXXXX to give a fresh folder and aborts the run if it cannot. Setting
// TEF_DRIVES and then reloading maps drive C to that folder, so "C:\" in FindWalk names the same
// tree RawWalk reads.
BenchTree::BenchTree() {
  std::string pattern = "/tmp/tef_find_bench_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  for (int d = 0; d < kFolders; ++d) {
    const std::string folder = pattern + "/Папка" + std::to_string(d);
    std::filesystem::create_directories(folder);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      std::ofstream(folder + "/file" + std::to_string(f) + ".dat") << "x";
    }
  }
  setenv("TEF_DRIVES", ("C=fixed:" + pattern).c_str(), 1);
  tef::platform::ReloadDrives();
  root = pattern;
}

const std::string& Tree() {
  // The tree is built on the first call, outside any timed loop, and the static's destructor
  // removes it at exit.
  static const BenchTree tree;
  return tree.root;
}

std::int64_t RawWalk(const std::string& folder) {
  std::int64_t files = 0;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  while (const dirent* entry = readdir(dir)) {
    // Skips "." and "..", and any other name starting with a dot.
    if (entry->d_name[0] == '.') continue;
    if (entry->d_type == DT_DIR) {
      files += RawWalk(folder + "/" + entry->d_name);
    } else {
      ++files;
    }
  }
  closedir(dir);
  return files;
}

std::int64_t FindWalk(const std::string& folder) {
  std::int64_t files = 0;
  tef::platform::FileFind find;
  for (bool found = find.First(folder + "*.*", tef::platform::kAttrDirectory); found;
       found = find.Next()) {
    if (find.is_directory()) {
      // Each level's pattern is built from a folder ending in a backslash, so the recursion adds
      // one after the name.
      files += FindWalk(folder + find.name() + "\\");
    } else {
      ++files;
    }
  }
  return files;
}

void BM_ReaddirWalk(benchmark::State& state) {
  const std::string& root = Tree();
  for (auto _ : state) benchmark::DoNotOptimize(RawWalk(root));
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_ReaddirWalk)->Unit(benchmark::kMillisecond);

void BM_FileFindWalk(benchmark::State& state) {
  // Called only so that the tree exists and drive C points at it before timing starts.
  Tree();
  for (auto _ : state) {
    if (FindWalk("C:\\") != kFolders * kFilesPerFolder) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_FileFindWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
