// What an operation is: its definition, the call that names it, the actor it
// runs for and the environment the runner gets from its caller.
#ifndef NUVRA_OPS_OP_DEF_H_
#define NUVRA_OPS_OP_DEF_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::ops {

class TxContext;
struct RunResult;

enum class OpMode { kOffline, kOnline };

// The body of an operation: changes data only through the context and returns
// null or an exec result {toast?: {text, undo, name?}, nav?, regenerate?}.
using OpExec = std::function<Json(TxContext& ctx, const Json& args)>;

struct OpDef {
  std::string name;   // one to three dot-separated words, `todo.plan`
  std::string label;  // short verb phrase, "Add todo"
  OpMode mode = OpMode::kOffline;
  bool undoable = false;
  bool bulk = false;
  bool protectedOp = false;        // presence must be confirmed first
  std::vector<std::string> roles;  // web, cli, agent-intake, wiki-intake, import, rule
  std::vector<std::string> ids;    // arguments that get a fresh identifier
  OpExec exec;
};

// `who` is mervo (the owner), rule, import, manual, agent/claude or
// agent/wiki; `device` names the owner's device.
struct Actor {
  std::string who = "mervo";
  std::string device;
};

Json actorToJson(const Actor& actor);
Actor actorFromJson(const Json& value);
std::string actorName(const Actor& actor);

struct Call {
  std::string opId;  // becomes the transaction identifier
  std::string op;
  Json args = Json::object();
  std::string at;  // timestamp of the submission
  Actor actor;
};

// What the runner needs from outside the core. Nothing here reads a clock or
// a random source by itself: the caller supplies them.
struct Env {
  std::string now;  // local timestamp YYYY-MM-DDTHH:MM:SS
  double nowMs = 0;  // epoch milliseconds, for fresh identifiers
  // Ten cryptographically random bytes, or nullopt when the source failed.
  std::function<std::optional<std::vector<std::uint8_t>>()> randomBytes;
  // The journal entry of a transaction, or null (undo and redo read it).
  std::function<const RunResult*(const std::string& txId)> journal;

  // A fresh identifier suffix at nowMs.
  std::string newId() const;
};

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_OP_DEF_H_
