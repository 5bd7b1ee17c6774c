#include "core/todos/organisation_ops.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/kernel/json_text.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/tx_context.h"
#include "core/todos/hierarchy.h"
#include "core/todos/organisation.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_rules.h"

namespace nuvra::todos {
namespace {

// Non-object arguments are refused, and so is any key outside allowed, with that key as the field.
// An empty list, as review passes, refuses every argument.
void refuseExtraFields(const Json& args, std::initializer_list<std::string_view> allowed) {
  if (!args.is_object()) ops::invalid("Operation arguments must be an object");
  for (const auto& [key, value] : args.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      ops::invalid("Unexpected argument " + key, key);
    }
  }
}

// A field that is present (null included).
const Json* field(const Json& args, std::string_view key) {
  const auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

// A field that is present and not null.
const Json* given(const Json& args, std::string_view key) {
  const Json* value = field(args, key);
  return value != nullptr && !value->is_null() ? value : nullptr;
}

std::string lowered(std::string_view text) { return kernel::toLowerJs(text); }

Json toast(std::string text) { return Json{{"toast", {{"text", std::move(text)}, {"undo", true}}}}; }

Json tagsJson(const std::vector<std::string>& tags) {
  Json out = Json::array();
  for (const std::string& tag : tags) out.push_back(tag);
  return out;
}

std::string requireOrganisationId(const Json* value, const std::string& message, const char* name) {
  if (value == nullptr || !value->is_string() || !isOrganisationId(value->get_ref<const std::string&>())) {
    ops::invalid(message, name);
  }
  return value->get<std::string>();
}

// The project under `id`, when it exists and is not archived.
std::string requireActiveProject(const ops::TxContext& ctx, const Json* id) {
  const std::string message = "Choose an active project";
  if (id == nullptr || !id->is_string()) ops::invalid(message, "id");
  const kernel::RecordPtr record = ctx.state()->record(id->get_ref<const std::string&>());
  if (!record || kernel::stringField(*record, "type") != "project" || isArchived(*record)) {
    ops::invalid(message, "id");
  }
  return id->get<std::string>();
}

// Creates an empty configuration for a project that has none yet. The reference points into
// organisation.projects, so it stays valid only until that vector grows again.
ProjectSettings& projectEntry(Organisation& organisation, const std::string& id) {
  for (ProjectSettings& project : organisation.projects) {
    if (project.id == id) return project;
  }
  ProjectSettings created;
  created.id = id;
  organisation.projects.push_back(std::move(created));
  return organisation.projects.back();
}

// Every todo whose task facet matches `names`, rewritten without `key`.
template <typename Pred>
void dropTaskField(ops::TxContext& ctx, const char* key, Pred names) {
  std::vector<std::string> ids;
  ctx.state()->recs().forEach([&](const std::string& id, const kernel::RecordPtr& record) {
    if (!isTodoRecord(record.get())) return;
    const Json& task = record->at("task");
    const auto it = task.find(key);
    if (it != task.end() && names(*it)) ids.push_back(id);
  });
  for (const std::string& id : ids) {
    Json task = ctx.state()->record(id)->at("task");
    task.erase(key);
    validateTodo(*ctx.patch(id, Json{{"task", std::move(task)}}));
  }
}

// The stored tags compared with the caller's view of them, as JSON text.
void checkBaseTags(const Json& args, const std::vector<std::string>& stored, const char* message) {
  const Json* base = field(args, "baseTags");
  if (base == nullptr) return;
  if (kernel::toJsonText(*base) != kernel::toJsonText(tagsJson(stored))) {
    throw ops::OpError(ops::ErrorCode::kConflict, message, "tags");
  }
}

// Returns the raw stored strings, not trimmed, so checkBaseTags compares exactly what is stored;
// non-text entries are skipped.
std::vector<std::string> storedTaskTags(const Json& task) {
  std::vector<std::string> tags;
  const auto it = task.find("tags");
  if (it == task.end() || !it->is_array()) return tags;
  for (const Json& tag : *it) {
    if (tag.is_string()) tags.push_back(tag.get<std::string>());
  }
  return tags;
}

Json area(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"area", "remove"});
  Organisation organisation = readOrganisation(*ctx.state());
  if (const Json* remove = given(args, "remove")) {
    const std::string id = requireOrganisationId(remove, "Choose an area", "remove");
    organisation.areas.erase(std::remove_if(organisation.areas.begin(), organisation.areas.end(),
                                            [&id](const Area& a) { return a.id == id; }),
                             organisation.areas.end());
    for (ProjectSettings& project : organisation.projects) {
      if (project.area == id) project.area.reset();
    }
    writeOrganisation(ctx, organisation);
    dropTaskField(ctx, "area", [&id](const Json& value) { return value == id; });
    return toast("Area removed; its work was kept");
  }
  const Json* value = given(args, "area");
  if (value == nullptr || !value->is_object()) ops::invalid("Choose an area", "area");
  // Wrapping the value as a one-entry areas list reuses readArea's checks. Parsing either throws
  // or yields exactly one area, so front() exists.
  Json candidate = Json{{"areas", Json::array({*value})}};
  Area next = parseOrganisation(candidate).areas.front();
  // Tags are read again with lower set, so stored area tags are lower-cased.
  next.tags = readTagList(value->contains("tags") ? value->at("tags") : Json(), true);
  const std::string name = lowered(next.name);
  bool replaced = false;
  // Name clashes are compared lower-cased and skip the area being replaced, so renaming "Home" to
  // "home" is allowed.
  for (Area& existing : organisation.areas) {
    if (existing.id == next.id) continue;
    if (lowered(existing.name) == name) ops::invalid("An area already has that name", "name");
  }
  // Replacing in place keeps the area's position, and a new id is appended.
  for (Area& existing : organisation.areas) {
    if (existing.id == next.id) {
      existing = next;
      replaced = true;
    }
  }
  if (!replaced) organisation.areas.push_back(std::move(next));
  writeOrganisation(ctx, organisation);
  return toast("Area saved");
}

