// Record operations: typed properties, relations, contact fields, settings
// and delete.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/kernel/deep_equal.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"
#include "core/ops/folder_rules.h"
#include "core/ops/generic_ops.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_support.h"
#include "core/ops/prop_coercion.h"

namespace nuvra::ops {
namespace {

using kernel::RecordPtr;
using kernel::stringField;

// Keys that prop.set refuses on every record type, because other actions maintain them.
const char* const kReservedKeys[] = {"id",      "type",    "title",     "handle", "tag",
                                     "slug",    "folder",  "parent",    "archived", "created",
                                     "createdBy", "updated", "updatedBy", "aliases"};

// Invoices also reserve status, number and payments. For example, key "number" is reserved on an
// invoice but not on a note.
bool isReservedFor(const std::string& type, const std::string& key) {
  for (const char* reserved : kReservedKeys) {
    if (key == reserved) return true;
  }
  return type == "invoice" && (key == "status" || key == "number" || key == "payments");
}

std::string lower(const std::string& text) { return kernel::toLowerJs(std::string_view(text)); }

// A non-string gives an empty string, so callers treat it the same as a blank entry.
std::string trimmed(const Json& value) {
  return value.is_string() ? normalizeName(value.get<std::string>()) : std::string();
}

// Checks run in this order before any coercion: reserved key, external event, unknown property,
// read-only or computed property, then the registry's lock sentence. An unchanged result patches
// and logs nothing, so the run produces no change.
Json propSet(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr record = ctx.must(argString(args, "id"));
  const std::string id = stringField(*record, "id");
  const std::string type = stringField(*record, "type");
  const std::string key = argString(args, "key");
  if (isReservedFor(type, key)) {
    throw OpError(ErrorCode::kForbidden, key + " changes only through its own action", key);
  }
  if (isExternalEvent(*record)) {
    throw OpError(ErrorCode::kForbidden, "Events are read-only. Edit them in Google Calendar.",
                  key);
  }
  const kernel::TypeDef* def = registry.typeDef(type);
  const kernel::PropDef* prop = def != nullptr ? def->field(key) : nullptr;
  if (prop == nullptr) invalid("Unknown property " + key, key);
  if (prop->readonly || prop->kind == "computed") {
    throw OpError(ErrorCode::kForbidden, prop->label + " can't be edited", key);
  }
  // locked yields a sentence only when the record's key is locked for this state and day, and that
  // sentence becomes the error message.
  if (auto sentence = registry.locked(*record, *ctx.state(), key, ctx.today())) {
    throw OpError(ErrorCode::kLocked, *sentence, key);
  }
  // A missing value is passed on as undefined, so coercion may turn it into removal of the key.
  const Json value = hasArg(args, "value") ? args["value"] : kernel::undefinedJson();
  Json stored = coerceProp(*ctx.state(), registry, *prop, value, ctx.today());
  const Json* current = argMember(*record, key);
  const bool absent = kernel::isUndefined(stored);
  // No-op cases: removing a key that is already absent, or storing a value that deep-equals the
  // present one.
  if ((absent && !record->contains(key)) ||
      (!absent && record->contains(key) && kernel::deepEqual((*record)[key], stored))) {
    return nullptr;
  }
  (void)current;
  ctx.patch(id, Json{{key, std::move(stored)}});
  ctx.log("edited", id, "Changed " + lower(prop->label));
  return nullptr;
}

// Route to open after a delete. People and orgs are checked before the body facet, and an empty
// string means no navigation.
std::string deleteNav(const Json& record) {
  const std::string type = stringField(record, "type");
  if (type == "person" || type == "org") return "#/people";
  if (type == "topic" || type == "project") return "#/wiki";
  if (type == "invoice") return "#/invoices";
  if (type == "place") return "#/money";
  if (kernel::hasFacet(record, "body") || type == "note") return "#/notes";
  return "";
}

// Folders bound to the record are either unbound, or, with notes set to move, emptied into their
// parent and removed. Task records are archived with a deleted day instead of being removed.
Json deleteRecord(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr record = ctx.must(argString(args, "id"));
  if (isFolder(record)) invalid("Use folder.delete for folders");
  if (auto reason = registry.deletable(*record, *ctx.state())) {
    throw OpError(ErrorCode::kForbidden, *reason);
  }
  const std::string id = stringField(*record, "id");
  const std::string title = titleOf(ctx, registry, record);
  const bool moveNotes = argString(args, "notes") == "move";
  // The folder list is taken once from the state before the loop, and the loop then patches and
  // removes folders.
  const kernel::RecordList folders = kernel::recordsOfType(*ctx.state(), "folder");
  for (const RecordPtr& folder : folders) {
    if (stringField(*folder, "bind") != id) continue;
    const std::string folderId = stringField(*folder, "id");
    if (!moveNotes) {
      ctx.patch(folderId, Json{{"bind", kernel::undefinedJson()}});
      continue;
    }
    std::string parent = stringField(*folder, "parent");
    const std::string tree = stringField(*folder, "tree");
    // A bound folder without a parent falls back to the tree's default folder, looked up with its
    // own id. If there is none, parent stays empty.
    if (parent.empty()) {
      if (const RecordPtr fallback = defaultFolder(*ctx.state(), tree, folderId)) {
        parent = stringField(*fallback, "id");
      }
    }
    moveFolderContents(ctx, folderId, tree, parent, parent);
    ctx.remove(folderId);
  }
  // Records with a task facet are kept and stamped with archived and task.deleted, so only other
  // records leave the state.
  if (kernel::hasFacet(*record, "task")) {
    Json task = (*record)["task"];
    task["deleted"] = ctx.today();
    ctx.patch(id, Json{{"archived", ctx.now()}, {"task", task}});
  } else {
    ctx.remove(id);
  }
  ctx.log("deleted", id, "Deleted " + title);
  return toastResult("Deleted " + title, true, deleteNav(*record));
}

// With linking, a resolved target is added or set. Otherwise, the to argument is removed, or the
// whole relation is cleared when to is empty.
Json linkRelation(const kernel::Registry& registry, TxContext& ctx, const Json& args,
                  bool linking) {
  const RecordPtr record = ctx.must(argString(args, "from"));
  const std::string id = stringField(*record, "id");
  const std::string type = stringField(*record, "type");
  const std::string rel = argString(args, "rel");
  const kernel::TypeDef* def = registry.typeDef(type);
  const kernel::PropDef* prop = def != nullptr ? def->field(rel) : nullptr;
  if (prop == nullptr || prop->kind != "relation") {
    invalid(rel + " is not a relation of " + type, "rel");
  }
  const Json* current = argMember(*record, rel);
  if (linking) {
    const RecordPtr target = ctx.get(argString(args, "to"));
    if (!target) invalid("Linked record not found", "to");
    const std::string targetType = stringField(*target, "type");
    // An empty target type list allows any type. Otherwise the target's type must appear in it.
    bool allowed = prop->to.empty();
    for (const std::string& to : prop->to) allowed = allowed || to == targetType;
    if (!allowed) {
      const kernel::TypeDef* targetDef = registry.typeDef(targetType);
      invalid((targetDef ? targetDef->label : targetType) + " can't be linked as " + prop->label,
              "to");
    }
    const std::string targetId = stringField(*target, "id");
    Json value;
    if (prop->many) {
      // A many relation appends to the present array, and a present value that is not an array is
      // replaced by a one-entry list. Linking a target already in the list is a no-op.
      value = current != nullptr && current->is_array() ? *current : Json::array();
      if (std::find(value.begin(), value.end(), Json(targetId)) != value.end()) return nullptr;
      value.push_back(targetId);
    } else {
      // A single relation is overwritten, unless it already points at the target.
      if (current != nullptr && *current == Json(targetId)) return nullptr;
      value = targetId;
    }
    ctx.patch(id, Json{{rel, value}});
    ctx.log("linked", id, "Linked " + lower(prop->label) + " " + titleOf(ctx, registry, target));
    return nullptr;
  }
  // Unlinking a relation that has no value changes nothing.
  if (current == nullptr) return nullptr;
  const std::string to = argString(args, "to");
  Json value = kernel::undefinedJson();
  // An empty to leaves value undefined, which drops the whole relation.
  if (!to.empty()) {
    // The to text is resolved through resolveId, and the raw text is used when nothing resolves.
    const std::string targetId = kernel::resolveId(*ctx.state(), to).empty()
                                     ? to
                                     : kernel::resolveId(*ctx.state(), to);
    if (current->is_array()) {
      value = Json::array();
      for (const Json& entry : *current) {
        if (entry != Json(targetId)) value.push_back(entry);
      }
      // If no entry matched, nothing is patched. Removing the last entry stores an empty array,
      // not undefined.
      if (value.size() == current->size()) return nullptr;
    } else if (*current != Json(targetId)) {
      return nullptr;
    }
  }
  ctx.patch(id, Json{{rel, value}});
  ctx.log("unlinked", id, "Removed " + lower(prop->label));
  return nullptr;
}

// ---- contact fields of people and organisations

bool isEmailAddress(const std::string& text) {
  // No whitespace and exactly one at sign that is neither first nor last. For example, "a@b"
  // passes and "@b" fails.
  if (text.find_first_of(" \t\r\n") != std::string::npos) return false;
  const std::size_t at = text.find('@');
  return at != std::string::npos && at > 0 && at + 1 < text.size() &&
         text.find('@', at + 1) == std::string::npos;
}

// Allows a plus sign only as the first character and the separators space ( ) . / -, and needs at
// least three digits. For example, "+386 40" passes and "12" fails.
bool isPhoneNumber(const std::string& text) {
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && i == 0) continue;
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c != ' ' && c != '(' && c != ')' && c != '.' && c != '/' && c != '-') {
      return false;
    }
  }
  return digits >= 3;
}

