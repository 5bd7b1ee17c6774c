// The Today and All lists of a 20.000-todo state: the first call on a fresh
// state (views, facts, members, groups) and the cached call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/kernel/state.h"
#include "core/dates/calendar.h"
#include "core/todos/views.h"

namespace nuvra::todos {
namespace {

constexpr const char* kToday = "2026-03-10";

kernel::StatePtr benchState(int count) {
  std::vector<kernel::RecordPtr> records;
  for (int p = 0; p < 40; ++p) {
    const std::string slug = "p" + std::to_string(p);
    records.push_back(std::make_shared<const Json>(Json{
        {"id", "project:" + slug}, {"type", "project"}, {"slug", slug}, {"title", "Project " + slug},
        {"tag", slug}, {"status", p % 5 == 0 ? "Paused" : "Active"}, {"archived", nullptr}}));
  }
  for (int p = 0; p < 10; ++p) {
    const std::string slug = "h" + std::to_string(p);
    records.push_back(std::make_shared<const Json>(Json{{"id", "place:" + slug}, {"type", "place"}, {"slug", slug},
                                                        {"title", "Place " + slug}, {"tag", slug},
                                                        {"archived", nullptr}}));
  }
  for (int i = 0; i < count; ++i) {
    Json record = {{"id", "item:" + std::to_string(100000 + i)}, {"type", "item"},
                   {"title", "Task number " + std::to_string(i)}, {"aliases", Json::array()},
                   {"archived", nullptr}, {"created", "2026-01-01T08:00:00"}, {"updated", "2026-01-01T08:00:00"}};
    Json task = {{"status", i % 7 == 0 ? "doing" : "todo"}, {"done", nullptr}, {"rank", "a" + std::to_string(i % 10)}};
    // The offset runs from -45 to +44 days, so dates fall both before and after kToday.
    const std::string day = addDays(kToday, (i % 90) - 45);
    // The index modulo 6 picks where the date goes: a timed block on the record, a planned day, a
    // deadline, today plus evening, someday, or no date at all for case 5.
    switch (i % 6) {
      case 0:
        record["time"] = {{"start", day + "T09:00:00"}, {"end", day + "T09:45:00"}, {"allDay", false}, {"source", "zarn"}};
        break;
      case 1:
        task["day"] = day;
        break;
      case 2:
        task["deadline"] = day;
        break;
      case 3:
        task["day"] = kToday;
        task["evening"] = kToday;
        break;
      case 4:
        task["someday"] = true;
        break;
      default:
        break;
    }
    if (i % 11 == 0) {
      task["status"] = "done";
      task["done"] = day + "T10:00:00";
    }
    if (i % 13 == 0) task["available"] = addDays(kToday, 3);
    record["task"] = task;
    Json links = {{"people", Json::array()}};
    if (i % 3 == 0) links["project"] = "project:p" + std::to_string(i % 40);
    if (i % 8 == 0) links["place"] = "place:h" + std::to_string(i % 10);
    record["links"] = links;
    records.push_back(std::make_shared<const Json>(std::move(record)));
  }
  return kernel::makeState(records);
}

// A fixed list with an empty id, the default sort and no board.
ListQuery queryFor(ListKind kind, GroupMode mode) {
  ListQuery query;
  query.list = {kind, {}};
  query.today = kToday;
  query.mode = mode;
  return query;
}

// Times the cold path. The base state is built once, outside the loop, and each iteration times
// only the listView call on a newly derived state, whose view is computed from nothing.
void listFirst(benchmark::State& bench, const ListQuery& query) {
  const kernel::StatePtr base = benchState(static_cast<int>(bench.range(0)));
  kernel::StatePtr fresh;
  for (auto _ : bench) {
    bench.PauseTiming();
    // A state that shares the records but has an empty cache; the previous
    // one is dropped here, outside the measured time.
    fresh = kernel::applyChanges(base, {}, base->rev() + 1);
    bench.ResumeTiming();
    // Consuming `rows` through DoNotOptimize keeps the call from being removed.
    benchmark::DoNotOptimize(listView(*fresh, query).rows);
  }
}

// The call before the loop fills the cache, so each iteration times only the lookup of the same
// query on the same state.
void listCached(benchmark::State& bench, const ListQuery& query) {
  const kernel::StatePtr state = benchState(static_cast<int>(bench.range(0)));
  listView(*state, query);
  for (auto _ : bench) benchmark::DoNotOptimize(listView(*state, query).rows);
}

// Today is grouped by day and All by project, so the two benchmarks exercise different grouping.
void BM_TodayListFirst(benchmark::State& bench) { listFirst(bench, queryFor(ListKind::kToday, GroupMode::kDay)); }
BENCHMARK(BM_TodayListFirst)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TodayListCached(benchmark::State& bench) { listCached(bench, queryFor(ListKind::kToday, GroupMode::kDay)); }
BENCHMARK(BM_TodayListCached)->Arg(20000);

void BM_AllListFirst(benchmark::State& bench) { listFirst(bench, queryFor(ListKind::kAll, GroupMode::kProject)); }
BENCHMARK(BM_AllListFirst)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AllListCached(benchmark::State& bench) { listCached(bench, queryFor(ListKind::kAll, GroupMode::kProject)); }
BENCHMARK(BM_AllListCached)->Arg(20000);

// A second list on a state whose todo views are already computed.
void BM_AllListAfterViews(benchmark::State& bench) {
  const kernel::StatePtr base = benchState(static_cast<int>(bench.range(0)));
  const ListQuery query = queryFor(ListKind::kAll, GroupMode::kProject);
  kernel::StatePtr fresh;
  for (auto _ : bench) {
    bench.PauseTiming();
    fresh = kernel::applyChanges(base, {}, base->rev() + 1);
    listView(*fresh, queryFor(ListKind::kToday, GroupMode::kDay));
    bench.ResumeTiming();
    benchmark::DoNotOptimize(listView(*fresh, query).rows);
  }
}
BENCHMARK(BM_AllListAfterViews)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CountsFirst(benchmark::State& bench) {
  const kernel::StatePtr base = benchState(static_cast<int>(bench.range(0)));
  kernel::StatePtr fresh;
  for (auto _ : bench) {
    bench.PauseTiming();
    fresh = kernel::applyChanges(base, {}, base->rev() + 1);
    // The ordered facts are computed while timing is paused, so their cost stays out of the
    // measured listCounts call.
    orderedTodoFacts(*fresh);
    bench.ResumeTiming();
    // The size of the count map is consumed so the pass is not optimized away.
    benchmark::DoNotOptimize(listCounts(*fresh, kToday).byKey.size());
  }
}
BENCHMARK(BM_CountsFirst)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvra::todos