Json projectOrganization(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"id", "area", "tags", "baseTags"});
  const std::string id = requireActiveProject(ctx, field(args, "id"));
  Organisation organisation = readOrganisation(*ctx.state());
  ProjectSettings& project = projectEntry(organisation, id);
  // An explicit null clears the area; otherwise the area must be configured.
  if (const Json* value = field(args, "area")) {
    if (value->is_null()) {
      project.area.reset();
    } else {
      const std::string areaId = requireOrganisationId(value, "Area no longer exists", "area");
      if (organisation.area(areaId) == nullptr) ops::invalid("Area no longer exists", "area");
      project.area = areaId;
    }
  }
  // Tags are replaced only after baseTags, when given, matches the stored project tags;
  // projectEntry has already created the configuration if it was missing.
  if (const Json* tags = field(args, "tags")) {
    checkBaseTags(args, project.tags, "Project tags changed. Refresh before editing them.");
    project.tags = readTagList(*tags, true);
  }
  writeOrganisation(ctx, organisation);
  ctx.log("edited", id, "Changed project organization");
  return Json(nullptr);
}

Json heading(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"project", "id", "title", "remove", "move"});
  const std::string projectId = requireActiveProject(ctx, field(args, "project"));
  const std::string id = requireOrganisationId(field(args, "id"), "Invalid heading ID", "id");
  Organisation organisation = readOrganisation(*ctx.state());
  ProjectSettings& project = projectEntry(organisation, projectId);
  std::vector<ProjectHeading>& headings = project.headings;
  const auto at = std::find_if(headings.begin(), headings.end(),
                               [&id](const ProjectHeading& h) { return h.id == id; });
  std::string text;
  const Json* remove = given(args, "remove");
  if (remove != nullptr && *remove != false) {
    if (at != headings.end()) headings.erase(at);
    writeOrganisation(ctx, organisation);
    dropTaskField(ctx, "heading", [&](const Json& value) {
      return value.is_object() && kernel::stringField(value, "project") == projectId &&
             kernel::stringField(value, "id") == id;
    });
    text = "Heading removed; its tasks were kept";
  } else if (const Json* move = given(args, "move")) {
    if (*move != "up" && *move != "down") ops::invalid("Choose up or down", "move");
    if (at == headings.end()) ops::invalid("Heading no longer exists", "id");
    // Moving the first heading up or the last one down changes nothing but still writes and
    // returns the toast.
    if (*move == "up" && at != headings.begin()) std::iter_swap(at, at - 1);
    if (*move == "down" && at + 1 != headings.end()) std::iter_swap(at, at + 1);
    writeOrganisation(ctx, organisation);
    text = "Heading saved";
  } else {
    const Json* title = given(args, "title");
    const std::string trimmed =
        title != nullptr && title->is_string() ? trimText(title->get_ref<const std::string&>()) : "";
    if (trimmed.empty()) ops::invalid("Enter a heading name", "title");
    // Titles are compared lower-cased within the project, skipping the heading being edited.
    for (const ProjectHeading& other : headings) {
      if (other.id != id && lowered(other.title) == lowered(trimmed)) {
        ops::invalid("A heading already has that name", "title");
      }
    }
    if (at != headings.end()) {
      at->title = trimmed;
    } else {
      headings.push_back(ProjectHeading{id, trimmed});
    }
    writeOrganisation(ctx, organisation);
    text = "Heading saved";
  }
  ctx.log("edited", projectId, "Changed project headings");
  return toast(text);
}