// Accepts only the shapes 4-2-2 digits (a full date) or a leading double dash with 2-2 digits (a
// day without a year). Only digit positions and dashes are checked.
bool isFieldDate(const std::string& text) {
  const auto digits = [&text](std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < from + n; ++i) {
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    }
    return true;
  };
  if (text.size() == 10) return digits(0, 4) && text[4] == '-' && digits(5, 2) && text[7] == '-' && digits(8, 2);
  if (text.size() == 7) return text[0] == '-' && text[1] == '-' && digits(2, 2) && text[4] == '-' && digits(5, 2);
  return false;
}

// Null or an empty array removes the key. Otherwise there may be up to 20 entries, each a string
// or an object with value, label and pref, and each is stored as an object with value plus any
// label and pref.
Json contactList(const std::string& key, const Json& value) {
  if (value.is_null() || (value.is_array() && value.empty())) return kernel::undefinedJson();
  if (!value.is_array()) invalid("Type a value or remove the entry", key);
  if (value.size() > 20) invalid("Up to 20 " + key, key);
  Json out = Json::array();
  // Counts entries flagged pref so that a second one is refused.
  int primary = 0;
  for (const Json& entry : value) {
    // A string entry is its own value, and an object entry uses its value member.
    const std::string text = trimmed(entry.is_object() ? entry.value("value", Json("")) : entry);
    if (text.empty()) invalid("Type a value or remove the entry", key);
    if (key == "emails" && !isEmailAddress(text)) {
      invalid("Type an email address like name@example.com", key);
    }
    if (key == "phones" && !isPhoneNumber(text)) {
      invalid("Type a phone number like +386 40 000 000", key);
    }
    Json stored = Json{{"value", text}};
    if (entry.is_object()) {
      const std::string label = trimmed(entry.value("label", Json("")));
      // Labels are limited to 40 characters as counted by textLength, and a blank label is
      // omitted.
      if (textLength(label) > 40) invalid("A label is up to 40 characters", key);
      if (!label.empty()) stored["label"] = label;
      if (entry.value("pref", Json(false)) == true) {
        if (++primary > 1) invalid("Only one entry can be primary", key);
        stored["pref"] = true;
      }
    }
    out.push_back(std::move(stored));
  }
  return out;
}

