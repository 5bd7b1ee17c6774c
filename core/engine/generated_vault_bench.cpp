// The engine over generated vaults of 1.000, 5.000 and the largest size that
// fits the document limit, through the same JSON protocol the page uses:
// open, prepare of small operations, the next document, list views, counts,
// quick add and a CSV review. Named vault/<case>/<todos> so that one size
// can be run per process (peak_mb is the process's maximum resident size).
// The "op" cases run the operation alone; "prepare" adds the next document.
//
// Vaults come from $YOXA_BENCH_VAULTS/vault-<todos>.json (default
// build/bench, written by vault_gen) or are generated here when missing.
// $YOXA_BENCH_SIZES overrides the sizes ("1000,5000").
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/vault_generator.h"
#include "core/kernel/json_text.h"
#include "core/ops/runner.h"
#include "core/todos/views.h"

namespace nuvra::engine {
namespace {

constexpr const char* kToday = "2026-03-10";
constexpr const char* kAt = "2026-03-10T09:00:00";
constexpr double kNowMs = 1773133200000.0;
// The largest generated vault that stays within 20000 records and 5242880
// bytes with the activity it keeps (see bench/README.md).
constexpr int kLargest = 9000;
constexpr std::size_t kLargestActivity = 2000;

std::vector<int> sizes() {
  const char* env = std::getenv("YOXA_BENCH_SIZES");
  if (env == nullptr || *env == '\0') return {1000, 5000, kLargest};
  std::vector<int> out;
  std::stringstream list(env);
  for (std::string item; std::getline(list, item, ',');) out.push_back(std::stoi(item));
  return out;
}

const std::string& vaultText(int todos) {
  static std::map<int, std::string> texts;
  auto it = texts.find(todos);
  if (it != texts.end()) return it->second;
  const char* dir = std::getenv("YOXA_BENCH_VAULTS");
  const std::string path = std::string(dir != nullptr ? dir : "build/bench") + "/vault-" + std::to_string(todos) + ".json";
  std::ifstream file(path, std::ios::binary);
  std::string text;
  if (file) {
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } else {
    VaultRecipe recipe;
    recipe.todos = todos;
    recipe.activityLimit = todos >= kLargest ? kLargestActivity : 0;
    text = generateVault(recipe).text;
  }
  return texts.emplace(todos, std::move(text)).first->second;
}

// One open vault and the identifiers of its open todos.
struct Bench {
  explicit Bench(int todos) : todos(todos) {
    reopen();
    engine.session().state()->recs().forEach([&](const std::string& id, const kernel::RecordPtr& record) {
      const Json* task = record->contains("task") ? &record->at("task") : nullptr;
      if (task != nullptr && task->value("status", "") != "done" && record->value("archived", Json()).is_null() &&
          !task->contains("repeat")) {
        open.push_back(id);
      }
    });
  }

  // Back to the vault as generated: cases that adopt changes start from it,
  // so the activity they add never accumulates past the document limit.
  void reopen() { engine.call("engine.open", {{"documentText", vaultText(todos)}}); }

  std::string nextTodo() { return open[(pick++ * 7919) % open.size()]; }

  Json request(const std::string& method, const Json& params) {
    return Json{{"id", 1}, {"method", method}, {"params", params}};
  }

  // Through the text protocol, as the page calls it; a refusal aborts the run.
  std::string call(const std::string& method, const Json& params) {
    std::string response = engine.handle(kernel::toJsonText(request(method, params)));
    // {"id":1,"error":… or {"id":1,"result":…
    if (response.compare(0, 15, "{\"id\":1,\"error\"") == 0) {
      throw std::runtime_error(method + ": " + response);
    }
    return response;
  }

  Json callOf(const std::string& op, const Json& args) {
    return {{"call", {{"opId", "bench-" + std::to_string(tx++)}, {"op", op}, {"args", args}, {"at", kAt},
                      {"actor", {{"who", "mervo"}, {"device", "mac"}}}}},
            {"nowMs", kNowMs}};
  }

