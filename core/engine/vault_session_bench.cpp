// The cost of one small change on the write path: run the operation, build
// and check the next document, serialise it, adopt it.
#include <benchmark/benchmark.h>

#include <string>

#include "core/engine/vault_session.h"
#include "core/ops/tx_context.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

Json documentWithTodos(int count) {
  Json document = vault::defaultDocument();
  for (int i = 0; i < count; ++i) {
    std::string id = "todo:" + std::to_string(100000 + i);
    document["recs"].push_back({{"id", id}, {"type", "item"}, {"slug", std::to_string(100000 + i)},
                                {"title", "Todo number " + std::to_string(i)},
                                {"aliases", Json::array()}, {"archived", nullptr},
                                {"created", "2026-10-19T00:00:00"}, {"createdBy", "mervo@mac"},
                                {"updated", "2026-10-19T00:00:00"}, {"updatedBy", "mervo@mac"},
                                {"task", {{"status", "todo"}, {"done", nullptr}, {"day", "2026-12-16"}}}});
  }
  return document;
}

void BM_PrepareAndAdoptOneRename(benchmark::State& bench) {
  ops::OpRegistry registry;
  ops::OpDef rename;
  rename.name = "test.rename";
  rename.label = "Rename";
  rename.undoable = true;
  rename.roles = {"web"};
  rename.exec = [](ops::TxContext& ctx, const Json& args) {
    ctx.patch(args.at("id").get<std::string>(), {{"title", args.at("title")}});
    return Json();
  };
  registry.defineOp(rename);
  const int count = static_cast<int>(bench.range(0));
  VaultSession session(documentWithTodos(count), registry, {});
  // Adopting gives saved_ a layout, so each measured prepare copies unchanged runs from the saved
  // text instead of serialising everything.
  session.preparePrefs(Json::object());  // warms the record text cache as the first save would
  session.adopt();
  int n = 0;
  std::size_t bytes = 0;
  for (auto _ : bench) {
    ops::Call call;
    call.opId = "tx-" + std::to_string(n);
    call.op = "test.rename";
    // n % count cycles the rename through every record in turn.
    call.args = {{"id", "todo:" + std::to_string(100000 + n % count)}, {"title", "Renamed " + std::to_string(n)}};
    call.at = "2026-12-16T09:00:00";
    // The time is zero and the random pool is empty.
    session.prepare(call, 0, {});
    // Records the size of the last prepared document for the document_bytes counter.
    bytes = session.preparedDocument()->size();
    session.adopt();
    ++n;
  }
  bench.counters["document_bytes"] = static_cast<double>(bytes);
}
// Measured at three document sizes, reported in milliseconds.
BENCHMARK(BM_PrepareAndAdoptOneRename)->Arg(1000)->Arg(5000)->Arg(18000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvra::engine
