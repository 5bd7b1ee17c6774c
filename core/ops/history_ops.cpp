// undo, redo and the bulk operations that run many steps as one transaction.
#include <string>

#include "core/kernel/text/unicode.h"
#include "core/ops/generic_ops.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_support.h"
#include "core/ops/run_result.h"
#include "core/ops/translate.h"
#include "core/ops/undo_merge.h"

namespace nuvra::ops {
namespace {

using kernel::ChangeKind;

constexpr std::size_t kMaxSteps = 1000;
constexpr std::size_t kMaxLabel = 40;

Json replay(TxContext& ctx, const Json& args, MergeDirection direction) {
  const std::string txId = argString(args, "txId");
  const RunResult* entry =
      ctx.env().journal && !txId.empty() ? ctx.env().journal(txId) : nullptr;
  if (entry == nullptr) throw OpError(ErrorCode::kNotFound, "Undo is no longer available");
  const MergeOutcome merged =
      mergeChanges(*ctx.state(), entry->changes, direction, ctx.now(), ctx.who());
  for (const kernel::Change& change : merged.changes) {
    if (change.kind == ChangeKind::kBody) {
      ctx.setBody(change.id, change.after ? std::optional<std::string>(change.after->get<std::string>())
                                          : std::nullopt);
    } else if (change.after) {
      ctx.restore(change.after);
    } else if (ctx.state()->record(change.id)) {
      ctx.remove(change.id);
    }
  }
  const bool undo = direction == MergeDirection::kUndo;
  const std::string toastText =
      entry->toast ? entry->toast->value("text", std::string()) : std::string();
  if (undo) {
    const std::string subject = entry->changes.empty() ? "settings:main" : entry->changes[0].id;
    ctx.log("undid", subject, "Undid " + (toastText.empty() ? entry->op : toastText));
  }
  std::string text = undo ? "Undone" : "Redone";
  if (!toastText.empty()) text += ": " + toastText;
  if (merged.skipped > 0) {
    text += " · " + std::to_string(merged.skipped) + (merged.skipped == 1 ? " field" : " fields") +
            " changed since; kept";
  }
  return toastResult(text, false, entry->nav.value_or(""));
}

bool hasRole(const OpDef& def, const char* role) {
  for (const std::string& r : def.roles) {
    if (r == role) return true;
  }
  return false;
}

// Refuses a translated call that may not run inside a bulk change.
const OpDef& bulkStep(const OpRegistry& registry, const std::string& op) {
  const OpDef* def = registry.opDef(op);
  if (def == nullptr || !def->exec) invalid("Unknown op " + op);
  static const char* kNever[] = {"view.bulk",        "view.bulkOnline", "agent.apply",
                                 "proposal.approve", "body.set",        "undo",
                                 "redo"};
  bool allowed = def->bulk && !def->protectedOp && def->undoable && hasRole(*def, "web") &&
                 hasRole(*def, "cli");
  for (const char* name : kNever) allowed = allowed && op != name;
  if (!allowed) throw OpError(ErrorCode::kForbidden, def->label + " can't run on several at once");
  return *def;
}

// Control characters removed; a long label cut to 39 characters and "…".
std::string cleanLabel(const Json* label) {
  const std::string raw = label != nullptr && label->is_string() ? label->get<std::string>() : "";
  std::u32string kept;
  for (char32_t c : kernel::decodeUtf8(raw)) {
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) continue;
    kept.push_back(c);
  }
  const std::string text = kernel::encodeUtf8(kept);
  if (textLength(text) <= kMaxLabel) return text;
  return cutText(text, kMaxLabel - 1) + "…";
}

struct Step {
  std::string op;
  Json args;
};

// Checks the steps: shape, known operations, identifier arguments, and what
// each translates to. Returns the steps in order.
std::vector<Step> checkSteps(const TxContext& ctx, const Json& args, bool online) {
  const Json* steps = argMember(args, "steps");
  if (steps == nullptr || !steps->is_array() || steps->empty()) invalid("Nothing selected", "steps");
  if (steps->size() > kMaxSteps) invalid("Select at most 1.000", "steps");
  std::vector<Step> out;
  bool anyOnline = false;
  for (const Json& step : *steps) {
    const std::string op = argString(step, "op");
    const OpDef* def = ctx.registry().opDef(op);
    if (def == nullptr || !def->exec) invalid("Unknown op " + op, "steps");
    const Json* stepArgs = argMember(step, "args");
    const Json callArgs = stepArgs != nullptr && stepArgs->is_object() ? *stepArgs : Json::object();
    for (const std::string& name : def->ids) {
      if (argMember(callArgs, name) == nullptr) invalid(op + " needs " + name, "steps");
    }
    for (const OpCall& call : translateCall(*ctx.state(), op, callArgs)) {
      const OpDef& target = bulkStep(ctx.registry(), call.op);
      if (target.mode == OpMode::kOnline) {
        if (!online) invalid("Use view.bulkOnline", "steps");
        anyOnline = true;
      }
    }
    out.push_back(Step{op, callArgs});
  }
  if (online && !anyOnline) invalid("Use view.bulk", "steps");
  return out;
}

Json runBulk(TxContext& ctx, const Json& args, bool online) {
  const std::vector<Step> steps = checkSteps(ctx, args, online);
  for (const Step& step : steps) {
    // Later steps see what earlier ones did, so each translates on the
    // evolving state and is checked again.
    for (const OpCall& call : translateCall(*ctx.state(), step.op, step.args)) {
      const OpDef& def = bulkStep(ctx.registry(), call.op);
      if (def.mode == OpMode::kOnline && !online) invalid("Use view.bulkOnline", "steps");
      def.exec(ctx, call.args);
    }
  }
  std::string label = cleanLabel(argMember(args, "label"));
  if (label.empty()) label = "Change several";
  return toastResult(label);
}

}  // namespace

void registerHistoryOps(OpRegistry& ops) {
  ops.defineOp(makeOp("undo", "Undo", OpMode::kOffline, false, {"web", "cli"},
                      [](TxContext& ctx, const Json& args) {
                        return replay(ctx, args, MergeDirection::kUndo);
                      }));
  ops.defineOp(makeOp("redo", "Redo", OpMode::kOffline, false, {"web", "cli"},
                      [](TxContext& ctx, const Json& args) {
                        return replay(ctx, args, MergeDirection::kRedo);
                      }));
  ops.defineOp(makeOp("view.bulk", "Change several", OpMode::kOffline, true, {"web", "cli"},
                      [](TxContext& ctx, const Json& args) { return runBulk(ctx, args, false); }));
  ops.defineOp(makeOp("view.bulkOnline", "Change several", OpMode::kOnline, true,
                      {"web", "cli"},
                      [](TxContext& ctx, const Json& args) { return runBulk(ctx, args, true); }));
}

}  // namespace nuvra::ops
