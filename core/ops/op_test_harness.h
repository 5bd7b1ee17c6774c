// A test bench for operations: the product's type registry and operations,
// a state seeded from the default document, and a journal in a map.
#ifndef NUVRA_OPS_OP_TEST_HARNESS_H_
#define NUVRA_OPS_OP_TEST_HARNESS_H_

#include <map>
#include <string>

#include "core/kernel/registry.h"
#include "core/kernel/state.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/run_result.h"

namespace nuvra::ops {

class OpBench {
 public:
  // `records` are added to the default document's records.
  explicit OpBench(const Json& records = Json::array(), const Json& bodies = Json::object());
  OpBench(const OpBench&) = delete;
  OpBench& operator=(const OpBench&) = delete;

  // Runs the call, adopts the new state and journals the result.
  RunResult run(const std::string& op, const Json& args);
  // Runs a call that must be refused; checks that the state stayed the same
  // object with the same records and returns the error.
  OpError refuse(const std::string& op, const Json& args);

  kernel::RecordPtr record(const std::string& id) const { return state_->record(id); }
  const std::string* body(const std::string& id) const { return state_->body(id); }
  const kernel::StatePtr& state() const { return state_; }
  void forget(const std::string& txId) { journal_.erase(txId); }

  const kernel::Registry types;
  OpRegistry ops;
  std::string now = "2026-03-10T09:00:00";

 private:
  kernel::StatePtr state_;
  std::map<std::string, RunResult> journal_;
  int counter_ = 0;
};

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_OP_TEST_HARNESS_H_
