// Page operations: create, rename, archive, restore, move and body edits.
#include <cstdint>
#include <map>
#include <string>

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/slugs.h"
#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"
#include "core/ops/folder_rules.h"
#include "core/ops/generic_ops.h"
#include "core/ops/name_rules.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_support.h"
#include "core/ops/prop_coercion.h"

namespace nuvra::ops {
namespace {

using kernel::RecordPtr;
using kernel::stringField;

// Keys that props on page.create cannot set. Matching keys are skipped without an error.
const char* const kReservedKeys[] = {"id",      "type",    "title",     "handle", "tag",
                                     "slug",    "folder",  "parent",    "archived", "created",
                                     "createdBy", "updated", "updatedBy", "aliases"};

bool isReserved(const std::string& key) {
  for (const char* reserved : kReservedKeys) {
    if (key == reserved) return true;
  }
  return false;
}

// Palette entry of a project without a stored colour: FNV-1a over the
// identifier's UTF-16 code units.
std::string hashedColour(const std::string& id) {
  // Same palette and order as leastUsedColour. h % 6 picks the entry.
  static const char* kPalette[] = {"blue", "plum", "crimson", "brown", "teal", "orange"};
  std::uint32_t h = 2166136261u;
  for (char32_t c : kernel::decodeUtf8(id)) {
    const auto unit = [&h](std::uint32_t u) {
      h ^= u;
      h *= 16777619u;
    };
    // A code point above U+FFFF is hashed as its two surrogate units, as its UTF-16 form would be.
    if (c >= 0x10000) {
      const std::uint32_t v = c - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(c);
    }
  }
  return kPalette[h % 6];
}

// The palette colour fewest open projects show, the earliest on a tie.
std::string leastUsedColour(const kernel::State& state) {
  static const char* kPalette[] = {"blue", "plum", "crimson", "brown", "teal", "orange"};
  std::map<std::string, int> counts;
  for (const RecordPtr& project : kernel::recordsOfType(state, "project")) {
    // Done and archived projects are not counted. A project with no stored colour counts under its
    // hashed colour.
    if (stringField(*project, "status") == "Done" || argMember(*project, "archived")) continue;
    std::string colour = stringField(*project, "color");
    if (colour.empty()) colour = hashedColour(stringField(*project, "id"));
    ++counts[colour];
  }
  std::string best = kPalette[0];
  // counts[] inserts zero for unseen colours, so an unused colour beats any used one. Strict <
  // keeps the earliest on a tie. With blue 2, plum 0 and crimson 0, plum wins.
  for (const char* colour : kPalette) {
    if (counts[colour] < counts[best]) best = colour;
  }
  return best;
}

// The record defaults of a new page of `type`.
Json pageDefaults(const kernel::State& state, const std::string& type, const std::string& title) {
  Json out = Json::object();
  // People and orgs get a unique handle, projects and places a unique tag, each built by keyBase
  // from the type and title. Other types get no defaults.
  if (type == "person" || type == "org") {
    out["handle"] = kernel::uniqueKey(state, "handle", kernel::keyBase(type, title));
    if (type == "person") out["tags"] = Json::array();
  } else if (type == "project") {
    out["tag"] = kernel::uniqueKey(state, "tag", kernel::keyBase(type, title));
    out["status"] = "Active";
  } else if (type == "place") {
    out["tag"] = kernel::uniqueKey(state, "tag", kernel::keyBase(type, title));
    out["kind"] = "Other";
    out["address"] = "";
    out["color"] = "blue";
    out["sharedMeters"] = false;
    out["utilitiesToTenant"] = false;
    out["units"] = Json::array();
    out["readings"] = Json::array();
    out["monthlyBills"] = Json::array();
  }
  return out;
}

std::string firstUnlockedWikiFolder(const kernel::State& state) {
  for (const RecordPtr& folder : kernel::recordsOfType(state, "folder")) {
    // lockedSentence is checked on each wiki-tree folder in recordsOfType order. The first one it
    // does not flag wins, else the result is empty.
    if (stringField(*folder, "tree") == "wiki" && !lockedSentence(*folder)) {
      return stringField(*folder, "id");
    }
  }
  return "";
}

Json pageCreate(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const std::string type = argString(args, "type");
  if (!kernel::isPageType(type)) invalid(type + " is not a page type", "type");
  const std::string id = argString(args, "id");
  // The id must be `<type>:` plus at least one character. For type project, `project:x` passes,
  // while `project:` and `topic:x` fail.
  if (id.compare(0, type.size() + 1, type + ":") != 0 || id.size() <= type.size() + 1) {
    invalid("Bad id", "id");
  }
  const kernel::State& state = *ctx.state();
  std::string folder = argString(args, "folder");
  // Folder choice, in order: the argument, the type's home folder, then for topics the first
  // unlocked wiki folder. If none is found, the call is refused.
  if (folder.empty()) {
    if (const RecordPtr home = kernel::homeFolder(state, type)) folder = stringField(*home, "id");
  }
  if (folder.empty() && type == "topic") folder = firstUnlockedWikiFolder(state);
  if (folder.empty()) invalid("No folder to put it in", "folder");
  // A bad placement is refused with kInvalid here, while pageMove uses kLocked.
  checkPlacement(state, registry, type, folder, ErrorCode::kInvalid);
  // A missing title reaches pageName as an empty string, along with the id and chosen folder.
  const std::string name =
      pageName(state, registry, hasArg(args, "title") ? args["title"] : Json(""), id, folder);
  const Json* props = argMember(args, "props");
  const Json* bodyArg = argMember(args, "body");
  const std::string date = argString(args, "date");
  Json record = Json::object();
  std::optional<std::string> bodyText;
  if (bodyArg != nullptr && bodyArg->is_string()) bodyText = bodyArg->get<std::string>();
  // Notes are stored as items. Their folder and optional date sit inside body, the slug is unique
  // among items, and only the `event` prop is read, as a link.
  if (type == "note") {
    Json body = Json{{"folder", folder}};
    if (!date.empty()) body["date"] = date;
    record = Json{{"id", id},
                  {"type", "item"},
                  {"slug", kernel::uniqueSlug(state, "item", kernel::slugify(name))},
                  {"title", name},
                  {"body", body}};
    if (props != nullptr) {
      if (const Json* event = argMember(*props, "event")) {
        // A non-string event resolves to an empty id and is refused as not found.
        const std::string about = event->is_string() ? kernel::resolveId(state, event->get<std::string>()) : "";
        if (about.empty()) invalid("Linked record not found", "event");
        record["links"] = Json{{"about", about}};
      }
    }
    // A note with no body argument gets a heading line with its title.
    if (!bodyText) bodyText = "# " + name + "\n\n";
  } else {
    const kernel::TypeDef* def = registry.typeDef(type);
    Json coerced = Json::object();
    if (props != nullptr && props->is_object()) {
      for (const auto& [key, value] : props->items()) {
        // Reserved keys are skipped and unknown keys refused. Values that coerce to undefined,
        // such as tags that all normalize away, are left out.
        if (isReserved(key)) continue;
        const kernel::PropDef* prop = def != nullptr ? def->field(key) : nullptr;
        if (prop == nullptr) invalid("Unknown property " + key, key);
        Json stored = coerceProp(state, registry, *prop, value, ctx.today());
        if (!kernel::isUndefined(stored)) coerced[key] = std::move(stored);
      }
    }
    const std::string slugArg = argString(args, "slug");
    record = Json{{"id", id},
                  {"type", type},
                  {"slug", kernel::uniqueSlug(state, type,
                                              slugArg.empty() ? kernel::slugify(name) : slugArg)},
                  {"title", name},
                  {"folder", folder}};
    // Merge order is defaults, then the project colour, then coerced props, then date. So a
    // caller's color prop overrides leastUsedColour.
    const Json defaults = pageDefaults(state, type, name);
    for (const auto& [key, value] : defaults.items()) record[key] = value;
    // The colour is chosen before ctx.create, so the new project does not count itself.
    if (type == "project") record["color"] = leastUsedColour(state);
    for (const auto& [key, value] : coerced.items()) record[key] = value;
    if (!date.empty()) record["date"] = date;
    // Topics also get a heading body. Other page types get a body only when one is passed.
    if (!bodyText && type == "topic") bodyText = "# " + name + "\n\n";
  }
  // The record is created before setBody, so the body belongs to an existing record.
  const RecordPtr created = ctx.create(record);
  if (bodyText) ctx.setBody(id, bodyText);
  if (type == "place" || type == "project") {
    // Only places and projects get a bound folder, and only when a folder with the matching role
    // exists. boundFolderId is then required.
    if (const RecordPtr role = kernel::folderByRole(*ctx.state(), type == "place" ? "places" : "projects")) {
      const std::string boundId = argString(args, "boundFolderId");
      if (boundId.empty()) invalid("boundFolderId required", "boundFolderId");
      const std::string parent = stringField(*role, "id");
      // The bound folder takes its slug from the id suffix. Its dir is made unique among the
      // parent's children in the notes tree, and bind points back to the page.
      ctx.create(Json{{"id", boundId},
                      {"type", "folder"},
                      {"slug", kernel::idSuffix(boundId)},
                      {"title", name},
                      {"tree", "notes"},
                      {"parent", parent},
                      {"dir", uniqueDir(*ctx.state(), "notes", parent, kernel::slugify(name), "")},
                      {"locked", false},
                      {"bind", id}});
    }
  }
  ctx.log("created", id, "Created " + name);
  const std::string text = type == "project" ? "Created project " + name : "Created " + name;
  // The toast offers undo and routes to the created page.
  return toastResult(text, true, registry.route(created.get(), *ctx.state()));
}

Json pageRename(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr record = ctx.must(argString(args, "id"));
  if (!kernel::isPageOrBody(*record)) invalid("Only pages can be renamed", "title");
  const std::string id = stringField(*record, "id");
  const bool item = stringField(*record, "type") == "item";
  const Json* body = item ? argMember(*record, "body") : nullptr;
  // A daily note, an item whose body has a date, is named by that date and is refused with
  // kLocked.
  if (body != nullptr && argMember(*body, "date") != nullptr) {
    throw OpError(ErrorCode::kLocked, "Daily notes are named by their date.", "title");
  }
  // Some items keep their title in body.title. For them the rename writes there instead of the
  // top-level title.
  const bool bodyTitle = body != nullptr && argMember(*body, "title") != nullptr;
  // An external event can be renamed only when its title lives in the body.
  if (isExternalEvent(*record) && !bodyTitle) {
    throw OpError(ErrorCode::kForbidden, "Events are read-only. Edit them in Google Calendar.",
                  "title");
  }
  const std::string name = pageName(*ctx.state(), registry,
                                    hasArg(args, "title") ? args["title"] : Json(""), id,
                                    folderOf(*record));
  const std::string old = item ? kernel::itemTitle(*record) : stringField(*record, "title");
  // An unchanged name returns null without patching or logging.
  if (name == old) return nullptr;
  const std::string newKey = kernel::normalizeText(name);
  const std::string oldKey = kernel::normalizeText(old);
  Json aliases = Json::array();
  bool oldIsAlias = false;
  // Existing aliases are kept, except any that normalize to the new name. The loop also records
  // whether the old title is already an alias.
  if (const Json* list = argMember(*record, "aliases"); list && list->is_array()) {
    for (const Json& alias : *list) {
      if (alias == Json(old)) oldIsAlias = true;
      if (alias.is_string() && kernel::normalizeText(alias.get<std::string>()) == newKey) continue;
      aliases.push_back(alias);
    }
  }
  const Json* addAlias = argMember(args, "addAlias");
  // The old title is appended unless addAlias is false, it is already an alias, it is empty, or it
  // normalizes to the new name. Renaming Plan to Trip with aliases ["Trip","Old"] gives
  // ["Old","Plan"].
  if (!(addAlias != nullptr && *addAlias == false) && !oldIsAlias && !old.empty() &&
      oldKey != newKey) {
    aliases.push_back(old);
  }
  Json fields = Json{{"aliases", aliases}};
  if (bodyTitle) {
    Json next = *body;
    next["title"] = name;
    fields["body"] = next;
  } else {
    fields["title"] = name;
  }
  ctx.patch(id, fields);
  // The heading is rewritten only for items and topics whose body starts with "# " and whose first
  // line normalizes to the old title. Everything from the first newline on is kept.
  if (const std::string* text = ctx.body(id);
      text != nullptr && (item || stringField(*record, "type") == "topic") &&
      text->compare(0, 2, "# ") == 0) {
    const std::size_t end = text->find('\n');
    // For "# Plan\nx", end is 6, so first is substr(2, 4), which is "Plan". With no newline, the
    // rest of the text is taken.
    const std::string first = text->substr(2, end == std::string::npos ? std::string::npos : end - 2);
    if (kernel::normalizeText(first) == oldKey) {
      ctx.setBody(id, "# " + name + (end == std::string::npos ? "" : text->substr(end)));
    }
  }
  // Folders bound to this page take the new title too.
  for (const RecordPtr& folder : kernel::recordsOfType(*ctx.state(), "folder")) {
    if (stringField(*folder, "bind") == id) ctx.patch(stringField(*folder, "id"), Json{{"title", name}});
  }
  ctx.log("renamed", id, "Renamed " + old + " to " + name);
  // The route is built from the record read again after the patch.
  return toastResult("Renamed to " + name, true, registry.route(ctx.get(id).get(), *ctx.state()));
}

Json setArchived(const kernel::Registry& registry, TxContext& ctx, const Json& args, bool archive) {
  const RecordPtr record = ctx.must(argString(args, "id"));
  if (!kernel::isPageOrBody(*record)) invalid("Only pages can be archived");
  const std::string id = stringField(*record, "id");
  // This check comes before the archived test, so person:me is refused for restore as well.
  if (id == "person:me") throw OpError(ErrorCode::kForbidden, "This is you. It can't be archived.");
  const bool archived = argMember(*record, "archived") != nullptr;
  // Archiving an archived page, or restoring one that isn't archived, returns null with no change.
  if (archived == archive) return nullptr;
  const std::string title = titleOf(ctx, registry, record);
  // Archiving stores the current time; restoring patches archived to null.
  ctx.patch(id, Json{{"archived", archive ? Json(ctx.now()) : Json(nullptr)}});
  const std::string text = (archive ? "Archived " : "Restored ") + title;
  ctx.log(archive ? "archived" : "restored", id, text);
  return toastResult(text);
}

Json bodySet(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr record = ctx.must(argString(args, "id"));
  if (!kernel::isPageOrBody(*record)) invalid("Only pages have a body", "body");
  const Json* body = argMember(args, "body");
  // A missing or non-string body sets the text to empty.
  const std::string text = body != nullptr && body->is_string() ? body->get<std::string>() : "";
  // The limit of the document check, so a text set here is never refused by
  // the save that follows.
  if (text.size() > kernel::kMaxBodyUnits && kernel::utf16Length(text) > kernel::kMaxBodyUnits) {
    invalid("A page is limited to 1 MB", "body");
  }
  const std::string id = stringField(*record, "id");
  const std::string* current = ctx.body(id);
  // Setting the same text again is a no-op that returns null.
  if (current != nullptr && *current == text) return nullptr;
  ctx.setBody(id, text);
  Json fields = Json::object();
  // Edits by agent/wiki clear `seeded`. For other actors the patch runs with no fields.
  if (ctx.call().actor.who == "agent/wiki") fields["seeded"] = kernel::undefinedJson();
  ctx.patch(id, fields);
  ctx.log("edited", id, "Edited " + titleOf(ctx, registry, record));
  return nullptr;
}

Json pageMove(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const std::string target = argString(args, "folder");
  const Json* ids = argMember(args, "ids");
  // A missing, non-array or empty ids list is refused.
  if (ids == nullptr || !ids->is_array() || ids->empty()) invalid("Nothing selected", "ids");
  const RecordPtr folder = ctx.get(target);
  if (!isFolder(folder)) throw OpError(ErrorCode::kLocked, "Target folder not found.", "folder");
  const std::string folderId = stringField(*folder, "id");
  std::vector<std::string> moved;
  for (const Json& entry : *ids) {
    // A non-string or unknown entry throws kNotFound and stops the whole move.
    const RecordPtr record = entry.is_string() ? ctx.get(entry.get<std::string>()) : nullptr;
    if (!record) throw OpError(ErrorCode::kNotFound, "Record not found");
    const std::string id = stringField(*record, "id");
    if (isFolder(record)) {
      // Folders are handed to moveFolderTo and always counted as moved. The page checks below do
      // not apply to them.
      moveFolderTo(ctx, registry, id, Json(folderId));
      moved.push_back(stringField(*record, "title"));
      continue;
    }
    if (!kernel::isPageOrBody(*record)) throw OpError(ErrorCode::kLocked, "Only pages can be moved");
    const bool item = stringField(*record, "type") == "item";
    // Items are checked as notes.
    checkPlacement(*ctx.state(), registry, item ? "note" : stringField(*record, "type"), folderId,
                   ErrorCode::kLocked);
    // Pages already in the target folder are skipped and not counted.
    if (folderOf(*record) == folderId) continue;
    if (item) {
      // An item's folder lives inside body, so a copy of the body is patched.
      Json body = (*record)["body"];
      body["folder"] = folderId;
      ctx.patch(id, Json{{"body", body}}, PatchOptions{false});
    } else {
      ctx.patch(id, Json{{"folder", folderId}}, PatchOptions{false});
    }
    ctx.log("moved", id, "Moved " + titleOf(ctx, registry, record) + " to " + stringField(*folder, "title"));
    moved.push_back(titleOf(ctx, registry, record));
  }
  if (moved.empty()) return nullptr;
  // One moved page is named by title; more are counted, as in "Moved 3 pages to Inbox".
  const std::string what = moved.size() == 1 ? moved[0] : std::to_string(moved.size()) + " pages";
  return toastResult("Moved " + what + " to " + stringField(*folder, "title"));
}

using Body = Json (*)(const kernel::Registry&, TxContext&, const Json&);

OpExec bind(const kernel::Registry& registry, Body body) {
  // The registry is captured by reference, so it must outlive the registered operations.
  return [&registry, body](TxContext& ctx, const Json& args) { return body(registry, ctx, args); };
}

}  // namespace

void registerPageOps(OpRegistry& ops, const kernel::Registry& registry) {
  OpDef create = makeOp("page.create", "Create page", OpMode::kOffline, true,
                        {"web", "cli", "agent-intake", "import", "wiki-intake"},
                        bind(registry, pageCreate));
  // Both the page id and the bound folder id get fresh identifiers.
  create.ids = {"id", "boundFolderId"};
  ops.defineOp(std::move(create));
  // Rename and move are registered as online; the other page operations are offline.
  ops.defineOp(makeOp("page.rename", "Rename page", OpMode::kOnline, true,
                      {"web", "cli", "agent-intake", "wiki-intake"}, bind(registry, pageRename)));
  ops.defineOp(makeOp("page.archive", "Archive page", OpMode::kOffline, true, {"web", "cli"},
                      [&registry](TxContext& ctx, const Json& args) {
                        return setArchived(registry, ctx, args, true);
                      }));
  ops.defineOp(makeOp("page.restore", "Restore page", OpMode::kOffline, true, {"web", "cli"},
                      [&registry](TxContext& ctx, const Json& args) {
                        return setArchived(registry, ctx, args, false);
                      }));
  ops.defineOp(makeOp("body.set", "Edit text", OpMode::kOffline, true,
                      {"web", "cli", "agent-intake", "wiki-intake"}, bind(registry, bodySet)));
  ops.defineOp(makeOp("page.move", "Move pages", OpMode::kOnline, true,
                      {"web", "cli", "agent-intake"}, bind(registry, pageMove)));
}

}  // namespace nuvra::ops
