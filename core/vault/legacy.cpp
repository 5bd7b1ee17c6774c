/*
 * Checks and converts documents in the legacy `{version: 1, items}` shape. checkLegacyDocument
 * walks every item and throws through ops::invalid at the first rule that fails, so the order of
 * its tests decides which message a caller sees. convertLegacyDocument expects a document that
 * already passed those checks. It starts from defaultDocument() and appends one item record per
 * legacy item, plus a `bodies` entry when the item had text. legacyInstantUtc is the shared time
 * reader: the check uses it only to accept `updated`, while the conversion uses it to move
 * `updated` to UTC and then back to local wall-clock time.
 */
#include "core/vault/legacy.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/vault/default_document.h"

namespace nuvra::vault {
namespace {

// Limits the check enforces: the number of items, and the UTF-16 length of each text field.
constexpr std::size_t kMaxItems = 10000;
constexpr std::size_t kMaxField = 1000;
// Only `body` gets this larger limit.
constexpr std::size_t kMaxBody = 500000;
// Every legacy item must carry all six fields as strings, even when they are empty. The conversion
// reads only title, body, date and updated.
constexpr const char* kTextFields[] = {"title", "body", "date", "end", "folder", "updated"};



// A missing key gives an empty string, which callers treat the same as an empty field.
std::string field(const Json& item, const char* key) {
  auto it = item.find(key);
  return it == item.end() ? std::string() : it->get<std::string>();
}

// Reads `count` digits at `at`; -1 when they are not all digits.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  // Guards against text that ends early. For `2026-03-14T10:30:5`, the seconds read at 17 needs
  // two characters, so it gets -1, which the range check later rejects.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::string> legacyInstantUtc(std::string_view text, int localOffsetMinutes) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::string day(text.substr(0, 10));
  if (!todos::isRealDay(day)) return std::nullopt;
  // A bare date is taken as UTC midnight and is never shifted by the local offset.
  if (text.size() == 10) return day + "T00:00:00";
  if (text[10] != 'T' || text.size() < 16 || text[13] != ':') return std::nullopt;
  int hours = digits(text, 11, 2);
  int minutes = digits(text, 14, 2);
  int seconds = 0;
  std::size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    seconds = digits(text, at + 1, 2);
    at += 3;
    if (at < text.size() && text[at] == '.') {
      std::size_t end = at + 1;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      // A dot must be followed by at least one digit. The fraction is then dropped, not rounded,
      // so `:59.5` stays 59.
      if (end == at + 1) return std::nullopt;
      at = end;
    }
  }
  // Negative values are digits()'s failure marker, so this one test rejects both non-digits and
  // out-of-range fields. Hour 24 is let through only as 24:00:00.
  if (hours < 0 || hours > 24 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return std::nullopt;
  if (hours == 24 && (minutes != 0 || seconds != 0)) return std::nullopt;
  // UTC is local time minus the offset: `10:30` at offset 60 becomes 09:30.
  std::int64_t shift = -localOffsetMinutes;  // no zone: local time
  if (at < text.size()) {
    std::string_view zone = text.substr(at);
    if (zone == "Z") {
      shift = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
      int zoneHours = digits(zone, 1, 2);
      int zoneMinutes = digits(zone, 4, 2);
      if (zoneHours < 0 || zoneHours > 23 || zoneMinutes < 0 || zoneMinutes > 59) return std::nullopt;
      int offset = zoneHours * 60 + zoneMinutes;
      // A zone east of UTC is subtracted and one west of it is added. `-01:00` gives +60, which
      // turns `2024-02-29T23:59:59` into `2024-03-01T00:59:59`.
      shift = zone[0] == '+' ? -offset : offset;
    } else {
      return std::nullopt;
    }
  }
  char clock[16];
  std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d", hours == 24 ? 0 : hours, minutes, seconds);
  // 24:00 is written as 00:00 of the same day and then moved a full day forward, so it lands on
  // the next midnight.
  if (hours == 24) shift += 24 * 60;
  return todos::addMinutes(day + clock, shift);
}

void checkLegacyDocument(const Json& document, std::string_view kind) {
  // `version` must compare equal to the number 1. A missing version reads as a null Json and fails
  // the comparison.
  if (!document.is_object() || document.value("version", Json()) != 1 || !document.contains("items") ||
      !document["items"].is_array() || document["items"].size() > kMaxItems) {
    ops::invalid("Invalid vault");
  }
  // Identifiers seen so far. A repeated id fails the insert, and the item is refused.
  std::set<std::string> ids;
  for (const Json& item : document["items"]) {
    if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || item["id"].get<std::string>().empty() ||
        !ids.insert(item["id"].get<std::string>()).second || !item.contains("done") || !item["done"].is_boolean()) {
      ops::invalid("Invalid item");
    }
    for (const char* key : kTextFields) {
      auto it = item.find(key);
      if (it == item.end() || !it->is_string()) ops::invalid("Invalid field");
      // Only `body` may reach kMaxBody; every other field shares kMaxField.
      std::size_t limit = std::string_view(key) == "body" ? kMaxBody : kMaxField;
      if (kernel::utf16Length(it->get_ref<const std::string&>()) > limit) ops::invalid("Invalid field");
    }
    // The title must not be blank, and `updated` must parse. Offset 0 is enough here, because
    // every rejection in legacyInstantUtc happens before the offset is applied.
    if (kernel::isBlank(field(item, "title")) || !legacyInstantUtc(field(item, "updated"), 0)) ops::invalid("Invalid item");
    if (kind == "todo") {
      std::string date = field(item, "date");
      if (!date.empty() && !todos::isRealDay(date)) ops::invalid("Invalid day");
    }
  }
}

