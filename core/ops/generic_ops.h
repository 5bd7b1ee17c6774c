// The generic record operations (items, pages, properties, links, bodies,
// folders, settings, delete) and the history operations (undo, redo and
// bulk changes). The engine calls these once at start-up; the type registry
// must outlive the operation registry, since the bodies consult it.
#ifndef NUVRA_OPS_GENERIC_OPS_H_
#define NUVRA_OPS_GENERIC_OPS_H_

#include "core/kernel/registry.h"
#include "core/ops/op_registry.h"

namespace nuvra::ops {

void registerGenericOps(OpRegistry& ops, const kernel::Registry& registry);

// undo, redo, view.bulk and view.bulkOnline.
void registerHistoryOps(OpRegistry& ops);

// Parts of registerGenericOps, one per file.
void registerItemOps(OpRegistry& ops, const kernel::Registry& registry);
void registerPageOps(OpRegistry& ops, const kernel::Registry& registry);
void registerRecordOps(OpRegistry& ops, const kernel::Registry& registry);
void registerFolderOps(OpRegistry& ops, const kernel::Registry& registry);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_GENERIC_OPS_H_