// Handles contact fields outside the property registry. urls, birthday, metOn and howWeMet are
// limited to people, and an unknown key is refused. The same no-op check as prop.set skips patch
// and log.
Json peopleFieldSet(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr record = ctx.must(argString(args, "id"));
  const std::string type = stringField(*record, "type");
  if (type != "person" && type != "org") invalid("Only people and organizations have these fields");
  const std::string id = stringField(*record, "id");
  const std::string key = argString(args, "key");
  // A missing value becomes null, so a contact list or group list is cleared.
  const Json value = hasArg(args, "value") ? args["value"] : Json(nullptr);
  Json stored;
  if (key == "emails" || key == "phones" || key == "addresses" || (key == "urls" && type == "person")) {
    stored = contactList(key, value);
  } else if ((key == "birthday" || key == "metOn") && type == "person") {
    const std::string text = trimmed(value);
    if (text.empty()) {
      stored = kernel::undefinedJson();
    } else if (!isFieldDate(text)) {
      invalid(text + " isn't a date", key);
    } else {
      stored = text;
    }
  } else if (key == "howWeMet" && type == "person") {
    const std::string text = value.is_string() ? normalizeName(value.get<std::string>()) : "";
    if (textLength(text) > 500) invalid("Up to 500 characters", key);
    stored = text.empty() ? kernel::undefinedJson() : Json(text);
  } else if (key == "groups" || key == "groupsOff") {
    // Group lists may only be set by the single actor name checked here.
    if (ctx.call().actor.who != "mervo") {
      throw OpError(ErrorCode::kForbidden, "Groups are the owner’s", key);
    }
    Json list = Json::array();
    if (value.is_array()) {
      for (const Json& entry : value) {
        const std::string text = trimmed(entry);
        // Blank names are skipped, and repeated names are kept once in first-seen order.
        if (!text.empty() && std::find(list.begin(), list.end(), Json(text)) == list.end()) {
          list.push_back(text);
        }
      }
    }
    stored = list.empty() ? kernel::undefinedJson() : list;
  } else {
    invalid("Unknown property " + key, key);
  }
  const bool absent = kernel::isUndefined(stored);
  if ((absent && !record->contains(key)) ||
      (!absent && record->contains(key) && kernel::deepEqual((*record)[key], stored))) {
    return nullptr;
  }
  ctx.patch(id, Json{{key, stored}});
  ctx.log("edited", id, "Changed " + key);
  // An optional toast text is returned, cut to 80 characters, only when the field actually
  // changed.
  const std::string toast = argString(args, "toast");
  if (toast.empty()) return nullptr;
  (void)registry;
  return toastResult(cutText(toast, 80));
}

