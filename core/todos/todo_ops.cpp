#include "core/todos/todo_ops.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/tx_context.h"
#include "core/dates/calendar.h"
#include "core/todos/rank.h"
#include "core/todos/ref_scanner.h"
#include "core/todos/todo_add.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_ops_complete.h"
#include "core/todos/todo_ops_support.h"
#include "core/todos/todo_project_move.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

std::string requireId(const Json& args) {
  const std::optional<std::string> id = argText(args, "id");
  if (!id) throw ops::OpError(ops::ErrorCode::kNotFound, std::string(kTodoNotFound));
  return *id;
}

// When "at" is absent the result is nullopt, and completeTodo then uses now. A value that is
// present must be a string that normalizeInstant accepts, otherwise the operation is refused on
// "at".
std::optional<std::string> completionAt(const Json& args) {
  const Json* at = argValue(args, "at");
  if (at == nullptr) return std::nullopt;
  const std::optional<std::string> instant =
      at->is_string() ? normalizeInstant(at->get<std::string>()) : std::nullopt;
  if (!instant) ops::invalid("Pick when", "at");
  return instant;
}

std::optional<std::string> freshId(const Json& args) { return argText(args, "nextId"); }

std::string titleOf(const kernel::RecordPtr& todo) { return kernel::stringField(*todo, "title"); }

// The oldest record (by created, then identifier) of the given types whose
// `field`, lower-cased, is `name`.
kernel::RecordPtr byName(const kernel::State& state, std::initializer_list<const char*> types,
                         const char* field, const std::string& name) {
  // best stays null when no record matches, and callers then skip the reference. created is
  // compared as text, and on a tie the smaller id wins.
  kernel::RecordPtr best;
  for (const char* type : types) {
    for (const kernel::RecordPtr& record : kernel::recordsOfType(state, type)) {
      // Only the field is lower-cased here, so name must already be in lower case to match.
      if (kernel::toLowerJs(kernel::stringField(*record, field)) != name) continue;
      if (!best) {
        best = record;
        continue;
      }
      const std::string a = kernel::stringField(*record, "created");
      const std::string b = kernel::stringField(*best, "created");
      if (a < b || (a == b && kernel::stringField(*record, "id") < kernel::stringField(*best, "id"))) {
        best = record;
      }
    }
  }
  return best;
}

