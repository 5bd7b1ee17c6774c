// Methods of an open vault: opening a document, preparing and adopting each
// change, and the reads the write path needs.
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/document_rules.h"
#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/json_parse.h"
#include "core/ops/undo_location.h"
#include "core/kernel/op_error.h"
#include "core/kernel/ids.h"
#include "core/ops/run_result.h"
#include "core/ops/with_ids.h"
#include "core/vault/document_check.h"

namespace nuvra::engine {
namespace {

// The session's serial and rev; open, adopt and engine.state all answer with this shape.
Json handleJson(const StateHandle& handle) {
  return {{"serial", handle.serial}, {"rev", handle.rev}};
}

// opId, op and at are required. args is taken unless absent or null, and an actor that is not an
// object is ignored without error.
ops::Call callFromJson(const Json& value) {
  if (!value.is_object()) ops::invalid("Parameter call must be an object", "call");
  ops::Call call;
  call.opId = requireString(value, "opId");
  call.op = requireString(value, "op");
  if (auto args = value.find("args"); args != value.end() && !args->is_null()) call.args = *args;
  call.at = requireString(value, "at");
  if (auto actor = value.find("actor"); actor != value.end() && actor->is_object()) {
    call.actor = ops::actorFromJson(*actor);
  }
  return call;
}

// An absent or non-array `random` gives an empty pool. Any entry outside 0..255 or not an integer
// refuses the whole request, e.g. [1, 256].
std::vector<std::uint8_t> randomPool(const Json& params) {
  std::vector<std::uint8_t> pool;
  auto random = params.find("random");
  if (random == params.end() || !random->is_array()) return pool;
  for (const Json& byte : *random) {
    if (!byte.is_number_integer() || byte.get<int>() < 0 || byte.get<int>() > 255) {
      ops::invalid("Parameter random must hold bytes", "random");
    }
    pool.push_back(static_cast<std::uint8_t>(byte.get<int>()));
  }
  return pool;
}

// Each call of the returned function takes the next 10 pool bytes for kernel::newId. Once fewer
// than 10 remain it passes none, so a 25-byte pool feeds two ids and then falls back. The pool and
// position sit behind shared pointers, so copies of the function share one cursor. nowMs defaults
// to 0.
std::function<std::string()> freshIds(const Json& params) {
  auto draw = std::make_shared<std::vector<std::uint8_t>>(randomPool(params));
  auto at = std::make_shared<std::size_t>(0);
  double nowMs = static_cast<double>(optionalInteger(params, "nowMs").value_or(0));
  return [draw, at, nowMs]() {
    std::optional<std::vector<std::uint8_t>> bytes;
    if (*at + 10 <= draw->size()) {
      bytes.emplace(draw->begin() + static_cast<std::ptrdiff_t>(*at), draw->begin() + static_cast<std::ptrdiff_t>(*at + 10));
      *at += 10;
    }
    return kernel::newId(nowMs, bytes);
  };
}

}  // namespace

void registerSessionMethods(MethodTable& table) {
  table.add("ops.newId", [](Engine&, const Json& params) { return Json(freshIds(params)()); });
  // args defaults to an empty object when absent or null. An unknown op, or one with no id fields,
  // gets its args back unchanged; otherwise withIds fills them from freshIds.
  table.add("ops.withIds", [](Engine& engine, const Json& params) {
    const std::string op = requireString(params, "op");
    const ops::OpDef* def = engine.ops().opDef(op);
    const Json& args = params.contains("args") && !params["args"].is_null() ? params["args"] : Json::object();
    if (!args.is_object()) ops::invalid("Op arguments must be an object", "args");
    if (def == nullptr || def->ids.empty()) return args;
    return ops::withIds(op, def->ids, args, freshIds(params));
  });
  table.add("engine.open", [](Engine& engine, const Json& params) {
    // The document text is read where it stands: near the size limit a copy
    // is several megabytes.
    Json document;
    if (params.contains("documentText")) {
      const Json& text = requireParam(params, "documentText");
      // The call is made only for its standard refusal when documentText isn't a string.
      if (!text.is_string()) requireString(params, "documentText");  // refuses with the usual message
      // Bad text is expected to come back as a discarded value, which the check below refuses.
      document = kernel::parseJson(text.get_ref<const std::string&>(), false);
    } else {
      document = requireParam(params, "document");
    }
    if (document.is_discarded()) ops::invalid("Invalid Zarn vault");
    const std::string kind = optionalString(params, "kind").value_or("todo");
    // Decided on the incoming document before migration: anything but an object with version 2 is
    // reported as legacy.
    const bool legacy = !(document.is_object() && document.value("version", Json()) == 2);
    const int offset = static_cast<int>(optionalInteger(params, "offsetMinutes").value_or(0));
    VaultSession& session =
        engine.open(vault::migrateDocument(std::move(document), kind, offset, productDocumentRules()));
    return Json{{"state", handleJson(session.handle())}, {"legacy", legacy}, {"prefs", session.prefs()}};
  });
  // The prepared change stays pending; the tests call engine.adopt before reads see it.
  table.add("engine.prepare", [](Engine& engine, const Json& params) {
    ops::Call call = callFromJson(requireParam(params, "call"));
    double nowMs = static_cast<double>(optionalInteger(params, "nowMs").value_or(0));
    const VaultSession::Prepared& prepared = engine.session().prepare(call, nowMs, randomPool(params));
    return Json{{"result", ops::runResultToJson(prepared.result)}, {"changed", prepared.changed}};
  });
  table.add("engine.prepareBatch", [](Engine& engine, const Json& params) {
    const Json& list = requireParam(params, "calls");
    if (!list.is_array()) ops::invalid("Parameter calls must be an array", "calls");
    std::vector<ops::Call> calls;
    calls.reserve(list.size());
    // Every call is parsed before any runs, so one malformed call refuses the whole batch.
    for (const Json& call : list) calls.push_back(callFromJson(call));
    double nowMs = static_cast<double>(optionalInteger(params, "nowMs").value_or(0));
    const VaultSession::PreparedBatch& prepared = engine.session().prepareBatch(calls, nowMs, randomPool(params));
    Json steps = Json::array();
    // Each step reports either its run result or its error, with code, message and, when set,
    // field and hint. A failing step is reported as a step and not as a request error.
    for (const VaultSession::BatchStep& step : prepared.steps) {
      if (step.result) {
        steps.push_back(Json{{"result", ops::runResultToJson(*step.result)}});
        continue;
      }
      Json error = {{"code", ops::codeName(step.error->code())}, {"message", step.error->message()}};
      if (step.error->field()) error["field"] = *step.error->field();
      if (step.error->hint()) error["hint"] = *step.error->hint();
      steps.push_back(Json{{"error", std::move(error)}});
    }
    return Json{{"steps", std::move(steps)}, {"changed", prepared.changed}};
  });
  table.add("engine.preparePrefs", [](Engine& engine, const Json& params) {
    engine.session().preparePrefs(requireParam(params, "prefs"));
    return Json(nullptr);
  });
  table.add("engine.preparedDocument", [](Engine& engine, const Json&) {
    const std::string* text = engine.session().preparedDocument();
    // Null when the session holds no prepared text.
    return text == nullptr ? Json(nullptr) : Json(*text);
  });
  table.add("engine.adopt", [](Engine& engine, const Json&) { return handleJson(engine.session().adopt()); });
  table.add("engine.discard", [](Engine& engine, const Json&) {
    engine.session().discard();
    return Json(nullptr);
  });
  table.add("engine.state", [](Engine& engine, const Json&) { return handleJson(engine.session().handle()); });
  table.add("engine.undoLocation", [](Engine& engine, const Json& params) {
    const ops::RunResult* undone = engine.session().journal(requireString(params, "txId"));
    // An unknown txId, or a journal entry with no location for the route, answers null.
    if (undone == nullptr) return Json(nullptr);
    const std::optional<std::string> location =
        ops::undoLocation(*undone, *engine.session().state(), engine.types(), requireString(params, "route"));
    return location ? Json(*location) : Json(nullptr);
  });
  table.add("engine.journal", [](Engine& engine, const Json& params) {
    const ops::RunResult* entry = engine.session().journal(requireString(params, "txId"));
    return entry == nullptr ? Json(nullptr) : ops::runResultToJson(*entry);
  });
  table.add("engine.loadBody", [](Engine& engine, const Json& params) {
    return Json(engine.session().loadBody(requireString(params, "id")));
  });
  table.add("engine.activity", [](Engine& engine, const Json& params) {
    return Json(engine.session().activity(requireString(params, "id")));
  });
  table.add("engine.snapshot", [](Engine& engine, const Json&) { return engine.session().snapshot(); });
  // Closes the vault; later reads answer "locked", as the reminders tests check.
  table.add("engine.close", [](Engine& engine, const Json&) {
    engine.close();
    return Json(nullptr);
  });
}

}  // namespace nuvra::engine
