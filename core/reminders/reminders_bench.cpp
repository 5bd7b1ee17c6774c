// What the firing loop asks every second on a 20.000-todo vault where every
// fifth todo has a reminder: due entries on a fresh state (owners index
// built) and on a state whose index is cached; the host schedule at locking.
#include <benchmark/benchmark.h>

#include <string>

#include "core/kernel/state.h"
#include "core/reminders/reminder_model.h"
#include "core/reminders/reminder_schedule.h"

namespace nuvra::reminders {
namespace {

constexpr const char* kNow = "2026-03-04T12:00:00";

kernel::StatePtr vault(int count) {
  std::vector<kernel::RecordPtr> list;
  for (int i = 0; i < count; ++i) {
    Json record = {{"id", "item:" + std::to_string(100000 + i)},
                   {"type", "item"},
                   {"title", "Task number " + std::to_string(i)},
                   {"archived", nullptr},
                   {"task", {{"status", "todo"}, {"done", nullptr}, {"day", "2026-03-0" + std::to_string(1 + i % 9)}}}};
    if (i % 5 == 0) {
      record["reminders"] = Json::array({{{"key", "r1"}, {"offset", -15 * (i % 7)}}});
      if (i % 10 == 0) record["reminders"].push_back({{"key", "r2"}, {"at", "2026-03-05T08:00:00"}});
    }
    list.push_back(std::make_shared<const Json>(std::move(record)));
  }
  return kernel::makeState(list);
}

void BM_DueEntriesFreshState(benchmark::State& bench) {
  const kernel::StatePtr base = vault(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    bench.PauseTiming();
    const kernel::StatePtr fresh = kernel::applyChanges(base, {}, base->rev() + 1);
    bench.ResumeTiming();
    benchmark::DoNotOptimize(dueEntries(*fresh, kNow).size());
  }
}
BENCHMARK(BM_DueEntriesFreshState)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DueEntriesCachedOwners(benchmark::State& bench) {
  const kernel::StatePtr state = vault(static_cast<int>(bench.range(0)));
  reminderOwners(*state);
  for (auto _ : bench) benchmark::DoNotOptimize(dueEntries(*state, kNow).size());
}
BENCHMARK(BM_DueEntriesCachedOwners)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UpcomingSchedule(benchmark::State& bench) {
  const kernel::StatePtr state = vault(static_cast<int>(bench.range(0)));
  reminderOwners(*state);
  for (auto _ : bench) benchmark::DoNotOptimize(upcomingSchedule(*state, kNow, kMaxScheduled).size());
}
BENCHMARK(BM_UpcomingSchedule)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvra::reminders