  std::string prepare(const std::string& op, const Json& args) { return call("engine.prepare", callOf(op, args)); }

  // engine.prepareBatch's params firing the first `count` due reminders.
  Json fireCalls(std::size_t count) {
    const Json due = Json::parse(call("reminders.due", {{"now", kAt}}))["result"];
    Json calls = Json::array();
    for (std::size_t i = 0; i < count && i < due.size(); ++i) {
      calls.push_back({{"opId", "bench-" + std::to_string(tx++)},
                       {"op", "reminder.fire"},
                       {"args", {{"id", due[i]["owner"]}, {"key", due[i]["key"]}, {"at", kAt}}},
                       {"at", kAt},
                       {"actor", {{"who", "rule"}}}});
    }
    return {{"calls", std::move(calls)}, {"nowMs", kNowMs}};
  }

  // How many reminders are due at the bench's moment.
  std::size_t dueCount() { return Json::parse(call("reminders.due", {{"now", kAt}}))["result"].size(); }

  // A small adopted change; returns its transaction.
  std::string change() {
    const std::string txId = "bench-" + std::to_string(tx);
    const std::string time = (tx % 10 < 2 ? "0" : "") + std::to_string(8 + tx % 10) + (tx % 2 ? ":30" : ":00");
    prepare("todo.plan", {{"id", nextTodo()}, {"day", tx % 2 ? "2026-03-10" : "2026-03-11"}, {"time", time}});
    call("engine.adopt", Json::object());
    return txId;
  }