// Area, heading and tags go into one patch of the task facet, validated afterwards. Settings are
// read through organisationOf, so broken settings read as empty, and then any area or heading is
// refused as unknown.
Json taskOrganization(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"id", "area", "heading", "tags", "baseTags"});
  const Json* idValue = field(args, "id");
  const std::string id = idValue != nullptr && idValue->is_string() ? idValue->get<std::string>() : "";
  const kernel::RecordPtr todo = findTodo(*ctx.state(), id);
  if (!todo || isArchived(*todo)) ops::invalid("Choose an active task", "id");
  const Organisation& organisation = organisationOf(*ctx.state());
  const Json* links = todo->contains("links") ? &todo->at("links") : nullptr;
  const std::string project =
      links != nullptr && links->is_object() ? kernel::stringField(*links, "project") : "";
  Json task = todo->at("task");

  if (const Json* value = field(args, "area")) {
    if (!project.empty()) ops::invalid("This task inherits its area from its project", "area");
    if (value->is_null()) {
      task.erase("area");
    } else {
      const std::string areaId = requireOrganisationId(value, "Area no longer exists", "area");
      if (organisation.area(areaId) == nullptr) ops::invalid("Area no longer exists", "area");
      task["area"] = areaId;
      // Setting an area also sets task.inbox to false; clearing the area leaves inbox as it is.
      task["inbox"] = false;
    }
  }
  if (const Json* value = field(args, "heading")) {
    if (value->is_null()) {
      task.erase("heading");
    } else {
      const std::string message = "Choose a heading in this task\u2019s project";
      const std::string headingId = requireOrganisationId(value, message, "heading");
      const ProjectSettings* settings = project.empty() ? nullptr : organisation.project(project);
      const bool listed =
          settings != nullptr &&
          std::any_of(settings->headings.begin(), settings->headings.end(),
                      [&headingId](const ProjectHeading& h) { return h.id == headingId; });
      if (!listed) ops::invalid(message, "heading");
      task["heading"] = Json{{"project", project}, {"id", headingId}};
    }
  }
  if (const Json* tags = field(args, "tags")) {
    checkBaseTags(args, storedTaskTags(task), "Task tags changed. Refresh before editing them.");
    const std::vector<std::string> next = readTagList(*tags, true);
    // An empty tag list removes the key instead of storing [].
    if (next.empty()) {
      task.erase("tags");
    } else {
      task["tags"] = tagsJson(next);
    }
  }
  validateTodo(*ctx.patch(id, Json{{"task", std::move(task)}}));
  ctx.log("edited", id, "Changed task organization");
  return Json(nullptr);
}

