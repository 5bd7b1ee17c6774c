// Record verdicts kept per immutable record, so checking the next document
// after a write re-checks only the records the write replaced.
#ifndef NUVRA_VAULT_RECORD_VERDICT_CACHE_H_
#define NUVRA_VAULT_RECORD_VERDICT_CACHE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/kernel/record.h"
#include "core/vault/document_check.h"

namespace nuvra::vault {

class RecordVerdictCache {
 public:
  // validateRecord(*record), computed once per record object.
  const std::string& verdict(const kernel::RecordPtr& record);

  // A RecordVerdict for a document whose `recs` are copies of `records`, in
  // the same order (the document written from a kernel state). Both the
  // cache and `records` must outlive its use.
  RecordVerdict forRecords(const std::vector<kernel::RecordPtr>& records);

  std::size_t size() const { return entries_.size(); }

 private:
  // Holding the record keeps its address from being reused by another
  // record while the entry exists.
  struct Entry {
    kernel::RecordPtr record;
    std::string verdict;
  };

  // Drops entries whose record only the cache still holds.
  void prune();

  std::unordered_map<const Json*, Entry> entries_;
  std::size_t pruneAt_ = 1024;
};

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_RECORD_VERDICT_CACHE_H_
