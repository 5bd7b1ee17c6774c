// Methods of the operation layer: what an operation is, for the page's
// dispatcher.
#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/ops/op_def.h"

namespace nuvra::engine {

// Registers the ops.def method, which answers the definition of one named operation as a JSON
// object.
void registerOpsMethods(MethodTable& table) {
  table.add("ops.def", [](Engine& engine, const Json& params) {
    const ops::OpDef* def = engine.ops().opDef(requireString(params, "op"));
    // An unknown op name answers null instead of an error.
    if (def == nullptr) return Json(nullptr);
    Json out = Json::object();
    out["name"] = def->name;
    out["label"] = def->label;
    out["mode"] = def->mode == ops::OpMode::kOnline ? "online" : "offline";
    out["undoable"] = def->undoable;
    // Keys for bulk, protected and ids are added only when set, so a plain operation's answer
    // omits them.
    if (def->bulk) out["bulk"] = true;
    if (def->protectedOp) out["protected"] = true;
    if (!def->ids.empty()) out["ids"] = def->ids;
    return out;
  });
}

}  // namespace nuvra::engine
