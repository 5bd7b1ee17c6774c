// Checks and helpers shared by the generic operation bodies: subjects,
// external events, definitions.
#ifndef NUVRA_OPS_OP_SUPPORT_H_
#define NUVRA_OPS_OP_SUPPORT_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/kernel/registry.h"
#include "core/ops/op_def.h"
#include "core/ops/tx_context.h"

namespace nuvra::ops {

// An item whose time comes from an outside calendar.
bool isExternalEvent(const Json& record);

// The item `id`, or OpError invalid "<title> isn't a todo, event or note".
kernel::RecordPtr mustItem(const TxContext& ctx, const kernel::Registry& registry,
                           const Json& args);

// The registry's display title in the context's state.
std::string titleOf(const TxContext& ctx, const kernel::Registry& registry,
                    const kernel::RecordPtr& record);

// A definition with the usual fields.
OpDef makeOp(std::string name, std::string label, OpMode mode, bool undoable,
             std::initializer_list<const char*> roles, OpExec exec);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_OP_SUPPORT_H_
