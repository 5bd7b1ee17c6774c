#include "core/kernel/record_memo.h"

#include <algorithm>
#include <iterator>

namespace nuvra::kernel {

void RecordMemo::Table::sweep(std::size_t live) {
  if (entries_.size() <= std::max(sweepAt_, 2 * live + 64)) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second.record.expired() ? entries_.erase(it) : std::next(it);
  }
  // Records that old states still hold stay; sweep again only after the
  // table has doubled once more.
  sweepAt_ = 2 * entries_.size() + 64;
}

RecordMemo& recordMemo() {
  // One per thread, so that no lock is needed; the core itself runs on one.
  thread_local RecordMemo memo;
  return memo;
}

}  // namespace nuvra::kernel
