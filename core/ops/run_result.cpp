/*
 * Serialises a RunResult to JSON. It always writes id, op, actor, time, changes, undo flag and
 * activity, and adds toast, nav and regenerate only when set or non-empty.
 */
#include "core/ops/run_result.h"

namespace nuvra::ops {

Json runResultToJson(const RunResult& result) {
  Json out = Json::object();
  out["txId"] = result.txId;
  out["op"] = result.op;
  out["actor"] = actorToJson(result.actor);
  out["at"] = result.at;
  out["changes"] = kernel::changesToJson(result.changes);
  out["undoable"] = result.undoable;
  out["activity"] = Json(result.activity);
  if (result.toast) out["toast"] = *result.toast;
  if (result.nav) out["nav"] = *result.nav;
  if (!result.regenerate.empty()) out["regenerate"] = Json(result.regenerate);
  return out;
}

}  // namespace nuvra::ops