  int todos;
  Engine engine;
  std::vector<std::string> open;
  std::size_t pick = 0;
  int tx = 0;
};

// One open vault per size, shared by the cases; they leave it changed only
// by small adopted plans.
Bench& benchFor(int todos) {
  static std::map<int, std::unique_ptr<Bench>> benches;
  std::unique_ptr<Bench>& bench = benches[todos];
  if (!bench) bench = std::make_unique<Bench>(todos);
  return *bench;
}

void finish(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string csvText(int rows) {
  std::string text = "Title,Notes,Plan on,Deadline,Key,Parent";
  for (int i = 0; i < rows; ++i) {
    const std::string day = "2026-03-" + std::to_string(10 + i % 18);
    const std::string parent = i % 10 > 0 && i % 3 == 0 ? "k" + std::to_string(i - i % 10) : "";
    text += "\nImported task " + std::to_string(i) + ",\"Notes, line " + std::to_string(i) + "\"," +
            (i % 2 ? day : "") + "," + (i % 7 ? "" : day) + ",k" + std::to_string(i) + "," + parent;
  }
  return text;
}

using Case = std::function<void(benchmark::State&, Bench&)>;

// Measures `body` with an untimed `before` (its result handed over) and
// `after` around each iteration.
template <typename Before, typename Body, typename After>
void around(benchmark::State& state, Before before, Body body, After after) {
  for (auto _ : state) {
    state.PauseTiming();
    auto prepared = before();
    state.ResumeTiming();
    body(prepared);
    state.PauseTiming();
    after();
    state.ResumeTiming();
  }
}

void prepareCase(benchmark::State& state, Bench& bench, const std::function<Json()>& args, const std::string& op) {
  // As in use, the current state is the outcome of an adopted, checked
  // change, so the save checks look at what the next change touches.
  bench.change();
  around(
      state, [&] { return args(); }, [&](const Json& a) { benchmark::DoNotOptimize(bench.prepare(op, a)); },
      [&] { bench.call("engine.discard", Json::object()); });
}

// The firing loop after an open (114 reminders are due at the bench's moment
// in the largest vault): due entries fired `batch` at a time, each batch
// prepared and adopted before the next, as the page does. A vault with fewer
// than `atLeast` due entries is skipped rather than run dry.
void fireBatchCase(benchmark::State& state, Bench& bench, std::size_t batch, std::size_t atLeast) {
  bench.change();
  if (bench.dueCount() < atLeast) return state.SkipWithError("fewer reminders are due than the case fires");
  around(
      state, [&] { return bench.fireCalls(batch); },
      [&](const Json& calls) { benchmark::DoNotOptimize(bench.call("engine.prepareBatch", calls)); },
      [&] { bench.call("engine.adopt", Json::object()); });
}

// The operation alone, without the next document: the runner on the state.
void opCase(benchmark::State& state, Bench& bench, const std::function<ops::Call()>& call) {
  ops::Env env;
  env.now = kAt;
  env.nowMs = kNowMs;
  env.randomBytes = [] { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(10, 7)); };
  env.journal = [&bench](const std::string& txId) { return bench.engine.session().journal(txId); };
  around(
      state, [&] { return call(); },
      [&](const ops::Call& c) {
        benchmark::DoNotOptimize(ops::execOp(bench.engine.ops(), bench.engine.session().state(), c, env));
      },
      [] {});
}

ops::Call opCall(Bench& bench, const std::string& op, const Json& args) {
  ops::Call call;
  call.opId = "bench-" + std::to_string(bench.tx++);
  call.op = op;
  call.args = args;
  call.at = kAt;
  call.actor.device = "mac";
  return call;
}

// A filter that reads the view (status, day) and the stored record
// (inherited tags) of every todo.
constexpr const char* kBenchFilter = "-status:waiting;day:..this-month,none;-tag:errand";

void listAfterChange(benchmark::State& state, Bench& bench, const Json& params) {
  bench.call("todos.list", params);  // the page always listed the state before the change
  around(
      state, [&] { return bench.change(); }, [&](const std::string&) { benchmark::DoNotOptimize(bench.call("todos.list", params)); },
      [] {});
}

// As the page asks after a change: since the answer it holds, so the
// answer carries only what changed. Counts the answer's bytes.
void listSinceAfterChange(benchmark::State& state, Bench& bench, const Json& params) {
  const auto tokenOf = [](const std::string& response) {
    const std::size_t at = response.rfind(",\"answer\":");
    return std::stoull(response.substr(at + 10));
  };
  std::uint64_t held = tokenOf(bench.call("todos.list", params));
  std::size_t bytes = 0;
  around(
      state, [&] { return bench.change(); },
      [&](const std::string&) {
        Json asked = params;
        asked["since"] = held;
        const std::string response = bench.call("todos.list", asked);
        held = tokenOf(response);
        bytes = response.size();
      },
      [] {});
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void cached(benchmark::State& state, Bench& bench, const std::string& method, const Json& params) {
  bench.call(method, params);
  for (auto _ : state) benchmark::DoNotOptimize(bench.call(method, params));
}

// The core's list computation alone (no JSON): membership, groups, sort.
void coreList(benchmark::State& state, Bench& bench, todos::ListKind kind, todos::GroupMode mode, bool afterChange) {
  todos::ListQuery query;
  query.list = {kind, {}};
  query.today = kToday;
  query.mode = mode;
  todos::listView(*bench.engine.session().state(), query);
  for (auto _ : state) {
    if (afterChange) {
      state.PauseTiming();
      bench.change();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(todos::listView(*bench.engine.session().state(), query).rows);
  }
}

// The page's calls between an open and its first drawn row, in order.
void firstWindow(Bench& bench) {
  bench.call("reminders.fired", {{"now", kAt}, {"lockScreenSafe", true}, {"dues", Json::object()}});
  bench.call("reminders.due", {{"now", kAt}});
  bench.call("todos.catalog", Json::object());
  const std::string list = bench.call(
      "todos.list", {{"today", kToday}, {"layout", "list"}, {"view", "all"}, {"g", "none"}, {"window", {{"rows", 60}}}});
  // The drawn rows' identifiers, read off the answer's text.
  Json ids = Json::array();
  for (std::size_t at = list.find("\"rows\":["); at != std::string::npos && ids.size() < 60;) {
    at = list.find("{\"id\":\"", at);
    if (at == std::string::npos) break;
    at += 7;
    const std::size_t end = list.find('"', at);
    ids.push_back(list.substr(at, end - at));
    at = end;
  }
  benchmark::DoNotOptimize(bench.call("todos.rowFacts", {{"ids", ids}, {"today", kToday}, {"now", kAt}}));
}

const std::vector<std::pair<std::string, Case>>& cases() {
  static const std::vector<std::pair<std::string, Case>> list = {
      {"open vault",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"documentText", vaultText(static_cast<int>(state.range(0)))}};
         for (auto _ : state) benchmark::DoNotOptimize(bench.engine.call("engine.open", params));
       }},
      {"todos.list all, after open",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"documentText", vaultText(static_cast<int>(state.range(0)))}};
         around(
             state, [&] { return bench.engine.call("engine.open", params); },
             [&](const Json&) { benchmark::DoNotOptimize(bench.call("todos.list", {{"view", "all"}, {"today", kToday}})); },
             [] {});
       }},
      // The page's first read after an open: the rows that fill a tall screen.
      {"todos.list all, first window after open",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"documentText", vaultText(static_cast<int>(state.range(0)))}};
         around(
             state, [&] { return bench.engine.call("engine.open", params); },
             [&](const Json&) {
               benchmark::DoNotOptimize(
                   bench.call("todos.list", {{"view", "all"}, {"today", kToday}, {"window", {{"rows", 60}}}}));
             },
             [] {});
       }},
      // Exactly what the page asks on its way to the first drawn row after
      // an open: due reminders, the catalog, the start list as a window of
      // 60 rows, and the row facts of those rows.
      {"open then first window",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"documentText", vaultText(static_cast<int>(state.range(0)))}};
         for (auto _ : state) {
           benchmark::DoNotOptimize(bench.engine.call("engine.open", params));
           firstWindow(bench);
         }
       }},
      {"first window after open",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"documentText", vaultText(static_cast<int>(state.range(0)))}};
         around(
             state, [&] { return bench.engine.call("engine.open", params); }, [&](const Json&) { firstWindow(bench); },
             [] {});
       }},
      {"op todo.add",
       [](benchmark::State& state, Bench& bench) {
         opCase(state, bench, [&] {
           return opCall(bench, "todo.add", {{"id", "item:bench" + std::to_string(bench.tx)}, {"text", "Bench todo tomorrow"}});
         });
       }},
      {"op todo.toggle",
       [](benchmark::State& state, Bench& bench) {
         opCase(state, bench, [&] { return opCall(bench, "todo.toggle", {{"id", bench.nextTodo()}}); });
       }},
      {"op todo.plan",
       [](benchmark::State& state, Bench& bench) {
         opCase(state, bench, [&] { return opCall(bench, "todo.plan", {{"id", bench.nextTodo()}, {"day", "2026-03-12"}}); });
       }},
      {"op undo",
       [](benchmark::State& state, Bench& bench) {
         opCase(state, bench, [&] { return opCall(bench, "undo", {{"txId", bench.change()}}); });
       }},
      {"prepare todo.add",
       [](benchmark::State& state, Bench& bench) {
         prepareCase(state, bench, [&] { return Json{{"id", "item:bench" + std::to_string(bench.tx)}, {"text", "Bench todo tomorrow"}}; },
                     "todo.add");
       }},
      // As the quick add meets it: every add is adopted, so each prepare runs
      // on a state whose cached views are not built yet.
      {"prepare todo.add, each adopted",
       [](benchmark::State& state, Bench& bench) {
         around(
             state, [&] { return Json{{"id", "item:bench" + std::to_string(bench.tx)}, {"text", "Bench todo tomorrow"}}; },
             [&](const Json& a) { benchmark::DoNotOptimize(bench.prepare("todo.add", a)); },
             [&] { bench.call("engine.adopt", Json::object()); });
       }},
      {"prepareBatch reminder.fire x12, each adopted",
       [](benchmark::State& state, Bench& bench) { fireBatchCase(state, bench, 12, 48); }},
      {"prepareBatch reminder.fire x1, each adopted",
       [](benchmark::State& state, Bench& bench) { fireBatchCase(state, bench, 1, 16); }},
      {"prepare todo.toggle",
       [](benchmark::State& state, Bench& bench) {
         prepareCase(state, bench, [&] { return Json{{"id", bench.nextTodo()}}; }, "todo.toggle");
       }},
      {"prepare todo.plan",
       [](benchmark::State& state, Bench& bench) {
         prepareCase(state, bench, [&] { return Json{{"id", bench.nextTodo()}, {"day", "2026-03-12"}}; }, "todo.plan");
       }},
      {"prepare undo",
       [](benchmark::State& state, Bench& bench) {
         prepareCase(state, bench, [&] { return Json{{"txId", bench.change()}}; }, "undo");
       }},
      {"next document",
       [](benchmark::State& state, Bench& bench) {
         int round = 0;
         around(
             state, [&] { return Json{{"prefs", {{"round", round++}}}}; },
             [&](const Json& params) { benchmark::DoNotOptimize(bench.call("engine.preparePrefs", params)); },
             [&] { bench.call("engine.discard", Json::object()); });
       }},
      {"todos.list today, after a change",
       [](benchmark::State& state, Bench& bench) { listAfterChange(state, bench, {{"view", "today"}, {"today", kToday}}); }},
      {"todos.list today, cached",
       [](benchmark::State& state, Bench& bench) { cached(state, bench, "todos.list", {{"view", "today"}, {"today", kToday}}); }},
      {"todos.list upcoming, after a change",
       [](benchmark::State& state, Bench& bench) { listAfterChange(state, bench, {{"view", "upcoming"}, {"today", kToday}}); }},
      {"todos.list upcoming, cached",
       [](benchmark::State& state, Bench& bench) { cached(state, bench, "todos.list", {{"view", "upcoming"}, {"today", kToday}}); }},
      {"todos.list all, after a change",
       [](benchmark::State& state, Bench& bench) { listAfterChange(state, bench, {{"view", "all"}, {"today", kToday}}); }},
      {"todos.list all, after a change, since the last answer",
       [](benchmark::State& state, Bench& bench) { listSinceAfterChange(state, bench, {{"view", "all"}, {"today", kToday}}); }},
      {"todos.list all, cached",
       [](benchmark::State& state, Bench& bench) { cached(state, bench, "todos.list", {{"view", "all"}, {"today", kToday}}); }},
      {"todos.list all filtered, after a change",
       [](benchmark::State& state, Bench& bench) {
         listAfterChange(state, bench, {{"view", "all"}, {"today", kToday}, {"f", kBenchFilter}});
       }},
      {"todos.list all filtered and searched, after a change",
       [](benchmark::State& state, Bench& bench) {
         listAfterChange(state, bench, {{"view", "all"}, {"today", kToday}, {"f", kBenchFilter}, {"q", "call"}});
       }},
      {"list view today (core), after a change",
       [](benchmark::State& state, Bench& bench) { coreList(state, bench, todos::ListKind::kToday, todos::GroupMode::kDay, true); }},
      {"list view today (core), cached",
       [](benchmark::State& state, Bench& bench) { coreList(state, bench, todos::ListKind::kToday, todos::GroupMode::kDay, false); }},
      {"list view all (core), after a change",
       [](benchmark::State& state, Bench& bench) { coreList(state, bench, todos::ListKind::kAll, todos::GroupMode::kProject, true); }},
      {"list view all (core), cached",
       [](benchmark::State& state, Bench& bench) { coreList(state, bench, todos::ListKind::kAll, todos::GroupMode::kProject, false); }},
      {"todos.rowFacts of 30 drawn rows, after a change",
       [](benchmark::State& state, Bench& bench) {
         // The rows a list window draws: the first 30 of All.
         const Json list = Json::parse(bench.call("todos.list", {{"view", "all"}, {"today", kToday}}));
         Json ids = Json::array();
         for (const Json& group : list["result"]["groups"]) {
           for (const Json& row : group["rows"]) {
             if (ids.size() < 30) ids.push_back(row["id"]);
           }
         }
         const Json params = {{"ids", ids}, {"today", kToday}, {"now", kAt}};
         bench.call("todos.rowFacts", params);
         around(
             state, [&] { return bench.change(); },
             [&](const std::string&) { benchmark::DoNotOptimize(bench.call("todos.rowFacts", params)); }, [] {});
       }},
      {"todos.counts, after a change",
       [](benchmark::State& state, Bench& bench) {
         bench.call("todos.counts", {{"today", kToday}});
         around(
             state, [&] { return bench.change(); },
             [&](const std::string&) { benchmark::DoNotOptimize(bench.call("todos.counts", {{"today", kToday}})); }, [] {});
       }},
      {"todos.counts, cached",
       [](benchmark::State& state, Bench& bench) { cached(state, bench, "todos.counts", {{"today", kToday}}); }},
      {"todos.search, after a change",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"text", "call ana"}};
         bench.call("todos.search", params);
         around(
             state, [&] { return bench.change(); },
             [&](const std::string&) { benchmark::DoNotOptimize(bench.call("todos.search", params)); }, [] {});
       }},
      {"todos.search, cached",
       [](benchmark::State& state, Bench& bench) { cached(state, bench, "todos.search", {{"text", "call ana"}}); }},
      {"quickadd.parse",
       [](benchmark::State& state, Bench& bench) {
         int round = 0;
         for (auto _ : state) {
           benchmark::DoNotOptimize(bench.call(
               "quickadd.parse", {{"text", "Call Ana tomorrow 9:00 #home for " + std::to_string(round++) + " min"}, {"today", kToday}}));
         }
       }},
      {"csv.review 500 rows",
       [](benchmark::State& state, Bench& bench) {
         const Json params = {{"text", csvText(500)}};
         for (auto _ : state) benchmark::DoNotOptimize(bench.call("csv.review", params));
       }},
  };
  return list;
}

