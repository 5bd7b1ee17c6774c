// TodoView of every todo on a 20.000-todo state: computed on a state of a
// new line, after one change to a state whose views exist, and read again
// from the per-state cache.
#include <benchmark/benchmark.h>

#include <string>

#include "core/kernel/state.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// Builds `count` records with ids from item:100000 up. Every third record has a 45-minute timed
// block and duration 45, the next has a task day, and the third has neither. Every fourth links a
// project, every fifth has one offset reminder, and every seventh is doing.
std::vector<kernel::RecordPtr> todoRecords(int count) {
  std::vector<kernel::RecordPtr> list;
  for (int i = 0; i < count; ++i) {
    Json record = Json::object();
    record["id"] = "item:" + std::to_string(100000 + i);
    record["type"] = "item";
    record["title"] = "Task number " + std::to_string(i);
    record["aliases"] = Json::array();
    record["archived"] = nullptr;
    record["created"] = "2026-01-01T08:00:00";
    record["updated"] = "2026-01-01T08:00:00";
    Json task = {{"status", i % 7 == 0 ? "doing" : "todo"}, {"done", nullptr}, {"rank", "a" + std::to_string(i % 10)}};
    if (i % 3 == 0) {
      record["time"] = {{"start", "2026-03-02T09:00:00"}, {"end", "2026-03-02T09:45:00"},
                        {"allDay", false}, {"source", "zarn"}};
      task["duration"] = 45;
    } else if (i % 3 == 1) {
      task["day"] = "2026-03-04";
    }
    record["task"] = task;
    if (i % 4 == 0) record["links"] = {{"project", "project:p" + std::to_string(i % 20)}, {"people", Json::array()}};
    if (i % 5 == 0) record["reminders"] = Json::array({{{"key", "r1"}, {"offset", -15}}});
    // Records are shared pointers, so states made from this list hold the same record objects.
    list.push_back(std::make_shared<const Json>(std::move(record)));
  }
  return list;
}

void BM_AllTodoViewsFirst(benchmark::State& bench) {
  const std::vector<kernel::RecordPtr> records = todoRecords(static_cast<int>(bench.range(0)));
  const kernel::StatePtr base = kernel::makeState(records);
  for (auto _ : bench) {
    // Building the state is kept out of the timing; only allTodoViews is measured.
    bench.PauseTiming();
    // The same records in a state with no caches of its own or of a parent.
    const kernel::StatePtr fresh = kernel::makeState(records);
    bench.ResumeTiming();
    benchmark::DoNotOptimize(allTodoViews(*fresh).size());
  }
}
BENCHMARK(BM_AllTodoViewsFirst)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AllTodoViewsAfterOneChange(benchmark::State& bench) {
  const std::vector<kernel::RecordPtr> records = todoRecords(static_cast<int>(bench.range(0)));
  // Not const: each iteration replaces it with the state derived from it.
  kernel::StatePtr state = kernel::makeState(records);
  // The first call before the loop builds the parent's views, so each timed call runs on a state
  // derived from one whose views exist.
  allTodoViews(*state);
  int n = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    const kernel::RecordPtr& before = records[static_cast<std::size_t>(n++) % records.size()];
    // Copies the record as the current state holds it, so a record renamed before keeps its other
    // fields.
    Json after = *state->record(before->at("id").get<std::string>());
    after["title"] = "Renamed " + std::to_string(n);
    kernel::Change change{kernel::ChangeKind::kRec, after["id"].get<std::string>(), nullptr,
                          std::make_shared<const Json>(std::move(after))};
    // One changed record per iteration; the derived state keeps every other record pointer.
    state = kernel::applyChanges(state, {change});
    bench.ResumeTiming();
    benchmark::DoNotOptimize(allTodoViews(*state).size());
  }
}
BENCHMARK(BM_AllTodoViewsAfterOneChange)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AllTodoViewsCached(benchmark::State& bench) {
  const kernel::StatePtr state = kernel::makeState(todoRecords(static_cast<int>(bench.range(0))));
  // A warm-up call, so the loop reads only the per-state memo.
  allTodoViews(*state);
  for (auto _ : bench) benchmark::DoNotOptimize(allTodoViews(*state).size());
}
// No unit is set, so the benchmark library's default time unit applies.
BENCHMARK(BM_AllTodoViewsCached)->Arg(20000);

}  // namespace
}  // namespace nuvra::todos