Json convertLegacyDocument(const Json& document, int localOffsetMinutes) {
  Json converted = defaultDocument();
  for (const Json& item : document["items"]) {
    std::string id = item["id"].get<std::string>();
    std::string title = field(item, "title");
    // Reads the stored instant into UTC, then adds the offset back to get local wall-clock time:
    // `2026-03-14T10:30:00.000Z` at offset 60 becomes `2026-03-14T11:30:00`. The dereference
    // relies on the document having passed checkLegacyDocument.
    std::string updated = todos::addMinutes(*legacyInstantUtc(field(item, "updated"), localOffsetMinutes),
                                            localOffsetMinutes);
    Json record = Json::object();
    record["id"] = "item:" + id;
    record["type"] = "item";
    // The legacy id is appended so that two items with the same title still get distinct slugs,
    // such as `buy-milk-7`.
    record["slug"] = kernel::slugify(title) + "-" + id;
    record["title"] = title;
    record["aliases"] = Json::array();
    record["archived"] = nullptr;
    // `created` takes the same value as `updated`, since a legacy item carries only `updated`.
    record["created"] = updated;
    record["createdBy"] = "manual";
    record["updated"] = updated;
    record["updatedBy"] = "manual";
    bool done = item["done"].get<bool>();
    Json task = Json::object();
    task["status"] = done ? "done" : "todo";
    // `done` holds the completion time only for finished items. Open items get null, which agrees
    // with their status.
    task["done"] = done ? Json(updated) : Json(nullptr);
    std::string date = field(item, "date");
    if (!date.empty()) task["day"] = date;
    record["task"] = std::move(task);
    std::string body = field(item, "body");
    if (!body.empty()) {
      // Non-empty text becomes its own entry in `bodies`, keyed by the record id, and the record
      // points at the notes inbox folder. Empty text adds neither.
      record["body"] = {{"folder", "folder:notes-inbox"}};
      converted["bodies"].push_back(Json::array({"item:" + id, body}));
    }
    converted["recs"].push_back(std::move(record));
  }
  return converted;
}

}  // namespace nuvra::vault