// ---- settings

bool truthy(const Json& value) {
  // Truthiness in the JavaScript style: false, null, an empty string, 0 and NaN are false, and any
  // array or object is true, even when empty.
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_null()) return false;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  if (value.is_number()) return value.get<double>() != 0 && !std::isnan(value.get<double>());
  return true;
}

// Only the listed paths may be set. Terms and threshold must be finite non-negative numbers,
// rounded to an integer (14.6 becomes 15). The two flags pass through truthy, categories become
// unique non-blank names, and every other path is stored as given.
Json settingsSet(const kernel::Registry&, TxContext& ctx, const Json& args) {
  static const char* kPaths[] = {
      "business.name",  "business.owner",  "business.address", "business.email",
      "business.phone", "business.iban",   "business.bic",     "business.taxNo",
      "business.regNo", "vatNote",         "paymentTerms",     "ddv.threshold",
      "ddv.countRent",  "touristTaxPayment.recipient",         "touristTaxPayment.iban",
      "touristTaxPayment.reference",       "touristTaxPayment.purpose",
      "templates",      "categories",      "reminders.lockScreenSafe"};
  const std::string path = argString(args, "path");
  bool known = false;
  for (const char* p : kPaths) known = known || path == p;
  if (!known) invalid("Unknown setting " + path, "path");
  const Json value = hasArg(args, "value") ? args["value"] : Json(nullptr);
  Json stored;
  if (path == "paymentTerms" || path == "ddv.threshold") {
    double d = -1;
    if (value.is_number()) d = value.get<double>();
    if (!value.is_number() || !std::isfinite(d) || d < 0) invalid("Enter a number", "value");
    stored = static_cast<std::int64_t>(std::llround(d));
  } else if (path == "ddv.countRent" || path == "reminders.lockScreenSafe") {
    stored = truthy(value);
  } else if (path == "categories") {
    if (!value.is_array()) invalid("Categories are names", "value");
    stored = Json::array();
    for (const Json& entry : value) {
      const std::string name = trimmed(entry);
      if (name.empty()) invalid("Categories are names", "value");
      if (std::find(stored.begin(), stored.end(), Json(name)) == stored.end()) stored.push_back(name);
    }
  } else {
    stored = value;
  }
  const RecordPtr settings = ctx.must("settings:main");
  // A dotted path splits at its first dot. The whole group object is rewritten with the one key
  // changed, so sibling keys survive: business.iban patches business with its other members
  // intact.
  const std::size_t dot = path.find('.');
  Json fields = Json::object();
  if (dot == std::string::npos) {
    fields[path] = stored;
  } else {
    const std::string group = path.substr(0, dot);
    Json object = settings->contains(group) && (*settings)[group].is_object() ? (*settings)[group]
                                                                              : Json::object();
    object[path.substr(dot + 1)] = stored;
    fields[group] = object;
  }
  ctx.patch("settings:main", fields);
  ctx.log("settings", "settings:main", "Changed " + path);
  return nullptr;
}

