#include "core/todos/subtask_ops.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/runner.h"
#include "core/ops/tx_context.h"
#include "core/todos/hierarchy.h"
#include "core/todos/rank.h"
#include "core/todos/todo_add.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_project_move.h"
#include "core/todos/todo_rules.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// Any key outside `allowed` is refused as an invalid argument, reported on that key.
void refuseExtraFields(const Json& args, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : args.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      ops::invalid("Unexpected argument " + key, key);
    }
  }
}

// A todo identifier, null or absent: nothing for the last two.
std::optional<std::string> optionalTodoId(const Json& args, const char* key, const char* message) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string() || !isTodoId(it->get<std::string>())) ops::invalid(message, key);
  return it->get<std::string>();
}

// Reported as a conflict rather than as invalid input, for state that changed since the client
// looked.
[[noreturn]] void conflict(const std::string& message) {
  throw ops::OpError(ops::ErrorCode::kConflict, message);
}

struct Sibling {
  std::string id;
  std::string rank;
};

// Non-archived todos under `parent` (or at the top level) in todo order,
// without the moved roots.
std::vector<Sibling> siblingsOf(const kernel::State& state, const std::optional<std::string>& parent,
                                const std::unordered_set<std::string>& moved) {
  std::vector<Sibling> out;
  const std::vector<kernel::RecordPtr> list = parent ? childrenOf(state, *parent) : topLevelTodos(state);
  for (const kernel::RecordPtr& record : list) {
    const std::string id = kernel::stringField(*record, "id");
    // The moved roots are left out, so their current ranks never serve as bounds for their own new
    // place.
    if (moved.count(id) == 0) out.push_back({id, todoRank(*record)});
  }
  return out;
}

// Returns the id's position among the new siblings.
long siblingIndex(const std::vector<Sibling>& siblings, const std::string& id) {
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].id == id) return static_cast<long>(i);
  }
  // A `before` or `after` that is not among the new siblings, including one of the moved roots, is
  // a conflict.
  conflict("The sibling order changed. Try again.");
}

// Every non-archived todo in the subtrees of `roots`, roots first.
std::vector<std::string> subtreeOf(const kernel::State& state, const std::vector<std::string>& roots) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // Roots are pushed in reverse so they pop in their given order; the result is a preorder walk
  // with each root followed by its subtree.
  std::vector<std::string> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    const std::string id = stack.back();
    stack.pop_back();
    // Skips an id already visited, such as a root that lies inside another root's subtree.
    if (!seen.insert(id).second) continue;
    const kernel::RecordPtr todo = findTodo(state, id);
    if (!todo || isArchived(*todo)) continue;
    out.push_back(id);
    const std::vector<kernel::RecordPtr> kids = childrenOf(state, id);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(kernel::stringField(**it, "id"));
  }
  return out;
}

void checkBase(const kernel::State& state, const Json& base, const std::vector<std::string>& ids) {
  const std::string message = "This task hierarchy changed. Review it before moving.";
  // The snapshot must list exactly the moved ids: equal size plus one successful erase per entry
  // rules out extras and repeats.
  if (!base.is_array() || base.size() != ids.size()) conflict(message);
  std::unordered_set<std::string> wanted(ids.begin(), ids.end());
  for (const Json& entry : base) {
    if (!entry.is_object()) conflict(message);
    const auto id = entry.find("id");
    const auto parent = entry.find("parent");
    if (id == entry.end() || !id->is_string() || wanted.erase(id->get<std::string>()) == 0) {
      conflict(message);
    }
    // A missing or null parent is compared as an empty string with `parentOf`.
    const std::string stated = parent != entry.end() && parent->is_string() ? parent->get<std::string>() : "";
    // A parent that is present but neither null nor a string, such as a number, counts as a
    // changed hierarchy.
    const bool shapeOk = parent == entry.end() || parent->is_null() || parent->is_string();
    if (!shapeOk || stated != parentOf(state, id->get<std::string>())) conflict(message);
  }
}