Json view(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"view", "remove"});
  Organisation organisation = readOrganisation(*ctx.state());
  std::vector<SavedView>& views = organisation.views;
  // Removing an unknown id changes nothing but still writes and returns the toast.
  if (const Json* remove = given(args, "remove")) {
    if (!remove->is_string()) ops::invalid("Choose a task view", "remove");
    const std::string id = remove->get<std::string>();
    views.erase(std::remove_if(views.begin(), views.end(), [&id](const SavedView& v) { return v.id == id; }),
                views.end());
    writeOrganisation(ctx, organisation);
    return toast("Saved view removed");
  }
  const Json* value = given(args, "view");
  if (value == nullptr) ops::invalid("Choose a task view", "view");
  // The view passes through parseOrganisation as a one-entry list, so readView's checks apply and
  // front() exists. An existing id is replaced in place.
  SavedView next = parseOrganisation(Json{{"views", Json::array({*value})}}).views.front();
  const auto at = std::find_if(views.begin(), views.end(), [&next](const SavedView& v) { return v.id == next.id; });
  if (at != views.end()) {
    *at = std::move(next);
  } else {
    views.push_back(std::move(next));
  }
  writeOrganisation(ctx, organisation);
  return toast("View saved");
}

Json review(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {});
  Organisation organisation = readOrganisation(*ctx.state());
  // The day is stored as ctx.today() gives it; writeOrganisation's re-parse then applies the
  // isRealDay check.
  organisation.reviewed = ctx.today();
  writeOrganisation(ctx, organisation);
  return toast("Weekly review completed");
}

Json notifications(ops::TxContext& ctx, const Json& args) {
  refuseExtraFields(args, {"enabled"});
  const Json* enabled = field(args, "enabled");
  if (enabled == nullptr || !enabled->is_boolean()) {
    ops::invalid("Choose a notification preference", "enabled");
  }
  Organisation organisation = readOrganisation(*ctx.state());
  organisation.notifications = enabled->get<bool>();
  writeOrganisation(ctx, organisation);
  return Json(nullptr);
}

// Every operation here shares these settings: offline, undoable, single-item, and for the web and
// cli roles.
ops::OpDef define(std::string name, std::string label, ops::OpExec exec) {
  ops::OpDef def;
  def.name = std::move(name);
  def.label = std::move(label);
  def.mode = ops::OpMode::kOffline;
  def.undoable = true;
  def.bulk = false;
  def.roles = {"web", "cli"};
  def.exec = std::move(exec);
  return def;
}

}  // namespace

// Serialises the settings and parses the result again, discarding it, so the limits and duplicate
// rules apply to the edited settings; for example, a 101st area is refused. The patch replaces the
// whole nuvraTodo value, and a missing settings record is a not-found error.
void writeOrganisation(ops::TxContext& ctx, const Organisation& organisation) {
  Json value = organisationToJson(organisation);
  parseOrganisation(value);
  if (!ctx.state()->record(kSettingsId)) {
    throw ops::OpError(ops::ErrorCode::kNotFound, "Settings not found");
  }
  ctx.patch(kSettingsId, Json{{std::string(kOrganisationKey), std::move(value)}});
}

void registerOrganisationOps(ops::OpRegistry& registry) {
  registry.defineOp(define("nuvra.area", "Edit area", area));
  registry.defineOp(define("nuvra.projectOrganization", "Organize project", projectOrganization));
  registry.defineOp(define("nuvra.heading", "Edit project heading", heading));
  registry.defineOp(define("nuvra.taskOrganization", "Organize task", taskOrganization));
  registry.defineOp(define("nuvra.view", "Save view", view));
  registry.defineOp(define("nuvra.review", "Finish review", review));
  registry.defineOp(define("nuvra.notifications", "Notification preference", notifications));
}

}  // namespace nuvra::todos
