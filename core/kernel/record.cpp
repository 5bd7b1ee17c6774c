/*
 * Sorts record type names into page, system and record kinds, reads string fields and item facets
 * out of JSON records, checks the item rules, and derives actor names, short names and display
 * titles. Most readers go through field(), which returns nullptr both for a missing member and for
 * a JSON null, so stringField, hasFacet and the title helpers all treat an explicit null as
 * absent. Undefined is carried as the JSON discarded value and stripped from top-level keys by
 * dropUndefined. Facet checks first require the type string to be exactly "item", so pages, system
 * records and legacy types never report a facet.
 */
#include "core/kernel/record.h"

#include <array>
#include <cctype>
#include <vector>

#include "core/kernel/json_member.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"

namespace nuvra::kernel {
namespace {

// typeKind scans these tables in this order, so a name placed in two tables would take the kind of
// the first. "transcript" is matched separately, after all three.
constexpr std::array<std::string_view, 6> kPageTypes = {"note",   "topic", "person",
                                                        "org",    "place", "project"};
constexpr std::array<std::string_view, 2> kSystemTypes = {"folder", "settings"};
constexpr std::array<std::string_view, 12> kRecordTypes = {
    "item", "todo",     "event", "invoice", "bill",      "stay",
    "proposal", "mark", "security", "txn", "series", "timeentry"};

// A plain byte search; shortName uses it for "&" and "family".
bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// Folds a missing key and an explicit null into one nullptr, which is what lets every helper below
// treat `"x": null` the same as no `x` at all.
const Json* field(const Json& record, std::string_view key) {
  const Json* value = memberOf(record, key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

// A record whose type is missing or not a string reads as "" here, so it is never an item and has
// no facets.
bool isItem(const Json& record) { return stringField(record, "type") == "item"; }

}  // namespace

// The discarded value stands for undefined, so it can travel inside a Json object until
// dropUndefined removes it.
Json undefinedJson() { return Json(Json::value_t::discarded); }

bool isUndefined(const Json& value) { return value.is_discarded(); }

// Keys are gathered first and erased in a second pass because erasing during items() would
// invalidate the loop. Only top-level keys are checked; a discarded value nested deeper stays, and
// a non-object is left as it is.
void dropUndefined(Json& object) {
  if (!object.is_object()) return;
  std::vector<std::string> drop;
  for (const auto& [key, value] : object.items()) {
    if (value.is_discarded()) drop.push_back(key);
  }
  for (const std::string& key : drop) object.erase(key);
}

// Matching is exact and case-sensitive: "folder" misses the page table and hits the system table,
// giving kSystem, while "Note" matches nothing and gives kUnknown.
TypeKind typeKind(std::string_view type) {
  for (auto t : kPageTypes) {
    if (t == type) return TypeKind::kPage;
  }
  for (auto t : kSystemTypes) {
    if (t == type) return TypeKind::kSystem;
  }
  for (auto t : kRecordTypes) {
    if (t == type) return TypeKind::kRecord;
  }
  // "transcript" is not in kRecordTypes, yet this line makes isKnownType accept it as a record.
  if (type == "transcript") return TypeKind::kRecord;
  return TypeKind::kUnknown;
}

bool isKnownType(std::string_view type) { return typeKind(type) != TypeKind::kUnknown; }
bool isPageType(std::string_view type) { return typeKind(type) == TypeKind::kPage; }

// "person" and "org" share one slug group, so both kinds draw their slugs from "people"; every
// other type, known or not, is its own group.
std::string slugGroup(std::string_view type) {
  if (type == "person" || type == "org") return "people";
  return std::string(type);
}

// A number, boolean, object or array gives "", the same as an absent key, so callers cannot tell
// an empty string from a non-string.
std::string stringField(const Json& record, std::string_view key) {
  const Json* value = field(record, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// Only a missing key, null or an empty array counts as absent; any other present value counts,
// even false, 0, "" or {}. For example {"type":"item","links":[]} has no links facet, while
// {"type":"item","task":{}} has a task facet.
bool hasFacet(const Json& record, std::string_view facet) {
  if (!isItem(record)) return false;
  const Json* value = field(record, facet);
  if (value == nullptr) return false;
  if (value->is_array()) return !value->empty();
  return true;
}

// The list order is the priority: an item with both body and task gives "body". links is never
// returned, and an item with none of these gives "".
std::string primaryFacet(const Json& item) {
  for (const char* facet : {"body", "task", "time", "reminders"}) {
    if (hasFacet(item, facet)) return facet;
  }
  return "";
}

// Body wins over task, and task over time, so an item with body and time views as a note. An item
// with only reminders, and every non-item, falls through to its stored type.
std::string viewType(const Json& record) {
  if (hasFacet(record, "body")) return "note";
  if (hasFacet(record, "task")) return "todo";
  if (hasFacet(record, "time")) return "event";
  return stringField(record, "type");
}

bool isOfViewType(const Json& record, std::string_view type) {
  if (type == "todo") return hasFacet(record, "task");
  if (type == "event") return hasFacet(record, "time");
  if (type == "note") return hasFacet(record, "body");
  return stringField(record, "type") == type;
}

// Pages qualify by type alone; items qualify only through the body facet.
bool isPageOrBody(const Json& record) {
  return isPageType(stringField(record, "type")) || hasFacet(record, "body");
}

// The body's title is used only when body is an object and its title a string; otherwise the
// top-level title, which may be "".
std::string itemTitle(const Json& item) {
  if (const Json* body = field(item, "body"); body != nullptr && body->is_object()) {
    if (const Json* title = field(*body, "title"); title != nullptr && title->is_string()) {
      return title->get<std::string>();
    }
  }
  return stringField(item, "title");
}

// Same precedence as itemTitle: a string slug inside an object body beats the top-level slug.
std::string itemSlug(const Json& item) {
  if (const Json* body = field(item, "body"); body != nullptr && body->is_object()) {
    if (const Json* slug = field(*body, "slug"); slug != nullptr && slug->is_string()) {
      return slug->get<std::string>();
    }
  }
  return stringField(item, "slug");
}

// The title rule reads only the top-level title, not body.title. The id is used only to build the
// messages.
void validateItem(const Json& item) {
  const std::string id = stringField(item, "id");
  if (stringField(item, "title").empty()) ops::invalid("An item needs a title", "title");
  if (!hasFacet(item, "body") && !hasFacet(item, "task") && !hasFacet(item, "time") &&
      !hasFacet(item, "reminders")) {
    ops::invalid(id + " needs a body, task, time or reminder; remove it with item.delete");
  }
  // The check applies only when the task is an object whose day is present and non-null; a null
  // day or a non-object task passes.
  if (hasFacet(item, "time")) {
    const Json* task = field(item, "task");
    if (task != nullptr && task->is_object() && field(*task, "day") != nullptr) {
      ops::invalid(id + " has a time, so its task can't also hold a day", "day");
    }
  }
}

// ("mervo", "cli") gives "mervo/cli", ("mervo", "") gives "mervo@mac" and ("mervo", "ipad") gives
// "mervo@ipad"; any other `who` is returned unchanged and the device is ignored.
std::string actorName(std::string_view who, std::string_view device) {
  if (who == "mervo") {
    if (device == "cli") return "mervo/cli";
    return "mervo@" + std::string(device.empty() ? "mac" : device);
  }
  return std::string(who);
}

std::string shortName(const Json* record) {
  if (record == nullptr || !record->is_object()) return "";
  const std::string type = stringField(*record, "type");
  const std::string title = stringField(*record, "title");
  if (type == "org") {
    const std::string brief = stringField(*record, "short");
    return brief.empty() ? title : brief;
  }
  // The title is decoded to code points so that whitespace outside ASCII is recognised and the
  // first word is never cut inside a multibyte character; the loop counts words and keeps only the
  // first.
  if (type == "person") {
    const std::u32string text = decodeUtf8(title);
    std::u32string first;
    std::size_t words = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && isJsWhiteSpace(text[i])) ++i;
      if (i >= text.size()) break;
      const std::size_t start = i;
      while (i < text.size() && !isJsWhiteSpace(text[i])) ++i;
      if (words++ == 0) first = text.substr(start, i - start);
    }
    // "Ana Novak" has two words and gives "Ana"; a one-word title, "Ana & Marko" and "Novak
    // Family" all return the whole title, and an empty title gives "" because it has zero words.
    if (words < 2 || contains(title, "&") || contains(toLowerJs(std::string_view(title)), "family")) {
      return title;
    }
    return encodeUtf8(first);
  }
  return title;
}

// The fallback is consulted only when the record's own title is empty, and only a non-empty result
// from it is used.
std::string displayTitle(const Json* record,
                         const std::function<std::string(const Json&)>& fallback) {
  if (record == nullptr || !record->is_object()) return "Deleted";
  std::string title = stringField(*record, "title");
  if (!title.empty()) return title;
  if (fallback) {
    title = fallback(*record);
    if (!title.empty()) return title;
  }
  const std::string type = stringField(*record, "type");
  if (type == "settings") return "Settings";
  if (type == "todo") {
    title = stringField(*record, "text");
    if (!title.empty()) return title;
  }
  // The last resort; gives "" when the record has no string slug.
  return stringField(*record, "slug");
}

}  // namespace nuvra::kernel
