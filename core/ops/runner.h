// The operation runner: executes one call against a state inside a
// transaction context, checks the outcome and returns the new state and the
// run result. It stores and publishes nothing; a failure leaves no trace.
#ifndef NUVRA_OPS_RUNNER_H_
#define NUVRA_OPS_RUNNER_H_

#include "core/kernel/state.h"
#include "core/ops/op_def.h"
#include "core/ops/op_registry.h"
#include "core/ops/run_result.h"
#include "core/ops/tx_context.h"

namespace nuvra::ops {

struct ExecOutcome {
  kernel::StatePtr state;  // the input state itself when nothing changed
  RunResult result;
};

// Runs `call`: looks the operation up ("Unknown op <name>"), checks the
// argument shape, translates the call, runs each body, marks outside text,
// validates touched items, refuses identity numbers and wiki writes, and
// builds the result. The new state's rev is the input rev + 1 when anything
// changed. Throws OpError; any other exception from a body becomes
// OpError invalid with its message.
ExecOutcome execOp(const OpRegistry& registry, const kernel::StatePtr& state, const Call& call,
                   const Env& env);

// Runs another operation inside `ctx` (composite operations): checks that it
// exists, translates it and runs each step's body, without the final checks.
// Returns the last non-null exec result.
Json execNested(TxContext& ctx, const std::string& op, const Json& args);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_RUNNER_H_