// Cases that adopt a change on every iteration.
bool adopts(const std::string& name) {
  return name.find("undo") != std::string::npos || name.find("after a change") != std::string::npos;
}

// Cases that change the vault at all start from it as generated.
bool reopens(const std::string& name) { return adopts(name) || name.find("prepare") != std::string::npos; }

const bool kRegistered = [] {
  for (int size : sizes()) {
    for (const auto& [name, body] : cases()) {
      const Case run = body;
      benchmark::internal::Benchmark* registered =
          benchmark::RegisterBenchmark(("vault/" + name).c_str(),
                                       [run, name = name](benchmark::State& state) {
                                         Bench& bench = benchFor(static_cast<int>(state.range(0)));
                                         if (reopens(name)) bench.reopen();
                                         run(state, bench);
                                         finish(state);
                                       })
              ->Arg(size)
              ->Unit(benchmark::kMillisecond)
              ->Repetitions(5);
      // Cases that adopt a change per iteration grow the shared vault's
      // activity log; a fixed count, from the vault as generated, keeps the
      // largest vault under its limit.
      if (adopts(name)) registered->Iterations(8);
      // Each quick add grows the vault: a fixed count keeps the largest one
      // under the document limit however fast the prepare is.
      if (name.find("todo.add, each adopted") != std::string::npos) registered->Iterations(30);
      // The due reminders run out: 114 in the largest vault, fewer in smaller ones.
      if (name.find("reminder.fire x12") != std::string::npos) registered->Iterations(4);
      if (name.find("reminder.fire x1,") != std::string::npos) registered->Iterations(16);
    }
  }
  return true;
}();

}  // namespace
}  // namespace nuvra::engine
