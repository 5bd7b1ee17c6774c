#include "core/todos/task_sets_ops.h"

#include <string>
#include <vector>

#include "core/kernel/json_parse.h"
#include "core/kernel/json_text.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/op_support.h"
#include "core/ops/runner.h"
#include "core/ops/tx_context.h"
#include "core/todos/copies.h"
#include "core/dates/calendar.h"
#include "core/todos/organisation.h"
#include "core/todos/organisation_ops.h"
#include "core/todos/task_sets.h"

namespace nuvra::todos {
namespace {

// Null and discarded values read as absent.
const Json* given(const Json& args, std::string_view key) {
  const auto it = args.find(key);
  return it == args.end() || it->is_null() || it->is_discarded() ? nullptr : &*it;
}

// For example, 1 gives "1 task", and 0 or 3 give "0 tasks" or "3 tasks".
std::string countedTasks(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " task" : " tasks");
}

// The stored set named by the `template` argument, or nothing.
const Json* storedSet(const Organisation& organisation, const Json& args) {
  // A missing or non-string id gives null, which callers turn into not-found or a conflict.
  const Json* id = given(args, "template");
  if (id == nullptr || !id->is_string()) return nullptr;
  return findTaskSet(organisation.templates, id->get<std::string>());
}

// When `remove` is present it takes precedence and the `template` argument is ignored. Removal
// compares entry addresses, so only the first set with that id is dropped.
Json save(ops::TxContext& ctx, const Json& args) {
  Organisation organisation = readOrganisation(*ctx.state());
  Json& templates = organisation.templates;
  if (const Json* remove = given(args, "remove")) {
    const Json* set = remove->is_string() ? findTaskSet(templates, remove->get<std::string>()) : nullptr;
    if (set == nullptr) throw ops::OpError(ops::ErrorCode::kNotFound, "Template not found", "remove");
    Json kept = Json::array();
    for (const Json& entry : templates) {
      if (&entry != set) kept.push_back(entry);
    }
    templates = std::move(kept);
    writeOrganisation(ctx, organisation);
    return ops::toastResult("Template removed");
  }
  const Json* value = given(args, "template");
  if (value == nullptr) ops::invalid("Choose a task set", "template");
  Json set = readTaskSet(*value);
  bool replaced = false;
  // Every stored entry with the same id is overwritten. The limit applies only when adding a new
  // id, so replacing a set while at the limit still succeeds.
  for (Json& entry : templates) {
    if (entry.is_object() && entry.value("id", "") == set["id"]) {
      entry = set;
      replaced = true;
    }
  }
  if (!replaced) {
    if (templates.size() >= kMaxTaskSets) ops::invalid("Keep at most 50 task sets", "template");
    templates.push_back(std::move(set));
  }
  writeOrganisation(ctx, organisation);
  return ops::toastResult("Template saved");
}

// Creates the copies of the set named in `args` and returns their ids.
std::vector<std::string> instantiateSet(ops::TxContext& ctx, const Json& args) {
  // The stored set is passed through `readTaskSet` again, so copies use trimmed, checked data, and
  // a stored set that breaks the rules is refused.
  const Organisation organisation = readOrganisation(*ctx.state());
  const Json* stored = storedSet(organisation, args);
  if (stored == nullptr) throw ops::OpError(ops::ErrorCode::kNotFound, "Template not found", "template");
  const Json set = readTaskSet(*stored);
  const std::vector<std::string> ids =
      freshCopyIds(*ctx.state(), given(args, "ids") ? args.at("ids") : Json(), set.at("tasks").size());
  std::string project;
  // The nested `page.create` runs before `addTaskCopies`, so the project exists when the copies
  // are linked to it. An empty `project` means no project. A missing name gives an empty title and
  // a missing folder gives null.
  if (const Json* page = given(args, "project")) {
    if (!page->is_object()) ops::invalid("Choose a project", "project");
    project = ops::argString(*page, "id");
    ops::execNested(ctx, "page.create",
                    Json{{"type", "project"},
                         {"id", project},
                         {"title", page->contains("name") ? page->at("name") : Json("")},
                         {"boundFolderId", page->contains("folder") ? page->at("folder") : Json(nullptr)}});
  }
  addTaskCopies(ctx, set, ids, project);
  return ids;
}

Json instantiate(ops::TxContext& ctx, const Json& args) {
  const std::vector<std::string> ids = instantiateSet(ctx, args);
  return ops::toastResult("Created " + countedTasks(ids.size()) + " from template");
}

Json reviewed(ops::TxContext& ctx, const Json& args) {
  const std::string changed = "This task set changed. Choose it again to refresh the review.";
  const Organisation organisation = readOrganisation(*ctx.state());
  const Json* stored = storedSet(organisation, args);
  const Json* expected = given(args, "expected");
  const Json shown = expected != nullptr && expected->is_string()
                         ? kernel::parseJson(expected->get_ref<const std::string&>(), false)
                         : Json();
  // A missing set, an unparsable or non-string `expected`, or any difference in compact JSON text
  // is treated as a change and refused as a conflict.
  if (stored == nullptr || shown.is_discarded() || taskSetText(shown) != taskSetText(*stored)) {
    throw ops::OpError(ops::ErrorCode::kConflict, changed, "template");
  }
  const Json* dayArg = given(args, "day");
  std::string day;
  // An empty string means no day, the same as an absent `day`. Any other value must be a string
  // that `isRealDay` accepts.
  if (dayArg != nullptr && !(dayArg->is_string() && dayArg->get<std::string>().empty())) {
    if (!dayArg->is_string() || !isRealDay(dayArg->get<std::string>())) {
      ops::invalid("Choose a valid planning date.", "day");
    }
    day = dayArg->get<std::string>();
  }
  // Only `template` and `ids` are forwarded, so this path never creates a project.
  Json call = Json{{"template", args.at("template")}, {"ids", given(args, "ids") ? args.at("ids") : Json()}};
  const std::vector<std::string> ids = instantiateSet(ctx, call);
  if (!day.empty()) {
    for (const std::string& id : ids) ops::execNested(ctx, "todo.plan", Json{{"id", id}, {"day", day}});
  }
  return ops::toastResult("Created " + countedTasks(ids.size()) + " \u00b7 Undo available");
}

}  // namespace

// All three are offline ops. The reviewed variant is exposed to the web surface only, while the
// other two are exposed to both web and cli.
void registerTaskSetOps(ops::OpRegistry& registry) {
  using ops::OpMode;
  registry.defineOp(ops::makeOp("nuvra.template", "Save template", OpMode::kOffline, true, {"web", "cli"}, save));
  registry.defineOp(
      ops::makeOp("nuvra.instantiate", "Use template", OpMode::kOffline, true, {"web", "cli"}, instantiate));
  registry.defineOp(ops::makeOp("nuvra.template.reviewed", "Create reviewed task set", OpMode::kOffline, true,
                                {"web"}, reviewed));
}

}  // namespace nuvra::todos