using Body = Json (*)(const kernel::Registry&, TxContext&, const Json&);

// The lambda holds the registry by reference, so the registry must outlive every op bound here.
OpExec bind(const kernel::Registry& registry, Body body) {
  return [&registry, body](TxContext& ctx, const Json& args) { return body(registry, ctx, args); };
}

}  // namespace

// delete and settings.set are the online ops. delete is marked bulk and settings.set protected,
// while the others are offline and accept more sources.
void registerRecordOps(OpRegistry& ops, const kernel::Registry& registry) {
  ops.defineOp(makeOp("prop.set", "Change property", OpMode::kOffline, true,
                      {"web", "cli", "agent-intake", "import", "wiki-intake"},
                      bind(registry, propSet)));
  OpDef remove = makeOp("delete", "Delete", OpMode::kOnline, true, {"web", "cli"},
                        bind(registry, deleteRecord));
  remove.bulk = true;
  ops.defineOp(std::move(remove));
  ops.defineOp(makeOp("link", "Link", OpMode::kOffline, true,
                      {"web", "cli", "agent-intake", "wiki-intake", "import"},
                      [&registry](TxContext& ctx, const Json& args) {
                        return linkRelation(registry, ctx, args, true);
                      }));
  ops.defineOp(makeOp("unlink", "Unlink", OpMode::kOffline, true,
                      {"web", "cli", "agent-intake", "wiki-intake"},
                      [&registry](TxContext& ctx, const Json& args) {
                        return linkRelation(registry, ctx, args, false);
                      }));
  ops.defineOp(makeOp("people.field.set", "Change contact field", OpMode::kOffline, true,
                      {"web", "cli", "agent-intake", "import"}, bind(registry, peopleFieldSet)));
  OpDef settings = makeOp("settings.set", "Change setting", OpMode::kOnline, true,
                          {"web", "cli"}, bind(registry, settingsSet));
  settings.protectedOp = true;
  ops.defineOp(std::move(settings));
}

}  // namespace nuvra::ops
