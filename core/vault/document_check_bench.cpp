// Cost of checking a whole 20000-record vault document, as the write path does
// after every operation: every record checked afresh, and with the verdicts
// kept per immutable record (the usual case after a one-record write).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/kernel/record.h"
#include "core/vault/default_document.h"
#include "core/vault/document_check.h"
#include "core/vault/record_rules.h"
#include "core/vault/record_verdict_cache.h"

namespace nuvra::vault {
namespace {

// The 16 seed records plus these to-dos make 20000 records, exactly kMaxRecords, the largest
// document the shape check allows.
constexpr int kTodos = 20000 - 16;

// Builds a varied to-do from i. Every fifth one is done and has a done time; otherwise it is doing
// when i is a multiple of 7. The optional day, tags, checklist, links and reminders appear on
// multiples of 3, 4, 6, 10 and 8, so the optional-field checks are exercised too.
Json todoRecord(int i) {
  // 100000 + i stays a six-digit number for every i in range, so ids and slugs are all distinct.
  const std::string suffix = "01jq" + std::to_string(100000 + i);
  const bool done = i % 5 == 0;
  Json task = {{"status", done ? "done" : (i % 7 == 0 ? "doing" : "todo")},
               {"done", done ? Json("2026-03-14T10:00:00") : Json(nullptr)},
               {"rank", "a" + std::to_string(i)}};
  // The day of the month is 10 + i % 18, which runs from 10 to 27 and is always two digits.
  if (i % 3 == 0) task["day"] = "2026-03-" + std::to_string(10 + i % 18);
  if (i % 4 == 0) task["tags"] = {"errand", "home"};
  if (i % 6 == 0) task["checklist"] = {{{"id", "s1"}, {"text", "First step"}, {"done", false}}};
  Json record = {{"id", "item:" + suffix},
                 {"type", "item"},
                 {"slug", suffix},
                 {"title", "Task number " + std::to_string(i)},
                 {"aliases", Json::array()},
                 {"archived", nullptr},
                 {"created", "2026-03-01T09:00:00"},
                 {"createdBy", "mervo@mac"},
                 {"updated", "2026-03-02T09:00:00"},
                 {"updatedBy", "mervo@mac"},
                 {"task", std::move(task)}};
  if (i % 10 == 0) record["links"] = {{"project", "project:p1"}, {"people", {"person:me"}}};
  if (i % 8 == 0) record["reminders"] = {{{"key", "r1"}, {"offset", -15}}};
  return record;
}

// Seed records come first, then the to-dos, each held in its own shared pointer to a const Json.
std::vector<kernel::RecordPtr> vaultRecords() {
  std::vector<kernel::RecordPtr> records;
  const Json seeds = defaultDocument();
  for (const Json& record : seeds["recs"]) records.push_back(std::make_shared<const Json>(record));
  for (int i = 0; i < kTodos; ++i) records.push_back(std::make_shared<const Json>(todoRecord(i)));
  return records;
}

Json documentOf(const std::vector<kernel::RecordPtr>& records) {
  Json document = defaultDocument();
  document["recs"] = Json::array();
  for (const kernel::RecordPtr& record : records) document["recs"].push_back(*record);
  return document;
}

void BM_CheckDocumentFresh(benchmark::State& bench) {
  const Json document = documentOf(vaultRecords());
  // Without a recordVerdict, every pass runs validateRecord on all 20000 records.
  for (auto _ : bench) checkDocument(document);
  bench.SetItemsProcessed(bench.iterations() * document["recs"].size());
}
BENCHMARK(BM_CheckDocumentFresh)->Unit(benchmark::kMillisecond);

void BM_CheckDocumentKeptVerdicts(benchmark::State& bench) {
  std::vector<kernel::RecordPtr> records = vaultRecords();
  const Json document = documentOf(records);
  RecordVerdictCache cache;
  const DocumentRules rules{cache.forRecords(records), {}};
  // This untimed first check fills the cache, so the timed passes start from kept verdicts.
  checkDocument(document, rules);
  // Index 16 is the first to-do; the seed records before it are never replaced.
  std::size_t at = 16;
  for (auto _ : bench) {
    // One write replaced one record since the last check.
    bench.PauseTiming();
    Json changed = *records[at];
    changed["title"] = "Renamed";
    // The replacement is a new pointer holding an edited copy, not an edit of the old immutable
    // record.
    records[at] = std::make_shared<const Json>(std::move(changed));
    // Moves forward one record per pass and wraps back to 16 after the last record.
    at = at + 1 < records.size() ? at + 1 : 16;
    bench.ResumeTiming();
    checkDocument(document, rules);
  }
  // Items are records, so the reported rate is records checked per second.
  bench.SetItemsProcessed(bench.iterations() * records.size());
}
BENCHMARK(BM_CheckDocumentKeptVerdicts)->Unit(benchmark::kMillisecond);

void BM_ValidateRecord(benchmark::State& bench) {
  // i = 60 is a multiple of 3, 4, 5, 6 and 10 but not of 8. So this record is a done to-do with a
  // day, tags, a checklist and links, and no reminders.
  const Json record = todoRecord(60);
  for (auto _ : bench) benchmark::DoNotOptimize(validateRecord(record));
}
BENCHMARK(BM_ValidateRecord);

}  // namespace
}  // namespace nuvra::vault