Json subtask(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"ids", "parent", "base", "before", "after"});
  const auto idsIt = args.find("ids");
  // A missing or non-array `ids` is refused.
  if (idsIt == args.end() || !idsIt->is_array()) ops::invalid("Choose distinct todos to move", "ids");
  // More than 100 ids are refused before any is checked.
  if (idsIt->size() > 100) ops::invalid("Move at most 100 todos at once", "ids");
  std::vector<std::string> ids;
  for (const Json& id : *idsIt) {
    if (!id.is_string() || !isTodoId(id.get<std::string>())) ops::invalid("Choose an available todo", "ids");
    ids.push_back(id.get<std::string>());
  }
  const std::optional<std::string> parent =
      optionalTodoId(args, "parent", "Choose an available parent todo");
  // Malformed `before` or `after` ids get the same message as a missing sibling.
  const std::optional<std::string> before = optionalTodoId(args, "before", "The sibling order changed. Try again.");
  const std::optional<std::string> after = optionalTodoId(args, "after", "The sibling order changed. Try again.");

  const kernel::StatePtr start = ctx.state();
  // `moveCheck` returns a refusal message or nothing; the move is refused before the snapshot is
  // compared.
  if (const std::optional<std::string> refusal = moveCheck(*start, ids, parent)) ops::invalid(*refusal);
  // The snapshot check is optional; a null `base` skips it.
  if (const auto base = args.find("base"); base != args.end() && !base->is_null()) {
    checkBase(*start, *base, ids);
  }
  const std::vector<std::string> roots = movedRoots(*start, ids);
  const std::unordered_set<std::string> moved(roots.begin(), roots.end());

  // Bounds among the new siblings. A lone `before` or `after` takes the
  // sibling on its other side as the second bound, so the todos land right
  // next to it.
  const std::vector<Sibling> siblings = siblingsOf(*start, parent, moved);
  std::optional<std::string> lower;
  std::optional<std::string> upper;
  if (!before && !after) {
    if (!siblings.empty()) lower = siblings.back().rank;
  } else {
    // -1 stands for "not given"; `siblingIndex` throws if a given id is not a sibling.
    const long a = after ? siblingIndex(siblings, *after) : -1;
    const long b = before ? siblingIndex(siblings, *before) : -1;
    if (after) {
      lower = siblings[a].rank;
    } else if (b > 0) {
      lower = siblings[b - 1].rank;
    }
    if (before) {
      upper = siblings[b].rank;
    } else if (a + 1 < static_cast<long>(siblings.size())) {
      upper = siblings[a + 1].rank;
    }
  }

  if (parent) {
    const std::string project = projectOf(makeTodoView(*requireTodo(*start, *parent)));
    for (const std::string& id : subtreeOf(*start, roots)) moveTodoToProject(ctx, id, project);
  }

  const auto bound = [](const std::optional<std::string>& value) -> std::optional<std::string_view> {
    if (!value) return std::nullopt;
    return std::string_view(*value);
  };
  const std::vector<std::string> keys =
      rankNBetween(bound(lower), bound(upper), static_cast<long>(roots.size()));
  for (std::size_t i = 0; i < roots.size(); ++i) {
    // Read again from the current state, because the project moves above may have changed the
    // record.
    const kernel::RecordPtr todo = findTodo(*ctx.state(), roots[i]);
    if (!todo) ops::invalid("Choose a todo");
    Json task = todo->at("task");
    task["rank"] = keys[i];
    if (parent) {
      task["parentTask"] = *parent;
    } else {
      // At the top level the field is removed rather than set to null.
      task.erase("parentTask");
    }
    // The root is patched with its full updated task and then validated.
    const kernel::RecordPtr patched = ctx.patch(roots[i], Json{{"task", task}});
    validateTodo(*patched);
    ctx.log("moved", roots[i], parent ? "Nested a subtask" : "Moved to top level");
  }
  // The whole hierarchy is checked only after every root has been patched.
  checkTodoHierarchy(*ctx.state());
  return Json{{"toast",
               {{"text", parent ? "Moved under parent todo" : "Moved to top level"}, {"undo", true}}}};
}

Json subtaskAdd(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"id", "parent", "text"});
  const auto id = args.find("id");
  // The id is supplied by the caller and must be well formed.
  if (id == args.end() || !id->is_string() || !isTodoId(id->get<std::string>())) {
    ops::invalid("Bad todo id", "id");
  }
  const auto textIt = args.find("text");
  // A non-string text counts as empty after trimming, so it is refused by the next check.
  const std::string text =
      textIt != args.end() && textIt->is_string() ? trimText(textIt->get<std::string>()) : "";
  if (text.empty()) ops::invalid("A todo can't be empty", "text");
  if (textLength(text) > 2000) ops::invalid("A todo can have at most 2000 characters", "text");
  const std::optional<std::string> parent =
      optionalTodoId(args, "parent", "Choose an available parent todo");
  const kernel::RecordPtr parentTodo = parent ? findTodo(*ctx.state(), *parent) : nullptr;
  // A parent is required: when it is absent, `parentTodo` is null and the request is refused here.
  if (!parentTodo || isArchived(*parentTodo)) ops::invalid("Choose an available parent todo", "parent");

  Json fields = Json{{"text", text}};
  const std::string project = projectOf(makeTodoView(*parentTodo));
  if (!project.empty()) fields["project"] = project;
  addTodo(ctx, Json{{"id", *id}, {"fields", fields}});
  ops::execNested(ctx, "nuvra.subtask", Json{{"ids", Json::array({*id})}, {"parent", *parent}});
  return Json{{"toast", {{"text", "Subtask added"}, {"undo", true}}}};
}

// Each operation is offline, undoable and available to the web and cli roles; only `bulk` and the
// handler differ.
ops::OpDef define(std::string name, std::string label, bool bulk, ops::OpExec exec) {
  ops::OpDef def;
  def.name = std::move(name);
  def.label = std::move(label);
  def.mode = ops::OpMode::kOffline;
  def.undoable = true;
  def.bulk = bulk;
  def.roles = {"web", "cli"};
  def.exec = std::move(exec);
  return def;
}

}  // namespace

void registerTodoModelOps(ops::OpRegistry& registry) {
  registry.defineOp(define("nuvra.subtask", "Move subtask", true, subtask));
  registry.defineOp(define("nuvra.subtaskAdd", "Add subtask", false, subtaskAdd));
}

}  // namespace nuvra::todos
