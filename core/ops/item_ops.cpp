// Item operations: create, rename, delete, add and remove facets, links.
#include <string>

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/slugs.h"
#include "core/kernel/text/normalize.h"
#include "core/ops/generic_ops.h"
#include "core/ops/link_rules.h"
#include "core/ops/name_rules.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_support.h"

namespace nuvra::ops {
namespace {

using kernel::RecordPtr;
using kernel::stringField;

// The only facet names add and remove accept; itemCreate copies just these members out of its
// facets argument, in this order.
constexpr const char* kFacets[] = {"task", "time", "body", "links", "reminders"};
// kEventsReadOnly is thrown on rename and on adding a time facet; kEventsChanged on delete and on
// removing the time facet.
constexpr const char* kEventsReadOnly = "Events are read-only. Edit them in Google Calendar.";
constexpr const char* kEventsChanged = "Events from Google Calendar are changed there.";

bool isFacetName(const std::string& name) {
  for (const char* facet : kFacets) {
    if (name == facet) return true;
  }
  return false;
}

// `type:rest` with the item prefixes and 1 to 200 characters without spaces.
bool isItemId(const std::string& id) {
  const std::size_t colon = id.find(':');
  if (colon == std::string::npos) return false;
  const std::string prefix = id.substr(0, colon);
  if (prefix != "item" && prefix != "todo" && prefix != "event" && prefix != "note") return false;
  const std::string rest = id.substr(colon + 1);
  // Length is in UTF-16 units, so a character outside the basic plane counts 2 toward the 200.
  if (rest.empty() || textLength(rest) > 200) return false;
  for (char c : rest) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return false;
  }
  // The explicit loop only catches ASCII white space; normalizeName also collapses the other white
  // space it recognises, so any such character makes the result differ and the id is refused.
  return normalizeName(rest) == rest;  // no other white space either
}

// Whether a to-do that is still in use names `id` as its parent task.
bool hasSubtasks(const kernel::State& state, const std::string& id) {
  // Archived to-dos are skipped, so subtasks that were soft-deleted do not block removing the
  // parent's task facet.
  for (const RecordPtr& todo : kernel::recordsWithFacet(state, "task")) {
    if (argMember(*todo, "archived") != nullptr) continue;
    if (stringField((*todo)["task"], "parentTask") == id) return true;
  }
  return false;
}

// The type is always item. With a body facet, the name is checked by pageName against the siblings
// in the body's folder, and the slug is the slugified name made unique. Without one, only itemName
// applies and the slug is the id suffix. A links facet goes through applyLinks and is dropped when
// it resolves to null.
Json itemCreate(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const std::string id = argString(args, "id");
  if (!isItemId(id)) invalid("Bad id", "id");
  const Json* facets = argMember(args, "facets");
  Json record = Json::object();
  record["id"] = id;
  record["type"] = "item";
  const Json* body = facets != nullptr ? argMember(*facets, "body") : nullptr;
  // An empty folder means the top level for pageName's sibling check.
  const std::string folder = body != nullptr ? argString(*body, "folder") : "";
  const Json title = hasArg(args, "title") ? args["title"] : Json("");
  const std::string name = body != nullptr
                               ? pageName(*ctx.state(), registry, title, id, folder)
                               : itemName(title);
  record["slug"] = body != nullptr
                       ? kernel::uniqueSlug(*ctx.state(), "item", kernel::slugify(name))
                       : kernel::idSuffix(id);
  record["title"] = name;
  if (facets != nullptr) {
    for (const char* facet : kFacets) {
      const Json* value = argMember(*facets, facet);
      if (value == nullptr) continue;
      if (std::string(facet) == "links") {
        Json links = applyLinks(*ctx.state(), nullptr, *value);
        if (!links.is_null()) record["links"] = std::move(links);
      } else {
        record[facet] = *value;
      }
    }
  }
  ctx.create(record);
  if (body != nullptr) {
    const std::string text = argString(args, "body");
    // A string body argument is kept even when it is empty. An absent or non-string body gets a
    // heading line with the name followed by a blank line.
    ctx.setBody(id, hasArg(args, "body") && args["body"].is_string() ? text
                                                                      : "# " + name + "\n\n");
  }
  ctx.log("created", id, "Created " + name);
  return toastResult("Created " + name);
}

// The new name is normalised but not checked against sibling pages. If it equals the stored title,
// nothing is patched or logged.
Json itemRename(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr item = mustItem(ctx, registry, args);
  if (isExternalEvent(*item)) throw OpError(ErrorCode::kForbidden, kEventsReadOnly, "title");
  const std::string name = itemName(hasArg(args, "title") ? args["title"] : Json(""));
  const std::string old = stringField(*item, "title");
  if (name == old) return nullptr;
  const std::string id = stringField(*item, "id");
  ctx.patch(id, Json{{"title", name}});
  ctx.log("renamed", id, "Renamed " + old + " to " + name);
  return nullptr;
}

// An item with a task facet is soft-deleted: it gets an archived timestamp and task.deleted set to
// today, and it stays in the state. Any other item is removed outright. The title is read before
// either change.
Json itemDelete(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr item = mustItem(ctx, registry, args);
  if (isExternalEvent(*item)) throw OpError(ErrorCode::kForbidden, kEventsChanged);
  const std::string id = stringField(*item, "id");
  const std::string title = titleOf(ctx, registry, item);
  if (kernel::hasFacet(*item, "task")) {
    // The whole task object is copied and written back, so its other fields survive the patch.
    Json task = (*item)["task"];
    task["deleted"] = ctx.today();
    ctx.patch(id, Json{{"archived", ctx.now()}, {"task", task}});
  } else {
    ctx.remove(id);
  }
  ctx.log("deleted", id, "Deleted " + title);
  return toastResult("Deleted " + title);
}

Json itemAddFacet(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr item = mustItem(ctx, registry, args);
  const std::string facet = argString(args, "facet");
  if (!isFacetName(facet)) invalid(facet + " is not a facet", "facet");
  if (facet == "time" && isExternalEvent(*item)) {
    throw OpError(ErrorCode::kForbidden, kEventsReadOnly, "facet");
  }
  if (kernel::hasFacet(*item, facet)) invalid("It already has a " + facet, "facet");
  const std::string id = stringField(*item, "id");
  const Json* given = argMember(args, "value");
  // Without a value argument, reminders starts as an empty array and every other facet as an empty
  // object.
  Json value = given != nullptr ? *given : (facet == "reminders" ? Json::array() : Json::object());
  if (facet == "links") {
    value = applyLinks(*ctx.state(), nullptr, value);
    // Links that resolve to null, for example an empty object, leave the item unchanged and log
    // nothing.
    if (value.is_null()) return nullptr;
  }
  ctx.patch(id, Json{{facet, value}});
  // Body text is written only when none is stored for the id, so an earlier text that is still
  // held is kept.
  if (facet == "body" && ctx.body(id) == nullptr) {
    const Json* text = argMember(args, "body");
    ctx.setBody(id, text != nullptr && text->is_string() ? text->get<std::string>() : "");
  }
  const std::string line = facet == "body"   ? "Added a note"
                           : facet == "task" ? "Added to Todos"
                                             : "Added " + facet;
  ctx.log("edited", id, line);
  return nullptr;
}

Json itemRemoveFacet(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr item = mustItem(ctx, registry, args);
  const std::string facet = argString(args, "facet");
  if (!isFacetName(facet)) invalid(facet + " is not a facet", "facet");
  // A facet that is missing or null is a no-op; this returns before the event check.
  if (argMember(*item, facet) == nullptr) return nullptr;
  if (facet == "time" && isExternalEvent(*item)) {
    throw OpError(ErrorCode::kForbidden, kEventsChanged, "facet");
  }
  const std::string id = stringField(*item, "id");
  if (facet == "task" && hasSubtasks(*ctx.state(), id)) {
    invalid("Move subtasks out before removing this task", "facet");
  }
  // Links alone do not keep an item alive. For example, removing task from an item that has only
  // task and links deletes the whole item.
  bool remains = false;
  for (const char* other : {"body", "task", "time", "reminders"}) {
    if (facet != other && kernel::hasFacet(*item, other)) remains = true;
  }
  if (!remains) {
    const std::string title = titleOf(ctx, registry, item);
    ctx.remove(id);
    ctx.log("deleted", id, "Deleted " + title);
    return toastResult("Deleted " + title);
  }
  // Read before the patch so the log names the note as it was.
  const std::string noteTitle = kernel::itemTitle(*item);
  ctx.patch(id, Json{{facet, kernel::undefinedJson()}});
  // Removing the body facet also drops its stored text.
  if (facet == "body") ctx.setBody(id, std::nullopt);
  ctx.log("edited", id, facet == "body" ? "Removed the note " + noteTitle : "Removed " + facet);
  return nullptr;
}

// The context argument is applied first. A null context drops place if there is one, otherwise
// project. A project replaces any place, while a place sits beside an existing project. The links
// argument is then merged on top.
Json linkSet(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr item = mustItem(ctx, registry, args);
  const std::string id = stringField(*item, "id");
  const Json before = argMember(*item, "links") != nullptr ? (*item)["links"] : Json(nullptr);
  Json links = before.is_object() ? before : Json::object();
  if (hasArg(args, "context")) {
    const Json& context = args["context"];
    if (context.is_null()) {
      // For example, with {project: p, place: q} a null context leaves {project: p}, and a second
      // null context removes project.
      links.erase(argMember(links, "place") != nullptr ? "place" : "project");
    } else {
      const RecordPtr target =
          context.is_string() ? ctx.get(context.get<std::string>()) : nullptr;
      if (!target) invalid("Linked record not found", "context");
      const std::string type = stringField(*target, "type");
      const std::string targetId = stringField(*target, "id");
      if (type == "project") {
        links["project"] = targetId;
        links.erase("place");
      } else if (type == "place") {
        // A place added after a project keeps the project beside it.
        links["place"] = targetId;
      } else {
        invalid("A context is a project or a place", "context");
      }
    }
  }
  const Json* patch = argMember(args, "links");
  Json after = applyLinks(*ctx.state(), links, patch != nullptr ? *patch : Json::object());
  // Comparing dumps makes a no-change call a silent no-op, including when both sides are null.
  if (after.dump() == before.dump()) return nullptr;
  // Null means no links remain, so the member is removed rather than stored as null.
  ctx.patch(id, Json{{"links", after.is_null() ? kernel::undefinedJson() : after}});
  ctx.log("linked", id, "Changed links");
  return nullptr;
}

using Body = Json (*)(const kernel::Registry&, TxContext&, const Json&);

// The registry is captured by reference, so it must outlive every op registered with this binder.
OpExec bind(const kernel::Registry& registry, Body body) {
  return [&registry, body](TxContext& ctx, const Json& args) { return body(registry, ctx, args); };
}

}  // namespace

// All six ops run offline with the same flag. create alone declares its id argument through ids,
// and link.set is also reachable from agent intake and import.
void registerItemOps(OpRegistry& ops, const kernel::Registry& registry) {
  const auto web = {"web", "cli"};
  OpDef create = makeOp("item.create", "Create item", OpMode::kOffline, true, web,
                        bind(registry, itemCreate));
  create.ids = {"id"};
  ops.defineOp(std::move(create));
  ops.defineOp(makeOp("item.rename", "Rename item", OpMode::kOffline, true, web,
                      bind(registry, itemRename)));
  ops.defineOp(makeOp("item.delete", "Delete item", OpMode::kOffline, true, web,
                      bind(registry, itemDelete)));
  ops.defineOp(makeOp("item.addFacet", "Add to item", OpMode::kOffline, true, web,
                      bind(registry, itemAddFacet)));
  ops.defineOp(makeOp("item.removeFacet", "Remove from item", OpMode::kOffline, true, web,
                      bind(registry, itemRemoveFacet)));
  ops.defineOp(makeOp("link.set", "Change links", OpMode::kOffline, true,
                      {"web", "cli", "agent-intake", "import"}, bind(registry, linkSet)));
}

}  // namespace nuvra::ops
