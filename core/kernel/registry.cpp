/*
 * Describes the product's record types as TypeDef values grouped into FeatureModules, and a
 * Registry that indexes them by type name and answers route, deletion, lock, title and label
 * questions by calling each type's optional hooks. Builder helpers in the anonymous namespace fill
 * PropDef and TypeDef fields, and buildProductRegistry registers the modules in order and then
 * seals the registry. defineFeature rejects duplicates and any call after sealing; timelines and
 * statParts demand a sealed registry, while typeDef and the per-record queries do not check.
 * types_ maps a type name to a (module index, type index) pair, so the TypeDefs stay inside
 * modules_.
 */
#include "core/kernel/registry.h"

#include <algorithm>
#include <stdexcept>

#include "core/kernel/ids.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"

namespace nuvra::kernel {
namespace {

// Wraps the text in double quotes for error messages; embedded quotes are not escaped.
std::string quotedName(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Same null-as-absent rule as field() in record.cpp, with its own guard that gives nullptr for a
// non-object.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Any object time whose source is not "zarn" counts as external, including one with no source at
// all, because stringField gives "" for it.
bool isExternalTime(const Json& record) {
  const Json* time = member(record, "time");
  return time != nullptr && time->is_object() && stringField(*time, "source") != "zarn";
}

// Sets only key, label and kind; every other PropDef member keeps its default.
PropDef prop(std::string key, std::string label, std::string kind) {
  PropDef p;
  p.key = std::move(key);
  p.label = std::move(label);
  p.kind = std::move(kind);
  return p;
}

// Takes and returns the PropDef by value, so it can wrap a prop(...) call inline.
PropDef withPlaceholder(PropDef p, std::string placeholder) {
  p.placeholder = std::move(placeholder);
  return p;
}

PropDef select(std::string key, std::string label, std::vector<std::string> options) {
  PropDef p = prop(std::move(key), std::move(label), "select");
  p.options = std::move(options);
  return p;
}

PropDef relation(std::string key, std::string label, std::vector<std::string> to) {
  PropDef p = prop(std::move(key), std::move(label), "relation");
  p.to = std::move(to);
  return p;
}

PropDef readOnly(std::string key, std::string label) {
  PropDef p = prop(std::move(key), std::move(label), "text");
  p.readonly = true;
  return p;
}

TypeDef typeDef(std::string type, std::string kind, std::string label, std::string plural,
                std::string icon) {
  TypeDef t;
  t.type = std::move(type);
  t.kind = std::move(kind);
  t.label = std::move(label);
  t.plural = std::move(plural);
  t.icon = std::move(icon);
  return t;
}

// The prefix is captured by value so the hook outlives the argument; a record without a slug
// routes to the bare prefix.
RouteHook slugRoute(std::string prefix) {
  return [prefix](const Json& record, const State&) { return prefix + stringField(record, "slug"); };
}

std::string itemRoute(const Json& record) {
  const std::string id = stringField(record, "id");
  if (hasFacet(record, "body")) return "#/notes/" + itemSlug(record);
  if (hasFacet(record, "task")) return "#/todos/" + idSuffix(id);
  if (hasFacet(record, "time")) {
    const std::string start = stringField(record["time"], "start");
    return "#/calendar/day/" + start.substr(0, 10) + "?sheet=event/" + idSuffix(id);
  }
  return "#/inbox";
}

// Returns nullopt, meaning deletable, unless the time is external. An external event with a task
// or body gets the longer message, which points at removing those facets separately.
std::optional<std::string> itemDeletable(const Json& record) {
  if (!isExternalTime(record)) return std::nullopt;
  if (hasFacet(record, "task") || hasFacet(record, "body")) {
    return "Events from Google Calendar are changed there. Remove the todo or the note on its own.";
  }
  return "Events from Google Calendar are changed there.";
}

// The item is the only type here with searchRank 0; page types get 1.
TypeDef itemType() {
  TypeDef t = typeDef("item", "record", "Item", "Items", "check");
  t.nav = "inbox";
  t.searchRank = 0;
  t.route = [](const Json& record, const State&) { return itemRoute(record); };
  t.deletable = [](const Registry&, const Json& record, const State&) { return itemDeletable(record); };
  t.title = [](const Json& record, const State&, std::string_view) { return itemTitle(record); };
  // Only external-time items lock anything, and then only title, location, start, end and time;
  // every other key stays editable.
  t.locked = [](const Json& record, const State&, std::string_view key,
                std::string_view) -> std::optional<std::string> {
    if (!isExternalTime(record)) return std::nullopt;
    if (key == "title" || key == "location" || key == "start" || key == "end" || key == "time") {
      return "Events are read-only. Edit them in Google Calendar.";
    }
    return std::nullopt;
  };
  return t;
}

TypeDef folderType() {
  TypeDef t = typeDef("folder", "system", "Folder", "Folders", "folder");
  t.route = [](const Json& record, const State&) {
    return "#/" + stringField(record, "tree") + "/f/" + idSuffix(stringField(record, "id"));
  };
  // The member check comes first, so the indexing runs only on a key known to be present and
  // non-null, and only a boolean true locks. A locked folder with a known role explains that role;
  // one with an unknown role gets the generic sentence.
  t.deletable = [](const Registry& registry, const Json& record, const State& state) -> std::optional<std::string> {
    if (member(record, "locked") != nullptr && record["locked"] == true) {
      if (auto sentence = folderRoleSentence(stringField(record, "role"))) return sentence;
      return "This folder is locked.";
    }
    const std::string bind = stringField(record, "bind");
    // A folder bound to a record that still exists in this state points the user to that record,
    // by its display title and lowercased type label; if the bound record is gone, the folder can
    // be deleted.
    if (!bind.empty()) {
      if (RecordPtr bound = state.record(bind)) {
        return "Belongs to " + registry.displayTitle(bound.get(), state) + ". Delete the " +
               registry.lowerLabel(stringField(*bound, "type")) + " instead.";
      }
    }
    return std::nullopt;
  };
  return t;
}

TypeDef settingsType() {
  TypeDef t = typeDef("settings", "system", "Settings", "Settings", "settings");
  // The route and title are constant, and deletion is always refused.
  t.route = [](const Json&, const State&) { return std::string("#/settings"); };
  t.title = [](const Json&, const State&, std::string_view) { return std::string("Settings"); };
  t.deletable = [](const Registry&, const Json&, const State&) -> std::optional<std::string> {
    return "Settings can't be deleted.";
  };
  return t;
}

// Every page type gets kind "page" and searchRank 1; tree and homeRole are stored as given.
TypeDef pageType(std::string type, std::string label, std::string plural, std::string icon,
                 std::string tree, std::string homeRole) {
  TypeDef t = typeDef(std::move(type), "page", std::move(label), std::move(plural),
                      std::move(icon));
  t.tree = std::move(tree);
  t.homeRole = std::move(homeRole);
  t.searchRank = 1;
  return t;
}

TypeDef personType() {
  TypeDef t = pageType("person", "Person", "People", "user", "wiki", "people");
  t.nav = "people";
  t.route = slugRoute("#/people/");
  // Only a boolean isYou of true blocks deletion; a missing, null or false value leaves the person
  // deletable.
  t.deletable = [](const Registry&, const Json& record, const State&) -> std::optional<std::string> {
    if (member(record, "isYou") != nullptr && record["isYou"] == true) {
      return "This is you. It can't be deleted.";
    }
    return std::nullopt;
  };
  PropDef org = relation("org", "Organization", {"org"});
  t.fields = {withPlaceholder(prop("email", "Email", "email"), "Add email…"),
              withPlaceholder(prop("phone", "Phone", "phone"), "Add phone…"),
              withPlaceholder(prop("address", "Address", "text"), "Add address…"),
              org,
              prop("role", "Role", "text"),
              select("language", "Language",
                     {"Slovenian", "English", "Serbian", "Croatian", "German", "Lithuanian"}),
              select("channel", "Channel", {"WhatsApp", "Viber", "Email", "SMS"}),
              prop("country", "Country", "text"),
              prop("tags", "Tags", "tags"),
              readOnly("handle", "Handle")};
  // `shown` names a subset of the keys in `fields`, in display order.
  t.shown = {"email", "phone", "address"};
  return t;
}

TypeDef orgType() {
  TypeDef t = pageType("org", "Organization", "Organizations", "building", "wiki", "orgs");
  t.nav = "people";
  t.route = slugRoute("#/people/");
  PropDef taxId = withPlaceholder(prop("taxId", "Tax / VAT ID", "text"), "Add tax ID…");
  // taxId is the only field here with context turned off, and defaultCategory takes its options
  // from the dynamic list named "categories" rather than a fixed list.
  taxId.context = false;
  PropDef terms = prop("paymentTerms", "Payment terms", "number");
  terms.unit = "days";
  PropDef category = prop("defaultCategory", "Default category", "select");
  category.dynamicOptions = "categories";
  t.fields = {withPlaceholder(prop("address", "Address", "text"), "Add address…"),
              taxId,
              withPlaceholder(prop("email", "Email", "email"), "Add email…"),
              prop("website", "Website", "url"),
              withPlaceholder(prop("phone", "Phone", "phone"), "Add phone…"),
              terms,
              category,
              relation("related", "Related organization", {"org"}),
              prop("short", "Short name", "text"),
              select("kind", "Kind", {"Company", "Sole proprietor", "Public body", "Own company"}),
              readOnly("handle", "Handle")};
  t.shown = {"address", "taxId", "email"};
  return t;
}

TypeDef placeType() {
  TypeDef t = pageType("place", "Place", "Places", "house", "wiki", "wiki-places");
  t.nav = "places";
  t.route = slugRoute("#/places/");
  // The colour select uses the same shared list as projects, through recordColours().
  t.fields = {select("kind", "Kind", {"Short-term rental", "Long-term rental", "Home", "Other"}),
              prop("address", "Address", "text"),
              prop("unit", "Unit", "text"),
              prop("listingName", "Listing name", "text"),
              prop("listingUrl", "Listing URL", "url"),
              prop("liveSince", "Live since", "date"),
              prop("sharedMeters", "Shared meters", "bool"),
              prop("utilitiesToTenant", "Utilities to tenant", "bool"),
              prop("monthlyBills", "Expected monthly bills", "tags"),
              select("color", "Colour", recordColours()),
              readOnly("tag", "Tag")};
  t.shown = {"kind", "address"};
  return t;
}

TypeDef projectType() {
  TypeDef t = pageType("project", "Project", "Projects", "box", "wiki", "wiki-projects");
  t.nav = "projects";
  t.route = slugRoute("#/projects/");
  // The rate carries the unit "/ h" beside the money value.
  PropDef rate = withPlaceholder(prop("rate", "Hourly rate", "money"), "Add rate…");
  rate.unit = "/ h";
  t.fields = {relation("client", "Client", {"org"}),
              select("status", "Status", {"Active", "Paused", "Done"}),
              withPlaceholder(prop("repo", "Repo", "url"), "Add repo URL or path…"),
              rate,
              select("color", "Colour", recordColours()),
              readOnly("tag", "Tag")};
  t.shown = {"client", "status", "repo", "rate"};
  return t;
}

TypeDef legacyTodoType() {
  TypeDef t = typeDef("todo", "record", "Todo", "Todos", "check");
  t.title = [](const Json& record, const State&, std::string_view) {
    return stringField(record, "text");
  };
  t.route = [](const Json& record, const State&) {
    return "#/todos/" + idSuffix(stringField(record, "id"));
  };
  return t;
}

FeatureModule module(std::string id, std::vector<std::string> depends, std::string vault,
                     std::vector<TypeDef> types) {
  FeatureModule m;
  m.id = std::move(id);
  m.depends = std::move(depends);
  m.vault = std::move(vault);
  m.types = std::move(types);
  return m;
}

}  // namespace

// A linear scan returning the first PropDef whose key matches, or nullptr.
const PropDef* TypeDef::field(std::string_view key) const {
  for (const PropDef& p : fields) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// Every check runs before anything is inserted, so a rejected module leaves the registry
// unchanged.
void Registry::defineFeature(FeatureModule module) {
  if (sealed_) throw std::logic_error("registry: sealed, " + quotedName(module.id) + " comes too late");
  for (const FeatureModule& existing : modules_) {
    if (existing.id == module.id) {
      throw std::logic_error("registry: feature " + quotedName(module.id) + " defined twice");
    }
  }
  // A type clashes either with an earlier module, through types_, or with an earlier entry in this
  // same module, through the j < i scan; a module listing {"a", "a"} throws at i = 1.
  for (std::size_t i = 0; i < module.types.size(); ++i) {
    const std::string& type = module.types[i].type;
    bool repeated = types_.count(type) > 0;
    for (std::size_t j = 0; j < i && !repeated; ++j) repeated = module.types[j].type == type;
    if (repeated) {
      throw std::logic_error("registry: type " + quotedName(type) + " registered twice (" +
                             module.id + ")");
    }
  }
  // index is the position the module will take after push_back. types_ stores indices rather than
  // pointers because push_back may reallocate modules_ and move every TypeDef.
  const std::size_t index = modules_.size();
  for (std::size_t i = 0; i < module.types.size(); ++i) {
    types_.emplace(module.types[i].type, std::make_pair(index, i));
  }
  modules_.push_back(std::move(module));
}

// Works before sealing; nullptr for an unregistered type.
const TypeDef* Registry::typeDef(std::string_view type) const {
  const auto it = types_.find(type);
  if (it == types_.end()) return nullptr;
  return &modules_[it->second.first].types[it->second.second];
}

void Registry::requireSealed() const {
  if (!sealed_) throw std::logic_error("registry: lookup before sealRegistry()");
}

// Timelines come out in module registration order, and modules without one are skipped.
std::vector<Timeline> Registry::timelines() const {
  requireSealed();
  std::vector<Timeline> out;
  for (const FeatureModule& m : modules_) {
    if (m.timeline) out.push_back(m.timeline);
  }
  return out;
}

// The parts are gathered once, here; the returned function runs them again for each state and day.
StatParts Registry::statParts(const std::string& key) const {
  requireSealed();
  std::vector<StatPart> parts;
  for (const FeatureModule& m : modules_) {
    if (const auto it = m.statParts.find(key); it != m.statParts.end()) parts.push_back(it->second);
  }
  // Non-object results are dropped, the rest are stable-sorted by "order" (missing counts as 0),
  // and at most four are kept. Orders 2, missing and 1 sort to missing, 1, 2, and ties keep module
  // order.
  return [parts](const State& state, std::string_view today) {
    std::vector<Json> values;
    for (const StatPart& part : parts) {
      Json value = part(state, today);
      if (value.is_object()) values.push_back(std::move(value));
    }
    std::stable_sort(values.begin(), values.end(), [](const Json& a, const Json& b) {
      return a.value("order", 0.0) < b.value("order", 0.0);
    });
    Json out = Json::array();
    for (std::size_t i = 0; i < values.size() && i < 4; ++i) out.push_back(values[i]);
    return out;
  };
}

// A null or non-object record, an unregistered type and a type without a route hook all go to
// "#/inbox".
std::string Registry::route(const Json* record, const State& state) const {
  if (record == nullptr || !record->is_object()) return "#/inbox";
  const TypeDef* def = typeDef(stringField(*record, "type"));
  if (def == nullptr || !def->route) return "#/inbox";
  return def->route(*record, state);
}

// No definition or no hook means nullopt, which reads as deletable.
std::optional<std::string> Registry::deletable(const Json& record, const State& state) const {
  const TypeDef* def = typeDef(stringField(record, "type"));
  if (def == nullptr || !def->deletable) return std::nullopt;
  return def->deletable(*this, record, state);
}

std::optional<std::string> Registry::locked(const Json& record, const State& state,
                                            std::string_view key, std::string_view today) const {
  const TypeDef* def = typeDef(stringField(record, "type"));
  if (def == nullptr || !def->locked) return std::nullopt;
  return def->locked(record, state, key, today);
}

// The type's title hook becomes displayTitle's fallback, so it runs only when the record's own
// title is empty. `today` is copied into a string that lives until the call returns, so the lambda
// never holds the caller's view.
std::string Registry::displayTitle(const Json* record, const State& state,
                                   std::string_view today) const {
  if (record == nullptr || !record->is_object()) return kernel::displayTitle(nullptr);
  const TypeDef* def = typeDef(stringField(*record, "type"));
  if (def == nullptr || !def->title) return kernel::displayTitle(record);
  const std::string day(today);
  return kernel::displayTitle(record, [def, &state, &day](const Json& r) {
    return def->title(r, state, day);
  });
}

// An unregistered type is returned as given; "org" gives "organization".
std::string Registry::lowerLabel(std::string_view type) const {
  const TypeDef* def = typeDef(type);
  if (def == nullptr) return std::string(type);
  return toLowerJs(std::string_view(def->label));
}

// kernel is registered first, and the order of these calls sets each module's index and so the
// order of timelines and stat parts. seal() comes last because timelines and statParts refuse an
// unsealed registry.
Registry buildProductRegistry() {
  Registry out;
  out.defineFeature(module("kernel", {}, "settings",
                           {itemType(), folderType(),
                            typeDef("proposal", "record", "Proposal", "Proposals", "inbox"),
                            typeDef("mark", "record", "Mark", "Marks", "bookmark"),
                            settingsType()}));
  out.defineFeature(module("inbox", {"kernel"}, "inbox", {}));
  out.defineFeature(module("todos", {"kernel"}, "todos", {legacyTodoType()}));
  out.defineFeature(module("calendar", {"kernel"}, "calendar", {}));
  out.defineFeature(module("notes", {"kernel"}, "notes",
                           {pageType("note", "Note", "Notes", "file-text", "notes", "inbox")}));
  out.defineFeature(module("wiki", {"kernel"}, "wiki",
                           {pageType("topic", "Topic", "Topics", "book", "wiki", "topics")}));
  out.defineFeature(module("people", {"kernel"}, "people", {personType(), orgType()}));
  out.defineFeature(module("projects", {"kernel"}, "projects", {projectType()}));
  out.defineFeature(module("real-estate", {"kernel"}, "real-estate", {placeType()}));
  out.seal();
  return out;
}

// Linear lookup of a folder role; an unknown role gives nullopt, so the caller falls back to a
// generic sentence.
std::optional<std::string> folderRoleSentence(std::string_view role) {
  static const std::pair<std::string_view, const char*> kSentences[] = {
      {"daily", "Daily notes live here."},
      {"inbox", "Captures land here."},
      {"meetings", "Meeting notes land here."},
      {"places", "Place notes live here."},
      {"projects", "Project notes live here."},
      {"people", "Person pages live here."},
      {"orgs", "Organization pages live here."},
      {"wiki-places", "Place pages live here."},
      {"wiki-projects", "Project pages live here."},
      {"topics", "New wiki pages land here."},
      {"corrections", "Your corrections to the wiki live here."}};
  for (const auto& [name, sentence] : kSentences) {
    if (name == role) return std::string(sentence);
  }
  return std::nullopt;
}

// Built once on first call and shared by the place and project colour selects.
const std::vector<std::string>& recordColours() {
  static const std::vector<std::string> kColours = {"blue",   "plum",  "crimson",
                                                    "brown",  "teal",  "orange",
                                                    "amber",  "green", "gray"};
  return kColours;
}

}  // namespace nuvra::kernel
