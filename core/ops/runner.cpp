/*
 * Runs one call as a transaction. It validates the op, runs the translated steps in a TxContext
 * and marks text bodies as outside. It then validates changed items, people and orgs and applies
 * the wiki guard. Finally it builds the RunResult, stamping activity and copying only well-formed
 * toast, nav and regenerate from the last step's value. A new state at the next revision is
 * derived only when there are changes, and any failure surfaces as an OpError.
 */
#include "core/ops/runner.h"

#include "core/kernel/record.h"
#include "core/ops/identity_check.h"
#include "core/kernel/op_error.h"
#include "core/ops/translate.h"
#include "core/ops/wiki_guard.h"

namespace nuvra::ops {
namespace {

using kernel::ChangeKind;
using kernel::RecordPtr;

// An op must be registered and have an exec function, or the call is refused as unknown.
const OpDef& requireDef(const OpRegistry& registry, const std::string& name) {
  const OpDef* def = registry.opDef(name);
  if (def == nullptr || !def->exec) invalid("Unknown op " + name);
  return *def;
}

// True only when body is an object whose outside member equals true.
bool bodyMarkedOutside(const RecordPtr& record) {
  if (!record || !record->is_object()) return false;
  const auto body = record->find("body");
  if (body == record->end() || !body->is_object()) return false;
  const auto outside = body->find("outside");
  return outside != body->end() && *outside == true;
}

// Items whose text was already outside, or that an outside actor wrote, keep
// the outside mark on their body.
void markOutsideText(TxContext& ctx) {
  // Records without a body, or already marked, are skipped. A record is marked when its previous
  // version was marked, or when an actor other than the two internal names gave it a body or
  // changed its text.
  const Actor& actor = ctx.call().actor;
  const bool outsideActor = actor.who != "mervo" && actor.who != "manual";
  const std::vector<std::string> touched = ctx.touchedRecords();
  for (const std::string& id : touched) {
    const RecordPtr current = ctx.state()->record(id);
    if (!current || !kernel::hasFacet(*current, "body") || bodyMarkedOutside(current)) continue;
    const RecordPtr before = ctx.recordBefore(id);
    bool mark = bodyMarkedOutside(before);
    if (!mark && outsideActor) {
      // A record that did not exist before, or had no body facet, counts as gaining one.
      const bool gotBody = !before || !kernel::hasFacet(*before, "body");
      bool textChanged = false;
      if (ctx.bodyTouched(id)) {
        const auto was = ctx.bodyBefore(id);
        const std::string* now = ctx.state()->body(id);
        // Text counts as changed when it appears, disappears or differs from the text before.
        textChanged = (was == nullptr) != (now == nullptr) ||
                      (was && now && was->get_ref<const std::string&>() != *now);
      }
      mark = gotBody || textChanged;
    }
    if (!mark) continue;
    Json body = (*current)["body"];
    body["outside"] = true;
    Json fields = Json::object();
    fields["body"] = std::move(body);
    ctx.patch(id, fields, PatchOptions{false});
  }
}

// translateCall may expand one call into several steps. The last result that is not null,
// discarded or an empty object wins, so a toast from an early step survives a later step that
// returns null.
Json runSteps(TxContext& ctx, const std::string& op, const Json& args) {
  Json last = nullptr;
  for (const OpCall& step : translateCall(*ctx.state(), op, args)) {
    const OpDef& def = requireDef(ctx.registry(), step.op);
    Json value = def.exec(ctx, step.args);
    if (!value.is_null() && !value.is_discarded() && !(value.is_object() && value.empty())) {
      last = std::move(value);
    }
  }
  return last;
}

}  // namespace

// Runs inside the caller's context, so its changes join that transaction. Outside marking and
// record checks are left to the enclosing execOp.
Json execNested(TxContext& ctx, const std::string& op, const Json& args) {
  requireDef(ctx.registry(), op);
  if (!args.is_null() && !args.is_object()) invalid("Op arguments must be an object");
  return runSteps(ctx, op, args.is_null() ? Json::object() : args);
}

ExecOutcome execOp(const OpRegistry& registry, const kernel::StatePtr& state, const Call& call,
                   const Env& env) {
  try {
    const OpDef& def = requireDef(registry, call.op);
    if (!call.args.is_null() && !call.args.is_object()) {
      invalid("Op arguments must be an object");
    }
    TxContext ctx(registry, state, env, call);
    const Json exec = runSteps(ctx, call.op, call.args.is_null() ? Json::object() : call.args);
    // Marking must happen before changes are collected, so its patches are part of the change set
    // that is checked and journaled.
    markOutsideText(ctx);
    kernel::ChangeSet changes = ctx.changes();
    for (const auto& change : changes) {
      if (change.kind != ChangeKind::kRec || !change.after) continue;
      const std::string type = kernel::stringField(*change.after, "type");
      if (type == "item") kernel::validateItem(*change.after);
      if (type == "person" || type == "org") checkIdentityNumbers(*change.after);
    }
    std::string journalOp;
    // For undo and redo, the op name of the journal entry is passed to the wiki guard, so the
    // guard judges the operation being reversed.
    if ((call.op == "undo" || call.op == "redo") && env.journal && call.args.is_object()) {
      const auto tx = call.args.find("txId");
      if (tx != call.args.end() && tx->is_string()) {
        if (const RunResult* entry = env.journal(tx->get<std::string>())) journalOp = entry->op;
      }
    }
    checkWikiGuard(changes, *ctx.state(), call.op, call.actor, journalOp);

    RunResult result;
    result.txId = call.opId;
    result.op = call.op;
    result.actor = call.actor;
    result.at = env.now;
    // A run is undoable only when the op allows undo and something changed. A toast asking for
    // undo is granted it only under the same condition.
    result.undoable = def.undoable && !changes.empty();
    const std::string who = actorName(call.actor);
    for (Json line : ctx.activity()) {
      line["tx"] = call.opId;
      line["at"] = env.now;
      line["actor"] = who;
      result.activity.push_back(std::move(line));
    }
    if (exec.is_object()) {
      if (const auto toast = exec.find("toast"); toast != exec.end() && toast->is_object()) {
        Json out = Json::object();
        const auto text = toast->find("text");
        // A toast without string text still gets an empty text.
        out["text"] = text != toast->end() && text->is_string() ? *text : Json("");
        const auto undo = toast->find("undo");
        out["undo"] = undo != toast->end() && *undo == true && result.undoable;
        if (const auto name = toast->find("name"); name != toast->end() && name->is_string()) {
          out["name"] = *name;
        }
        result.toast = std::move(out);
      }
      if (const auto nav = exec.find("nav"); nav != exec.end() && nav->is_string()) {
        result.nav = nav->get<std::string>();
      }
      if (const auto regen = exec.find("regenerate"); regen != exec.end() && regen->is_array()) {
        for (const Json& id : *regen) {
          if (id.is_string()) result.regenerate.push_back(id.get<std::string>());
        }
      }
    }
    result.changes = std::move(changes);
    // When nothing changed, the same state pointer is returned and the revision stays.
    if (result.changes.empty()) return ExecOutcome{state, std::move(result)};
    kernel::StatePtr next = kernel::rederive(ctx.state(), state, result.changes, state->rev() + 1);
    return ExecOutcome{std::move(next), std::move(result)};
  } catch (const OpError&) {
    throw;
  } catch (const std::exception& e) {
    throw OpError(ErrorCode::kInvalid, e.what());
  } catch (...) {
    throw OpError(ErrorCode::kInvalid, "The operation failed");
  }
}

}  // namespace nuvra::ops
