// Cost of one preference write (its own committed, fsynced transaction) and one read,
// on a file store in a fresh temp directory: what a coin pickup or a menu costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "quietus-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    store_ = eng::PrefStore::open(dir_ / "prefs.db");
  }
  ~TempStore() {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  eng::PrefStore& store() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<eng::PrefStore> store_;
};

void BM_PrefWriteInt(benchmark::State& state) {
  TempStore temp;
  if (!temp.store().persistent()) state.SkipWithError("no file store in the temp directory");
  int coin = 0;
  for (auto _ : state) {
    bool ok = temp.store().setInt("coin", ++coin);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_PrefWriteInt);

void BM_PrefReadInt(benchmark::State& state) {
  TempStore temp;
  if (!temp.store().persistent()) state.SkipWithError("no file store in the temp directory");
  temp.store().setInt("coin", 1234);
  for (auto _ : state) {
    int coin = temp.store().getInt("coin", 0);
    benchmark::DoNotOptimize(coin);
  }
}
BENCHMARK(BM_PrefReadInt);

}  // namespace
