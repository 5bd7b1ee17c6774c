// The result of running one operation: the net change set, activity lines,
// toast and route. It is also the journal entry that undo merges back.
#ifndef NUVRA_OPS_RUN_RESULT_H_
#define NUVRA_OPS_RUN_RESULT_H_

#include <optional>
#include <string>
#include <vector>

#include "core/kernel/change.h"
#include "core/kernel/json.h"
#include "core/ops/op_def.h"

namespace nuvra::ops {

struct RunResult {
  std::string txId;
  std::string op;
  Actor actor;
  std::string at;
  kernel::ChangeSet changes;
  bool undoable = false;
  // {verb, subject, text, tx, at, actor}
  std::vector<Json> activity;
  std::optional<Json> toast;  // {text, undo, name?}
  std::optional<std::string> nav;
  std::vector<std::string> regenerate;
};

// The page's shape: toast, nav and regenerate only when present.
Json runResultToJson(const RunResult& result);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_RUN_RESULT_H_
