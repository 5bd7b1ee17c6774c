// Cost of one small change on vaults of different sizes: applying a one-record
// change set, and running a one-record patch operation end to end.
#include <benchmark/benchmark.h>

#include "core/kernel/state.h"
#include "core/ops/runner.h"

namespace nuvra {
namespace {

kernel::StatePtr vault(int records) {
  std::vector<kernel::RecordPtr> list;
  for (int i = 0; i < records; ++i) {
    Json record = Json::object();
    record["id"] = "todo:" + std::to_string(i);
    record["type"] = "item";
    record["title"] = "Task " + std::to_string(i);
    record["task"] = Json{{"status", "todo"}, {"rank", "a" + std::to_string(i)}};
    list.push_back(std::make_shared<const Json>(std::move(record)));
  }
  return kernel::makeState(list);
}

void BM_ApplyChanges(benchmark::State& bench) {
  const kernel::StatePtr state = vault(static_cast<int>(bench.range(0)));
  // The middle record, so the changed position does not sit at either end.
  const std::string id = "todo:" + std::to_string(bench.range(0) / 2);
  const kernel::RecordPtr before = state->record(id);
  Json changed = *before;
  changed["title"] = "Renamed";
  // The change set is built once outside the loop, so only applyChanges is timed.
  const kernel::ChangeSet changes = {
      kernel::Change{kernel::ChangeKind::kRec, id, before, std::make_shared<const Json>(changed)}};
  for (auto _ : bench) {
    benchmark::DoNotOptimize(kernel::applyChanges(state, changes));
  }
}
// Two sizes show how the cost of one change grows with vault size.
BENCHMARK(BM_ApplyChanges)->Arg(1000)->Arg(20000);

void BM_ExecOpPatch(benchmark::State& bench) {
  // Registry, state and call are set up once; each iteration runs the same call against the same
  // input state, which execOp leaves unchanged.
  ops::OpRegistry registry;
  ops::OpDef def;
  def.name = "bench.rename";
  def.label = "Rename";
  def.undoable = true;
  def.exec = [](ops::TxContext& ctx, const Json& args) {
    ctx.patch(args.at("id").get<std::string>(), Json{{"title", args.at("title")}});
    return Json(nullptr);
  };
  registry.defineOp(std::move(def));
  const kernel::StatePtr state = vault(static_cast<int>(bench.range(0)));
  ops::Env env;
  env.now = "2026-03-04T10:20:30";
  ops::Call call{"tx", "bench.rename",
                 Json{{"id", "todo:" + std::to_string(bench.range(0) / 2)}, {"title", "Renamed"}},
                 env.now, ops::Actor{}};
  for (auto _ : bench) {
    // Times the whole run: lookup, translation, the body's patch, the checks and building the
    // result.
    benchmark::DoNotOptimize(ops::execOp(registry, state, call, env));
  }
}
BENCHMARK(BM_ExecOpPatch)->Arg(1000)->Arg(20000);

}  // namespace
}  // namespace nuvra