// White space runs as one blank, ends trimmed.
std::string collapseBlanks(const std::string& text) {
  // Works on code points, so multi-byte white space also counts. For example, " a  b " gives "a
  // b": the leading blank is never emitted because out is empty, the two inner blanks become one
  // space before b, and the trailing blank is dropped because no character follows it.
  const std::u32string chars = kernel::decodeUtf8(text);
  std::u32string out;
  bool blank = false;
  for (char32_t c : chars) {
    if (kernel::isJsWhiteSpace(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out.push_back(U' ');
    blank = false;
    out.push_back(c);
  }
  return kernel::encodeUtf8(out);
}

// The text is trimmed and must hold 1 to 2000 characters. Mentions resolve by handle to people or
// organisations, and other references resolve by tag to a project or place, which becomes the new
// context.
Json edit(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const Json* textArg = argValue(args, "text");
  const std::string input = trimText(textArg && textArg->is_string() ? textArg->get<std::string>() : "");
  if (input.empty()) ops::invalid("A todo can't be empty", "text");
  if (textLength(input) > 2000) ops::invalid("A todo can have at most 2000 characters", "text");

  const Json view = makeTodoView(*todo);
  Json people = view.contains("people") ? view.at("people") : Json::array();
  bool newPerson = false;
  std::optional<InlineRef> contextRef;
  std::string context;
  // Each mention that resolves to someone not yet listed is added once. An unresolved reference of
  // either kind is ignored.
  for (const InlineRef& ref : scanReferences(input)) {
    if (ref.kind == RefKind::kMention) {
      const kernel::RecordPtr person = byName(*ctx.state(), {"person", "org"}, "handle", ref.name);
      if (!person) continue;
      const Json personId = person->at("id");
      if (std::find(people.begin(), people.end(), personId) != people.end()) continue;
      people.push_back(personId);
      newPerson = true;
    } else if (const kernel::RecordPtr target = byName(*ctx.state(), {"project", "place"}, "tag", ref.name)) {
      contextRef = ref;
      context = kernel::stringField(*target, "id");
    }
  }
  std::string text = input;
  if (contextRef) {
    // Only the chosen reference is cut out, and the text is then collapsed. For example, "a X b",
    // where X is the reference, becomes "a  b" and then "a b".
    text = collapseBlanks(input.substr(0, contextRef->start) + input.substr(contextRef->start + contextRef->length));
  }
  // When the text is unchanged and nothing new resolved, nothing is written and no log line is
  // added.
  if (text == kernel::stringField(view, "text") && !contextRef && !newPerson) return nullptr;
  Json change = Json::object();
  // If the text held only the reference, cutting it leaves nothing, so the trimmed input is kept
  // as the text.
  change["text"] = text.empty() ? input : text;
  change["people"] = people;
  if (contextRef) {
    change["context"] = context;
    // nullopt leaves the project unchanged, and an empty string clears it by writing null.
    if (const std::optional<std::string> project = projectAdjustment(view, context)) {
      change["project"] = project->empty() ? Json(nullptr) : Json(*project);
    }
  }
  patchTodo(ctx, id, change);
  ctx.log("edited", id, "Edited the todo");
  return nullptr;
}

Json toggle(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const std::optional<std::string> at = completionAt(args);
  const std::string name = shortenForToast(titleOf(todo));
  if (effectiveStatus(makeTodoView(*todo)) == "done") {
    reopenTodo(ctx, id);
    return todoToast("Reopened " + name, name);
  }
  completeTodo(ctx, id, at, freshId(args));
  return todoToast("Done \u00b7 " + name, name);
}

// The refusal comes before the get, so a missing value or a value that is not a valid status never
// reaches it.
std::string requireStatus(const Json& args) {
  const Json* status = argValue(args, "status");
  if (status == nullptr || !isValidStatus(*status)) ops::invalid("Pick a status", "status");
  return status->get<std::string>();
}

// changed is false when nothing visible happened, and toast is set only when changed is true.
struct StatusOutcome {
  bool changed = false;
  std::string toast;
};

// Carries out a status change as todo.status does; `plainLine` says whether
// a plain change logs its own line.
StatusOutcome changeStatus(ops::TxContext& ctx, const std::string& id, const std::string& status,
                           const std::optional<std::string>& at, const std::optional<std::string>& nextId,
                           bool plainLine) {
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const std::string current = effectiveStatus(makeTodoView(*todo));
  const std::string name = shortenForToast(titleOf(todo));
  const std::string label(statusLabel(status));
  if (status == current) {
    if (kernel::stringField(todo->at("task"), "status") != status) {
      Json task = todo->at("task");
      task["status"] = status;
      ctx.patch(id, Json{{"task", task}});
    }
    return {};
  }
  // Going into done passes through completeTodo for the prerequisite check and the repeat
  // successor, and leaving done passes through reopenTodo with the target status.
  if (status == "done") {
    completeTodo(ctx, id, at, nextId);
    return {true, "Done \u00b7 " + name};
  }
  if (current == "done") {
    reopenTodo(ctx, id, status);
    return {true, "Reopened " + name + " \u00b7 " + label};
  }
  patchTodo(ctx, id, Json{{"status", status}});
  if (plainLine) ctx.log("status", id, "Moved to " + label);
  return {true, "Moved " + name + " to " + label};
}

Json status(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  requireTodo(*ctx.state(), id);
  const std::string next = requireStatus(args);
  const std::optional<std::string> at = completionAt(args);
  const StatusOutcome outcome = changeStatus(ctx, id, next, at, freshId(args), true);
  if (!outcome.changed) return nullptr;
  return todoToast(outcome.toast, shortenForToast(titleOf(requireTodo(*ctx.state(), id))));
}

// rank, status, project and "at" are all checked before the first write.
Json move(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const Json* rank = argValue(args, "rank");
  if (rank != nullptr && !(rank->is_string() && isValidRank(rank->get<std::string>()))) {
    ops::invalid("Bad position", "rank");
  }
  std::optional<std::string> status;
  if (argValue(args, "status") != nullptr) status = requireStatus(args);
  // projectGiven tells a key sent as null, meaning move out of the project, from an absent key; a
  // null or empty project reaches moveTodoToProject as an empty id.
  const bool projectGiven = argGiven(args, "project");
  const Json* projectArg = argValue(args, "project");
  if (projectArg != nullptr && !projectArg->is_string()) ops::invalid("Pick a project", "project");
  const std::string project = argText(args, "project").value_or("");
  if (!project.empty()) {
    const kernel::RecordPtr target = ctx.state()->record(project);
    if (!target || kernel::stringField(*target, "type") != "project") ops::invalid("Pick a project", "project");
  }
  const std::optional<std::string> at = completionAt(args);

  const std::string name = shortenForToast(titleOf(todo));
  StatusOutcome statusOutcome;
  if (status) statusOutcome = changeStatus(ctx, id, *status, at, freshId(args), false);
  bool rankChanged = false;
  // The rank is compared with the stored rank of the record read before the status change, and it
  // is written only when it differs.
  if (rank != nullptr && rank->get<std::string>() != kernel::stringField(todo->at("task"), "rank")) {
    patchTodo(ctx, id, Json{{"rank", *rank}});
    rankChanged = true;
  }
  // moveTodoToProject logs the project change itself.
  const bool projectChanged = projectGiven && moveTodoToProject(ctx, id, project);
  // When the project changed, its own log line covers the move. Otherwise a rank or status change
  // gives one "moved" line, which names the new status when the status changed.
  if (!projectChanged && (rankChanged || statusOutcome.changed)) {
    ctx.log("moved", id, statusOutcome.changed ? "Moved to " + std::string(statusLabel(*status)) : "Moved");
  }
  // A project move's toast takes the place of any status toast.
  if (projectChanged) {
    const kernel::RecordPtr target = project.empty() ? nullptr : ctx.state()->record(project);
    const std::string where = target ? kernel::stringField(*target, "title") : "No project";
    return todoToast("Moved " + name + " to " + where, name);
  }
  if (statusOutcome.changed) return todoToast(statusOutcome.toast, name);
  return nullptr;
}

// Only the toast from addTodo is returned to the caller.
Json add(ops::TxContext& ctx, const Json& args) {
  const AddedTodo added = addTodo(ctx, args);
  return Json{{"toast", added.toast}};
}

}  // namespace

void registerTodoOps(ops::OpRegistry& registry) {
  const auto web = {"web", "cli", "agent-intake"};
  registry.defineOp(todoOp("todo.add", "Add todo", false, {"web", "cli", "agent-intake", "import"}, {"id"}, add));
  registry.defineOp(todoOp("todo.edit", "Edit", false, web, {}, edit));
  registry.defineOp(todoOp("todo.toggle", "Done", true, web, {"nextId"}, toggle));
  registry.defineOp(todoOp("todo.status", "Status", false, web, {"nextId"}, status));
  registry.defineOp(todoOp("task.setStatus", "Status", false, web, {"nextId"}, status));
  registry.defineOp(todoOp("todo.move", "Move", true, web, {"nextId"}, move));
  registry.defineOp(todoOp("task.move", "Move", false, web, {"nextId"}, move));
  registerTodoScheduleOps(registry);
  registerPlanningOps(registry);
}

}  // namespace nuvra::todos
