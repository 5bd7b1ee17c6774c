// Cost of the everyday todo operations on a vault of 20.000 todos: adding
// one (which looks for the top rank), completing one and planning one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/kernel/state.h"
#include "core/ops/op_registry.h"
#include "core/ops/runner.h"
#include "core/todos/todo_ops.h"

namespace nuvra {
namespace {

constexpr int kTodos = 20000;

// Every third record (i % 3 == 0) gets a day built from i % 10, and every fifth gets one offset
// reminder of -30.
kernel::StatePtr vault() {
  std::vector<kernel::RecordPtr> list;
  for (int i = 0; i < kTodos; ++i) {
    Json record = Json::object();
    record["id"] = "todo:t" + std::to_string(i);
    record["type"] = "item";
    record["slug"] = "t" + std::to_string(i);
    record["title"] = "Task " + std::to_string(i);
    record["aliases"] = Json::array();
    record["archived"] = nullptr;
    record["task"] = Json{{"status", "todo"}, {"done", nullptr}, {"rank", "a" + std::to_string(i)}};
    if (i % 3 == 0) record["task"]["day"] = "2026-03-1" + std::to_string(i % 10);
    if (i % 5 == 0) record["reminders"] = Json::array({{{"key", "r1"}, {"offset", -30}}});
    list.push_back(std::make_shared<const Json>(std::move(record)));
  }
  return kernel::makeState(list);
}

// A fresh registry and vault are built for each benchmark, so the benchmarks do not affect one
// another.
void runOp(benchmark::State& bench, const std::string& op, const Json& args) {
  ops::OpRegistry registry;
  todos::registerTodoOps(registry);
  const kernel::StatePtr state = vault();
  ops::Env env;
  env.now = "2026-03-10T09:00:00";
  const ops::Call call{"tx", op, args, env.now, ops::Actor{}};
  // This first run is outside the timed loop. Each timed run gets the same state pointer, and the
  // result is kept only so that the call is not optimised away.
  ops::execOp(registry, state, call, env);  // warms the per-state caches
  for (auto _ : bench) {
    benchmark::DoNotOptimize(ops::execOp(registry, state, call, env));
  }
}

void BM_TodoAdd(benchmark::State& bench) {
  runOp(bench, "todo.add", Json{{"id", "todo:new"}, {"text", "Call mum tomorrow 14:00 remind 15m"}});
}
BENCHMARK(BM_TodoAdd);

void BM_TodoToggle(benchmark::State& bench) {
  runOp(bench, "todo.toggle", Json{{"id", "todo:t9999"}, {"nextId", "todo:next"}});
}
BENCHMARK(BM_TodoToggle);

void BM_TodoPlan(benchmark::State& bench) {
  runOp(bench, "todo.plan", Json{{"id", "todo:t10000"}, {"day", "2026-03-12"}, {"time", "10:00"}});
}
BENCHMARK(BM_TodoPlan);

}  // namespace
}  // namespace nuvra
