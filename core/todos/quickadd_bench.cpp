// The cost of reading one typed capture line through the engine, as the
// quick-add field does on every keystroke, against vaults of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::todos {
namespace {

Json documentWithContacts(int count) {
  Json document = vault::defaultDocument();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    document["recs"].push_back({{"id", "place:p" + n}, {"type", "place"}, {"slug", "p" + n},
                                {"title", "Place " + n}, {"tag", "place" + n}, {"archived", nullptr},
                                {"created", "2026-01-01T00:00:00"}});
    document["recs"].push_back({{"id", "person:f" + n}, {"type", "person"}, {"slug", "f" + n},
                                {"title", "Friend" + n + " Surname"}, {"handle", "friend" + n},
                                {"archived", nullptr}, {"created", "2026-01-01T00:00:00"}});
  }
  return document;
}

const Json kLine = {{"text", "Call mum tomorrow 18:00 #place7 @friend3 remind 17:30 every week for 1,5 h friend9"},
                    {"today", "2026-03-10"}};

void BM_QuickAddParse(benchmark::State& bench) {
  engine::Engine engine;
  const int contacts = static_cast<int>(bench.range(0));
  if (contacts > 0) engine.open(documentWithContacts(contacts));
  engine.call("quickadd.parse", kLine);  // builds the lookups once per state, as the first keystroke would
  for (auto _ : bench) benchmark::DoNotOptimize(engine.call("quickadd.parse", kLine));
}
BENCHMARK(BM_QuickAddParse)->Arg(0)->Arg(100)->Arg(5000);

// The first parse on a new state also builds its tag, handle and people lookups.
void BM_QuickAddParseFreshState(benchmark::State& bench) {
  const Json document = documentWithContacts(static_cast<int>(bench.range(0)));
  engine::Engine engine;
  for (auto _ : bench) {
    bench.PauseTiming();
    engine.open(document);
    bench.ResumeTiming();
    benchmark::DoNotOptimize(engine.call("quickadd.parse", kLine));
  }
}
BENCHMARK(BM_QuickAddParseFreshState)->Arg(100)->Arg(5000);

}  // namespace
}  // namespace nuvra::todos
