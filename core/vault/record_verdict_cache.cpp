/*
 * Caches validateRecord's verdict per record object, keyed by address. Each entry holds its
 * RecordPtr so the address cannot be reused, and the map is pruned only after it grows past a
 * rising threshold.
 */
#include "core/vault/record_verdict_cache.h"

#include "core/vault/record_rules.h"

namespace nuvra::vault {

const std::string& RecordVerdictCache::verdict(const kernel::RecordPtr& record) {
  const Json* key = record.get();
  if (const auto it = entries_.find(key); it != entries_.end()) return it->second.verdict;
  std::string verdict = validateRecord(*record);
  if (entries_.size() >= pruneAt_) {
    prune();
    // A prune that leaves 500 entries puts the next prune at 2024 entries.
    pruneAt_ = 2 * entries_.size() + 1024;
  }
  return entries_.emplace(key, Entry{record, std::move(verdict)}).first->second.verdict;
}

RecordVerdict RecordVerdictCache::forRecords(const std::vector<kernel::RecordPtr>& records) {
  return [this, &records](std::size_t index, const Json& record) -> std::string {
    // Indexes past the end of `records` are checked afresh and never cached.
    if (index < records.size()) return verdict(records[index]);
    return validateRecord(record);
  };
}

void RecordVerdictCache::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.record.use_count() == 1) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace nuvra::vault
