// The three-way merge that takes a transaction back (or forward again)
// against the present data, field by field, never overwriting a field that
// changed since.
#ifndef NUVRA_OPS_UNDO_MERGE_H_
#define NUVRA_OPS_UNDO_MERGE_H_

#include <string>

#include "core/kernel/change.h"
#include "core/kernel/state.h"

namespace nuvra::ops {

enum class MergeDirection { kUndo, kRedo };

struct MergeOutcome {
  // Record changes carry the merged record (stamped) or null for a removal;
  // body changes carry the text or null.
  kernel::ChangeSet changes;
  int skipped = 0;  // fields and entries left alone because they changed since
};

// Merges `changes` back in `direction` against `state`. Every produced
// record gets `updated` = now and `updatedBy` = who.
MergeOutcome mergeChanges(const kernel::State& state, const kernel::ChangeSet& changes,
                          MergeDirection direction, const std::string& now,
                          const std::string& who);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_UNDO_MERGE_H_
