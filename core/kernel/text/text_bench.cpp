/*
 * Google Benchmark timings over one fixed list of 20,000 generated titles. The first two
 * benchmarks separate the cost of building collation keys from the cost of sorting by them, and
 * the last two do the same for folding titles versus searching already folded ones. Each reports
 * the title count per iteration as items processed, so results read as throughput per title.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/kernel/text/collate.h"
#include "core/kernel/text/fold.h"

namespace nuvra::kernel {
namespace {

// 20.000 titles of mixed Slovenian, German, Croatian, Polish and Nordic words,
// made with a fixed generator so every run sorts the same list.
std::vector<std::string> makeTitles(std::size_t count) {
  static const char* const kWords[] = {
      "Kupi", "čebulo", "Šola", "žaba", "Ćevapi", "đak", "Straße", "Café", "Łódź", "Øresund", "Ærø",
      "plan", "the", "trip", "račun", "za", "elektriko", "Pokliči", "mamo", "Zürich", "Größe", "sveča",
      "projekt", "Ljubljana", "Maribor", "Koper", "2025", "#dom", "@ana", "naročilo", "vrt", "Öl"};
  constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // The seed is a uint32_t, so the update wraps modulo 2^32; dropping the low 8 bits and masking
    // keeps 16 bits, a value from 0 to 65535.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  std::vector<std::string> titles;
  titles.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string title;
    // next() % 5 lies in 0..4, so each title has two to six words.
    const std::size_t words = 2 + next() % 5;
    for (std::size_t w = 0; w < words; ++w) {
      if (w > 0) title += ' ';
      title += kWords[next() % kWordCount];
    }
    titles.push_back(std::move(title));
  }
  return titles;
}

void BM_CollationKeysAndSort(benchmark::State& state) {
  const std::vector<std::string> titles = makeTitles(20000);
  for (auto _ : state) {
    // Each key carries its title's index so stable_sort keeps titles with equal keys in input
    // order; building the vector inside the loop puts key making in the timing.
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) keyed.emplace_back(collationKey(titles[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(keyed.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_CollationKeysAndSort)->Unit(benchmark::kMillisecond);

void BM_SortWithPrecomputedKeys(benchmark::State& state) {
  const std::vector<std::string> titles = makeTitles(20000);
  std::vector<std::string> keys;
  // Keys are built once, outside the timed loop, so only the index sort is measured.
  for (const std::string& t : titles) keys.push_back(collationKey(t));
  for (auto _ : state) {
    std::vector<std::size_t> order(titles.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_SortWithPrecomputedKeys)->Unit(benchmark::kMillisecond);

void BM_FoldTitles(benchmark::State& state) {
  const std::vector<std::string> titles = makeTitles(20000);
  for (auto _ : state) {
    for (const std::string& t : titles) benchmark::DoNotOptimize(foldText(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_FoldTitles)->Unit(benchmark::kMillisecond);

void BM_FoldedSearch(benchmark::State& state) {
  const std::vector<std::string> titles = makeTitles(20000);
  std::vector<std::string> folded;
  for (const std::string& t : titles) folded.push_back(foldText(t));
  for (auto _ : state) {
    // Folding the query is timed too, but it is one short string against 20,000 titles folded
    // beforehand.
    const std::string query = foldText("ČEBUL");
    std::size_t hits = 0;
    // The comparison yields a bool that adds 0 or 1 to the count; DoNotOptimize keeps the count
    // from being discarded.
    for (const std::string& f : folded) hits += f.find(query) != std::string::npos;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(titles.size()));
}
BENCHMARK(BM_FoldedSearch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvra::kernel
