// Wiki pages are written only by the wiki agent: refuses changes that cross
// the line in either direction.
#ifndef NUVRA_OPS_WIKI_GUARD_H_
#define NUVRA_OPS_WIKI_GUARD_H_

#include <string>

#include "core/kernel/change.h"
#include "core/kernel/state.h"
#include "core/ops/op_def.h"

namespace nuvra::ops {

// Throws OpError forbidden when `changes` of `op` run by `actor` break the
// rule. `after` is the state the changes lead to; `journalOp` is the operation
// of the transaction an undo or redo takes back (empty otherwise).
void checkWikiGuard(const kernel::ChangeSet& changes, const kernel::State& after,
                    const std::string& op, const Actor& actor, const std::string& journalOp);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_WIKI_GUARD_H_
