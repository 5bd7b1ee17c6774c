// The bench used by the operation tests (kept in a _test file so that it is
// linked only into the test binary).
#include <gtest/gtest.h>

#include "core/kernel/json_text.h"
#include "core/ops/generic_ops.h"
#include "core/ops/op_test_harness.h"
#include "core/ops/runner.h"
#include "core/vault/default_document.h"

namespace nuvra::ops {

namespace {
// Writes every record and body on its own line, so refuse can compare contents as well as the
// state pointer.
std::string dumpRecords(const kernel::State& state) {
  std::string out;
  state.recs().forEach([&out](const std::string& id, const kernel::RecordPtr& record) {
    out += id + "=" + record->dump() + "\n";
  });
  state.bodies().forEach([&out](const std::string& id, const kernel::BodyPtr& body) {
    out += id + "#" + body->text + "\n";
  });
  return out;
}
}  // namespace

OpBench::OpBench(const Json& records, const Json& bodies) : types(kernel::buildProductRegistry()) {
  registerGenericOps(ops, types);
  registerHistoryOps(ops);
  Json recs = vault::defaultDocument()["recs"];
  for (const Json& record : records) recs.push_back(record);
  state_ = kernel::makeStateFromJson(recs, bodies);
}

RunResult OpBench::run(const std::string& op, const Json& args) {
  Env env;
  env.now = now;
  // A fixed clock and a random source that always returns nullopt make newId depend only on fixed
  // inputs.
  env.nowMs = 1773133200000.0;
  env.randomBytes = [] { return std::optional<std::vector<std::uint8_t>>(); };
  // Undo and redo read earlier results through this lookup. forget erases an entry to test a
  // missing journal.
  env.journal = [this](const std::string& txId) -> const RunResult* {
    const auto it = journal_.find(txId);
    return it == journal_.end() ? nullptr : &it->second;
  };
  Call call;
  // The counter moves before execOp, so refused runs also use up a number: tx1, tx2 and so on.
  call.opId = "tx" + std::to_string(++counter_);
  call.op = op;
  call.args = args;
  call.at = now;
  call.actor = Actor{"mervo", "mac"};
  // If execOp throws, state_ and the journal are not reached, which is what refuse checks.
  ExecOutcome outcome = execOp(ops, state_, call, env);
  state_ = outcome.state;
  journal_[call.opId] = outcome.result;
  return outcome.result;
}

OpError OpBench::refuse(const std::string& op, const Json& args) {
  const kernel::StatePtr before = state_;
  const std::string contents = dumpRecords(*state_);
  try {
    run(op, args);
  } catch (const OpError& e) {
    EXPECT_EQ(state_.get(), before.get()) << op;
    EXPECT_EQ(dumpRecords(*state_), contents) << op;
    return e;
  }
  // Reached only when run returned normally. The placeholder error only satisfies the return type.
  ADD_FAILURE() << op << " was not refused";
  return OpError(ErrorCode::kInvalid, "not refused");
}

}  // namespace nuvra::ops
