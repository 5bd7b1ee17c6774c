/*
 * Validates one version-2 record and reports every problem, rather than stopping at the first.
 * Small predicates of type Test each judge a single Json value. need, through required and
 * optional, looks a key up, writes `path: message` into a shared Problems list, and returns the
 * value only when it passed, so callers descend only into valid parts. recordProblems runs
 * checkCommon for each known type and then at most one type-specific check. validateRecord
 * condenses the list into a single string.
 */
#include "core/vault/record_rules.h"

#include <cmath>
#include <initializer_list>
#include <set>
#include <string_view>

#include "core/kernel/ids.h"
#include "core/kernel/json_member.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"
#include "core/dates/calendar.h"

namespace nuvra::vault {
namespace {

using Problems = std::vector<std::string>;
using Test = bool (*)(const Json&);

// Shared message for birthdays and contact dates, which accept both forms read by
// yearlessOrFullDate.
constexpr std::string_view kNotADate = "isn't a date (write 2026-03-14, or --03-14 without the year)";

// ---- Text and value shapes ----

// Length as JavaScript counts it: UTF-16 code units.
std::size_t utf16Units(std::string_view text) {
  // Counts each byte that is not a UTF-8 continuation byte, plus one more for each four-byte lead
  // byte, since those characters become surrogate pairs. So `é` counts 1 and an emoji counts 2.
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;
  }
  return units;
}

// Trims JavaScript whitespace from both ends after decoding, so lengths and comparisons match a
// browser's trim().
std::u32string trimmedJs(std::string_view text) {
  std::u32string chars = kernel::decodeUtf8(text);
  std::size_t begin = 0;
  std::size_t end = chars.size();
  while (begin < end && kernel::isJsWhiteSpace(chars[begin])) ++begin;
  while (end > begin && kernel::isJsWhiteSpace(chars[end - 1])) --end;
  return chars.substr(begin, end - begin);
}

std::size_t trimmedUnits(std::string_view text) {
  std::size_t units = 0;
  // Sums the UTF-16 lengths of the trimmed code points, so leading or trailing spaces never count
  // toward a limit.
  for (char32_t c : trimmedJs(text)) units += kernel::utf16Length(c);
  return units;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Bounds are checked first, so a short text fails instead of reading past its end.
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!isDigit(text[i])) return false;
  }
  return true;
}

// Assumes both positions were already checked as digits by digitsAt.
int twoDigits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

bool dayShaped(std::string_view text) {
  // Checks shape only, so `2026-13-45` passes; isRealDay is the stricter test.
  return text.size() == 10 && digitsAt(text, 0, 4) && text[4] == '-' && digitsAt(text, 5, 2) && text[7] == '-' &&
         digitsAt(text, 8, 2);
}

// `YYYY-MM-DD`, `YYYY-MM-DDTHH:MM` or `YYYY-MM-DDTHH:MM:SS` naming a real moment.
bool timestampText(std::string_view text) {
  // Only these three lengths exist, so fractions and zones are never accepted. Hours stop at 23,
  // unlike the legacy reader, which allows 24:00.
  if (text.size() != 10 && text.size() != 16 && text.size() != 19) return false;
  if (!todos::isRealDay(text.substr(0, 10))) return false;
  if (text.size() == 10) return true;
  if (text[10] != 'T' || !digitsAt(text, 11, 2) || text[13] != ':' || !digitsAt(text, 14, 2)) return false;
  if (twoDigits(text, 11) > 23 || twoDigits(text, 14) > 59) return false;
  if (text.size() == 16) return true;
  // Seconds, when present, run from 00 to 59.
  return text[16] == ':' && digitsAt(text, 17, 2) && twoDigits(text, 17) <= 59;
}

// A full date, or `--MM-DD` for a date without its year (29 February allowed).
bool yearlessOrFullDate(std::string_view text) {
  if (text.size() == 7 && text[0] == '-' && text[1] == '-' && digitsAt(text, 2, 2) && text[4] == '-' &&
      digitsAt(text, 5, 2)) {
    const int month = twoDigits(text, 2);
    const int day = twoDigits(text, 5);
    // Days are bounded by a leap year, so `--02-30` and `--04-31` fail.
    return month >= 1 && month <= 12 && day >= 1 && day <= todos::daysInMonth(2000, month);
  }
  return todos::isRealDay(text);
}

bool allOf(std::string_view text, bool (*ok)(char)) {
  for (char c : text) {
    if (!ok(c)) return false;
  }
  return true;
}

bool lowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || isDigit(c); }
bool handleChar(char c) { return lowerOrDigit(c) || c == '-'; }
bool alnum(char c) { return lowerOrDigit(c) || (c >= 'A' && c <= 'Z'); }
bool keyChar(char c) { return alnum(c) || c == '_' || c == '-'; }

// `^[a-z0-9][a-z0-9-]*$`
bool handleText(std::string_view text) { return !text.empty() && lowerOrDigit(text[0]) && allOf(text, handleChar); }
// `^[a-z][a-z0-9-]*$`
bool tagText(std::string_view text) { return !text.empty() && text[0] >= 'a' && text[0] <= 'z' && allOf(text, handleChar); }
// An organisation-data identifier: 1 to 80 of `A-Z a-z 0-9 _ -`.
bool keyText(std::string_view text) { return !text.empty() && text.size() <= 80 && allOf(text, keyChar); }

// The prefix is everything before the first colon, and it must exactly match one of the listed
// names: `item:7` gives `item`.
bool idWithPrefix(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  if (!kernel::isRecordId(text)) return false;
  const std::string_view prefix = text.substr(0, text.find(':'));
  for (std::string_view p : prefixes) {
    if (p == prefix) return true;
  }
  return false;
}

// Callers test is_string first; the reference is read only after that.
const std::string& str(const Json& v) { return v.get_ref<const std::string&>(); }

bool isText(const Json& v) { return v.is_string(); }
bool isNonEmptyText(const Json& v) { return v.is_string() && !str(v).empty(); }
bool isBool(const Json& v) { return v.is_boolean(); }
bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }
bool isFalse(const Json& v) { return v.is_boolean() && !v.get<bool>(); }
bool isObject(const Json& v) { return v.is_object(); }
bool isArray(const Json& v) { return v.is_array(); }
bool isTimestamp(const Json& v) { return v.is_string() && timestampText(str(v)); }
bool isTimestampOrNull(const Json& v) { return v.is_null() || isTimestamp(v); }
bool isDayShaped(const Json& v) { return v.is_string() && dayShaped(str(v)); }
bool isRealDay(const Json& v) { return v.is_string() && todos::isRealDay(str(v)); }
bool isDate(const Json& v) { return v.is_string() && yearlessOrFullDate(str(v)); }
bool isRecordIdJson(const Json& v) { return v.is_string() && kernel::isRecordId(str(v)); }
bool isTodoId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"item", "todo"}); }
bool isFolderId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"folder"}); }
bool isFolderIdOrNull(const Json& v) { return v.is_null() || isFolderId(v); }
bool isPersonId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"person"}); }
bool isPersonIdOrNull(const Json& v) { return v.is_null() || isPersonId(v); }
bool isOrgId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"org"}); }
bool isProjectId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"project"}); }
bool isPlaceId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"place"}); }
// A context is a place or a project.
bool isContextId(const Json& v) { return v.is_string() && idWithPrefix(str(v), {"place", "project"}); }
bool isKey(const Json& v) { return v.is_string() && keyText(str(v)); }
bool isHandle(const Json& v) { return v.is_string() && handleText(str(v)); }
bool isTag(const Json& v) { return v.is_string() && tagText(str(v)); }
// The length is 1 to 200 UTF-16 units, counted without trimming.
bool isSlug(const Json& v) {
  if (!v.is_string()) return false;
  const std::size_t units = utf16Units(str(v));
  return units >= 1 && units <= 200;
}
bool isRank(const Json& v) {
  // Up to 64 bytes, ASCII letters and digits only.
  return v.is_string() && !str(v).empty() && str(v).size() <= 64 && allOf(str(v), alnum);
}

// Accepts integer Json values and finite floats with no fractional part: 3.0 passes, while 3.5 and
// infinity fail.
bool isWhole(const Json& v) {
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::trunc(d) == d;
}
double numberOf(const Json& v) { return v.get<double>(); }
bool isPositiveWhole(const Json& v) { return isWhole(v) && numberOf(v) > 0; }
bool isNonNegativeWhole(const Json& v) { return isWhole(v) && numberOf(v) >= 0; }
// Whole minutes from 1 to 1440, one day.
bool isEstimate(const Json& v) { return isWhole(v) && numberOf(v) >= 1 && numberOf(v) <= 1440; }
// Integers and floats alike, but not infinity or NaN.
bool isFiniteNumber(const Json& v) { return v.is_number() && std::isfinite(numberOf(v)); }
bool isNonNegativeNumber(const Json& v) { return isFiniteNumber(v) && numberOf(v) >= 0; }

bool isTextList(const Json& v) {
  if (!v.is_array()) return false;
  for (const Json& e : v) {
    if (!e.is_string()) return false;
  }
  return true;
}

// An exact, case-sensitive match against the listed words; non-strings fail.
bool oneOf(const Json& v, std::initializer_list<std::string_view> values) {
  if (!v.is_string()) return false;
  for (std::string_view value : values) {
    if (str(v) == value) return true;
  }
  return false;
}

bool isStatus(const Json& v) { return oneOf(v, {"todo", "doing", "waiting", "done"}); }
bool isPriority(const Json& v) { return oneOf(v, {"high", "normal", "low"}); }
bool isSource(const Json& v) { return oneOf(v, {"seed", "ical", "google", "zarn"}); }
bool isTree(const Json& v) { return oneOf(v, {"notes", "wiki"}); }
bool isReminderBase(const Json& v) { return oneOf(v, {"time", "deadline"}); }
bool isChannel(const Json& v) { return oneOf(v, {"WhatsApp", "Viber", "Email", "SMS"}); }
bool isOrgKind(const Json& v) { return oneOf(v, {"Company", "Sole proprietor", "Public body", "Own company"}); }
bool isProjectStatus(const Json& v) { return oneOf(v, {"Active", "Paused", "Done"}); }
bool isPlaceKind(const Json& v) { return oneOf(v, {"Short-term rental", "Long-term rental", "Home", "Other"}); }
bool isColour(const Json& v) {
  return oneOf(v, {"blue", "plum", "crimson", "brown", "teal", "orange", "amber", "green", "gray"});
}

// ---- Reporting ----

std::string join(std::string_view base, std::string_view key) {
  // An empty base gives the bare key, so top-level fields are reported as `slug` rather than
  // `.slug`.
  if (base.empty()) return std::string(key);
  std::string path(base);
  path += '.';
  path += key;
  return path;
}

// Indexes become path steps: `reminders` with 2 gives `reminders.2`.
std::string join(std::string_view base, std::size_t index) { return join(base, std::to_string(index)); }

// Every problem is one line of the form `path: text`, which validateRecord later joins.
void problem(Problems& out, std::string_view path, std::string_view text) {
  std::string line(path);
  line += ": ";
  line += text;
  out.push_back(std::move(line));
}

// The value under `key`, or nullptr when the key is absent.
const Json* find(const Json& object, std::string_view key) { return kernel::memberOf(object, key); }

// A record's identifier as it stands in the record ("" when it is no text).
std::string_view idOf(const Json& record) {
  const Json* id = find(record, "id");
  return id != nullptr && id->is_string() ? std::string_view(str(*id)) : std::string_view();
}

// Checks one field. An absent required field is "is missing"; a null value of
// an optional field counts as absent; anything else must pass `test`.
// Returns the value when it passed.
const Json* need(Problems& out, const Json& object, std::string_view base, const char* key, bool required,
                 Test test, std::string_view text) {
  // A null value counts as absent only for optional keys. For a required key, null goes on to
  // `test`, which fails unless the test itself allows null, as isTimestampOrNull does.
  const Json* value = find(object, key);
  if (value == nullptr || (value->is_null() && !required)) {
    if (required && value == nullptr) problem(out, join(base, key), "is missing");
    return nullptr;
  }
  // A failed test is reported and returns nullptr, so the caller skips any nested checks on that
  // value.
  if (!test(*value)) {
    problem(out, join(base, key), text);
    return nullptr;
  }
  return value;
}

const Json* required(Problems& out, const Json& object, std::string_view base, const char* key, Test test,
                     std::string_view text) {
  return need(out, object, base, key, true, test, text);
}

const Json* optional(Problems& out, const Json& object, std::string_view base, const char* key, Test test,
                     std::string_view text) {
  return need(out, object, base, key, false, test, text);
}

// ---- Shared parts ----

void checkTagList(Problems& out, const Json& tags, const std::string& path) {
  // The first pass checks the list as a whole: at most 30 strings of 1 to 40 trimmed units. Any
  // failure yields one message and skips the duplicate pass.
  bool shaped = tags.size() <= 30;
  for (const Json& tag : tags) {
    if (!tag.is_string()) {
      shaped = false;
      break;
    }
    const std::size_t units = trimmedUnits(str(tag));
    if (units < 1 || units > 40) shaped = false;
  }
  if (!shaped) {
    problem(out, path, "must be at most 30 tags of 1 to 40 characters");
    return;
  }
  std::set<std::u32string> seen;
  for (const Json& tag : tags) {
    const std::u32string trimmed = trimmedJs(str(tag));
    // Tags compare after trimming and JavaScript lower-casing, so `Work` and ` work ` count as the
    // same. Only the first repeat is reported.
    if (!seen.insert(kernel::toLowerJs(std::u32string_view(trimmed))).second) {
      problem(out, path, "Each tag should appear once");
      return;
    }
  }
}

void checkReminders(Problems& out, const Json& record, const std::string& type) {
  const Json* reminders = find(record, "reminders");
  // Absent or null reminders are accepted on every type.
  if (reminders == nullptr || reminders->is_null()) return;
  if (type == "folder" || type == "proposal" || type == "mark") {
    problem(out, "reminders", "reminders don't go on this type");
    return;
  }
  if (!reminders->is_array()) {
    problem(out, "reminders", "must be a list of reminders");
    return;
  }
  std::set<std::string> keys;
  for (std::size_t i = 0; i < reminders->size(); ++i) {
    const Json& entry = (*reminders)[i];
    const std::string path = join("reminders", i);
    if (!entry.is_object()) {
      problem(out, path, "must be an object");
      continue;
    }
    // Keys must be unique within one record's list. An empty or missing key is reported by
    // required instead.
    if (const Json* key = required(out, entry, path, "key", isNonEmptyText, "needs a key");
        key != nullptr && !keys.insert(str(*key)).second) {
      problem(out, join(path, "key"), "appears twice in this list");
    }
    // Presence alone counts here, even with a null value. Exactly one of the two keys must appear;
    // both or neither is a problem.
    const bool hasAt = find(entry, "at") != nullptr;
    const bool hasOffset = find(entry, "offset") != nullptr;
    if (hasAt == hasOffset) problem(out, path, "needs either at or offset");
    optional(out, entry, path, "at", isTimestamp, "isn't a timestamp");
    optional(out, entry, path, "offset", isFiniteNumber, "must be a number of minutes");
    optional(out, entry, path, "from", isReminderBase, "must be time or deadline");
    if (const Json* label = optional(out, entry, path, "label", isText, "must be text")) {
      // The label is trimmed before counting, so a label of only spaces counts as 0 and fails.
      const std::size_t units = trimmedUnits(str(*label));
      if (units < 1 || units > 80) problem(out, join(path, "label"), "must be 1 to 80 characters");
    }
    for (const char* key : {"fired", "snoozed", "handled"}) {
      optional(out, entry, path, key, isTimestamp, "isn't a timestamp");
    }
    optional(out, entry, path, "accept", isFalse, "can only be false");
    if (const Json* by = optional(out, entry, path, "by", isObject, "must be an object")) {
      required(out, *by, join(path, "by"), "who", isText, "must be text");
    }
  }
}

void checkCommon(Problems& out, const Json& record, const std::string& type) {
  // A missing or non-text id reads as empty and fails here.
  if (!kernel::isRecordId(idOf(record))) problem(out, "id", "isn't a record identifier");
  const Json* slug = find(record, "slug");
  if (slug == nullptr || !isSlug(*slug)) problem(out, "slug", "must be 1 to 200 characters");
  // Items require a non-empty title of at most 2000 units. Other types may omit the title or set
  // it to null, but any text they give is held to 300.
  if (type == "item") {
    const Json* title = find(record, "title");
    if (title == nullptr || !title->is_string() || str(*title).empty()) {
      problem(out, "title", "an item needs a title");
    } else if (utf16Units(str(*title)) > 2000) {
      problem(out, "title", "must be at most 2000 characters");
    }
  } else if (const Json* title = optional(out, record, "", "title", isText, "must be text or null")) {
    if (utf16Units(str(*title)) > 300) problem(out, "title", "must be at most 300 characters");
  }
  optional(out, record, "", "aliases", isTextList, "must be a list of texts");
  optional(out, record, "", "archived", isTimestamp, "isn't a timestamp");
  // Creation and update stamps are required on every record; `archived` is optional.
  required(out, record, "", "created", isTimestamp, "isn't a timestamp");
  required(out, record, "", "createdBy", isText, "must be text");
  required(out, record, "", "updated", isTimestamp, "isn't a timestamp");
  required(out, record, "", "updatedBy", isText, "must be text");
  // Each element of `ids` is checked separately, so the report names the bad index.
  if (const Json* ids = optional(out, record, "", "ids", isArray, "must be a list of record identifiers")) {
    for (std::size_t i = 0; i < ids->size(); ++i) {
      if (!isRecordIdJson((*ids)[i])) problem(out, join("ids", i), "isn't a record identifier");
    }
  }
  // The settings record keeps its reminder preferences under the same key.
  if (type != "settings") checkReminders(out, record, type);
  // These flags may be absent, null or true; false is refused.
  optional(out, record, "", "demo", isTrue, "can only be true");
  optional(out, record, "", "seeded", isTrue, "can only be true");
}

void checkPrefix(Problems& out, const Json& record, std::string_view prefix) {
  const std::string_view id = idOf(record);
  // Requires the prefix, a colon and at least one more character. With prefix `org`, both `org:`
  // and `orga:x` fail.
  if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix || id[prefix.size()] != ':') {
    problem(out, "id", "must start with " + std::string(prefix) + ":");
  }
}

// ---- Items ----

void checkTask(Problems& out, const Json& task) {
  const std::string base = "task";
  const Json* status = required(out, task, base, "status", isStatus, "must be todo, doing, waiting or done");
  const Json* done = required(out, task, base, "done", isTimestampOrNull, "isn't a timestamp");
  // Status and completion time must agree: status `done` needs a non-null `done`, and any other
  // status needs null. The comparison runs only when both fields passed their own tests.
  if (status != nullptr && done != nullptr && (str(*status) == "done") != !done->is_null()) {
    problem(out, "task.status", "status done must match done");
  }
  optional(out, task, base, "rank", isRank, "must be 1 to 64 letters or digits");
  // `day` and `deadline` are checked only for shape, while evening, available and deleted must be
  // real days.
  optional(out, task, base, "day", isDayShaped, "must be written YYYY-MM-DD");
  optional(out, task, base, "deadline", isDayShaped, "must be written YYYY-MM-DD");
  optional(out, task, base, "duration", isPositiveWhole, "must be a positive whole number of minutes");
  optional(out, task, base, "repeat", isText, "must be text");
  optional(out, task, base, "parentTask", isTodoId, "isn't a to-do identifier");
  optional(out, task, base, "someday", isBool, "must be true or false");
  for (const char* key : {"evening", "available", "deleted"}) {
    optional(out, task, base, key, isRealDay, "Enter a real date");
  }
  optional(out, task, base, "area", isKey, "isn't an area identifier");
  if (const Json* tags = optional(out, task, base, "tags", isArray, "must be a list of tags")) {
    checkTagList(out, *tags, "task.tags");
  }
  if (const Json* heading = optional(out, task, base, "heading", isObject, "must be an object")) {
    required(out, *heading, "task.heading", "project", isProjectId, "isn't a project identifier");
    required(out, *heading, "task.heading", "id", isKey, "isn't a heading identifier");
  }
  optional(out, task, base, "inbox", isBool, "must be true or false");
  if (const Json* blockedBy = optional(out, task, base, "blockedBy", isArray, "must be a list of to-dos")) {
    bool shaped = blockedBy->size() <= 100;
    for (const Json& id : *blockedBy) shaped = shaped && isTodoId(id);
    if (!shaped) {
      problem(out, "task.blockedBy", "must be at most 100 to-do identifiers");
    } else {
      std::set<std::string> seen;
      for (const Json& id : *blockedBy) {
        if (!seen.insert(str(id)).second) {
          problem(out, "task.blockedBy", "Duplicate prerequisite");
          break;
        }
      }
    }
  }
  optional(out, task, base, "estimate", isEstimate, "must be 1 to 1440 minutes");
  optional(out, task, base, "priority", isPriority, "must be high, normal or low");
  if (const Json* checklist = optional(out, task, base, "checklist", isArray, "must be a list of steps")) {
    // A list of more than 100 steps is reported once, and only its first 100 steps are examined
    // further.
    if (checklist->size() > 100) problem(out, "task.checklist", "must have at most 100 steps");
    std::set<std::string> ids;
    bool repeated = false;
    for (std::size_t i = 0; i < checklist->size() && i < 100; ++i) {
      const Json& step = (*checklist)[i];
      const std::string path = join("task.checklist", i);
      if (!step.is_object()) {
        problem(out, path, "must be an object");
        continue;
      }
      if (const Json* id = required(out, step, path, "id", isNonEmptyText, "needs an id")) {
        // The id length is counted untrimmed. Repeated ids are collected and reported once, after
        // the loop.
        if (utf16Units(str(*id)) > 80) problem(out, join(path, "id"), "must be at most 80 characters");
        repeated = repeated || !ids.insert(str(*id)).second;
      }
      if (const Json* text = required(out, step, path, "text", isText, "must be text")) {
        const std::size_t units = trimmedUnits(str(*text));
        if (units < 1 || units > 500) problem(out, join(path, "text"), "must be 1 to 500 characters");
      }
      required(out, step, path, "done", isBool, "must be true or false");
    }
    if (repeated) problem(out, "task.checklist", "Duplicate checklist step");
  }
  optional(out, task, base, "repeatNext", isTodoId, "isn't a to-do identifier");
}

void checkTime(Problems& out, const Json& time) {
  // Start and end must each be a timestamp of a form timestampText accepts.
  required(out, time, "time", "start", isTimestamp, "isn't a timestamp");
  required(out, time, "time", "end", isTimestamp, "isn't a timestamp");
  required(out, time, "time", "allDay", isBool, "must be true or false");
  required(out, time, "time", "source", isSource, "must be seed, ical, google or zarn");
  for (const char* key : {"calendar", "uid", "location", "description"}) {
    optional(out, time, "time", key, isText, "must be text");
  }
}

void checkBody(Problems& out, const Json& body) {
  // Body text must be filed in a folder; the other body fields are optional.
  required(out, body, "body", "folder", isFolderId, "must name a folder");
  optional(out, body, "body", "date", isRealDay, "must be a day written YYYY-MM-DD");
  optional(out, body, "body", "title", isText, "must be text");
  optional(out, body, "body", "slug", isSlug, "must be 1 to 200 characters");
  optional(out, body, "body", "outside", isTrue, "can only be true");
}

void checkLinks(Problems& out, const Json& links) {
  if (const Json* people = optional(out, links, "links", "people", isArray, "must be a list of people")) {
    for (std::size_t i = 0; i < people->size(); ++i) {
      // People are checked one by one, so the report names each bad index.
      if (!isPersonId((*people)[i])) problem(out, join("links.people", i), "isn't a person identifier");
    }
  }
  optional(out, links, "links", "project", isProjectId, "isn't a project identifier");
  optional(out, links, "links", "place", isPlaceId, "isn't a place identifier");
  optional(out, links, "links", "about", isRecordIdJson, "isn't a record identifier");
  // Any whole number from 0 up, including floats such as 2.0.
  optional(out, links, "links", "aboutAt", isNonNegativeWhole, "must be a whole number, 0 or more");
}

void checkItem(Problems& out, const Json& item) {
  const std::string_view id = idOf(item);
  // Skipped when the id is not a record identifier at all, since checkCommon already reported
  // that.
  if (kernel::isRecordId(id) && !idWithPrefix(id, {"item", "todo", "event", "note"})) {
    problem(out, "id", "must start with item:, todo:, event: or note:");
  }
  const Json* task = optional(out, item, "", "task", isObject, "must be an object");
  const Json* time = optional(out, item, "", "time", isObject, "must be an object");
  const Json* body = optional(out, item, "", "body", isObject, "must be an object");
  const Json* links = optional(out, item, "", "links", isObject, "must be an object");
  // The record must carry at least one of these four facets, as judged by kernel::hasFacet. The
  // problem is filed under `task`.
  if (!kernel::hasFacet(item, "body") && !kernel::hasFacet(item, "task") && !kernel::hasFacet(item, "time") &&
      !kernel::hasFacet(item, "reminders")) {
    problem(out, "task", "an item needs a body, task, time or reminder");
  }
  if (task != nullptr) checkTask(out, *task);
  if (time != nullptr) {
    checkTime(out, *time);
    // A task day may not sit beside a time facet, but a null day is allowed.
    if (task != nullptr && find(*task, "day") != nullptr && !(*task)["day"].is_null()) {
      problem(out, "task.day", "can't be set beside a time");
    }
  }
  if (body != nullptr) checkBody(out, *body);
  if (links != nullptr) checkLinks(out, *links);
}

// ---- Folders, people, projects, places, settings ----

void checkFolder(Problems& out, const Json& folder) {
  checkPrefix(out, folder, "folder");
  required(out, folder, "", "tree", isTree, "must be notes or wiki");
  // `parent` must be present, but it may be null.
  required(out, folder, "", "parent", isFolderIdOrNull, "must name a folder or be null");
  required(out, folder, "", "dir", isNonEmptyText, "must be a directory name");
  required(out, folder, "", "locked", isBool, "must be true or false");
  optional(out, folder, "", "bind", isContextId, "must name a place or a project");
  optional(out, folder, "", "role", isNonEmptyText, "must be text");
}

// Contact details that other tools may write on people and organisations:
// lists with at most one primary entry, and dates with or without the year.
void checkContacts(Problems& out, const Json& page) {
  // For each contact list, counts the entries whose `primary` is true. Non-object entries are
  // skipped here without a report.
  for (const char* key : {"emails", "phones", "addresses"}) {
    const Json* list = optional(out, page, "", key, isArray, "must be a list");
    if (list == nullptr) continue;
    std::size_t primaries = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& entry = (*list)[i];
      if (!entry.is_object()) continue;
      // The path names the list and the index, for example `emails.1.primary`.
      if (const Json* primary = optional(out, entry, join(key, i), "primary", isBool, "must be true or false")) {
        if (primary->get<bool>()) ++primaries;
      }
    }
    if (primaries > 1) problem(out, key, "only one entry can be primary");
  }
  // Both the birthday and each entry's date accept a full date or a yearless `--MM-DD`.
  optional(out, page, "", "birthday", isDate, kNotADate);
  if (const Json* dates = optional(out, page, "", "dates", isArray, "must be a list")) {
    for (std::size_t i = 0; i < dates->size(); ++i) {
      const Json& entry = (*dates)[i];
      if (!entry.is_object()) {
        problem(out, join("dates", i), "must be an object");
        continue;
      }
      required(out, entry, join("dates", i), "date", isDate, kNotADate);
    }
  }
}

void checkPerson(Problems& out, const Json& person) {
  checkPrefix(out, person, "person");
  required(out, person, "", "folder", isFolderId, "must name a folder");
  required(out, person, "", "handle", isHandle, "must be lower-case letters, digits and dashes");
  required(out, person, "", "tags", isTextList, "must be a list of texts");
  // `isYou` may only be true, and only on the record `person:me`.
  if (optional(out, person, "", "isYou", isTrue, "can only be true") != nullptr &&
      kernel::stringField(person, "id") != "person:me") {
    problem(out, "isYou", "only person:me can be you");
  }
  optional(out, person, "", "org", isOrgId, "isn't an organisation identifier");
  for (const char* key : {"role", "language", "country"}) optional(out, person, "", key, isText, "must be text");
  optional(out, person, "", "channel", isChannel, "must be WhatsApp, Viber, Email or SMS");
  checkContacts(out, person);
}

void checkOrg(Problems& out, const Json& org) {
  checkPrefix(out, org, "org");
  required(out, org, "", "folder", isFolderId, "must name a folder");
  required(out, org, "", "handle", isHandle, "must be lower-case letters, digits and dashes");
  optional(out, org, "", "short", isText, "must be text");
  optional(out, org, "", "kind", isOrgKind, "must be Company, Sole proprietor, Public body or Own company");
  for (const char* key : {"taxId", "website"}) optional(out, org, "", key, isText, "must be text");
  optional(out, org, "", "related", isOrgId, "isn't an organisation identifier");
  checkContacts(out, org);
}

void checkProject(Problems& out, const Json& project) {
  checkPrefix(out, project, "project");
  required(out, project, "", "folder", isFolderId, "must name a folder");
  required(out, project, "", "tag", isTag, "must be lower-case letters, digits and dashes");
  required(out, project, "", "status", isProjectStatus, "must be Active, Paused or Done");
  optional(out, project, "", "color", isColour, "isn't one of the colours");
  optional(out, project, "", "client", isOrgId, "isn't an organisation identifier");
  optional(out, project, "", "repo", isText, "must be text");
  optional(out, project, "", "rate", isWhole, "must be a whole number");
}

void checkPlace(Problems& out, const Json& place) {
  checkPrefix(out, place, "place");
  required(out, place, "", "folder", isFolderId, "must name a folder");
  required(out, place, "", "tag", isTag, "must be lower-case letters, digits and dashes");
  required(out, place, "", "kind", isPlaceKind, "must be Short-term rental, Long-term rental, Home or Other");
  required(out, place, "", "address", isText, "must be text");
  required(out, place, "", "color", isColour, "isn't one of the colours");
  required(out, place, "", "sharedMeters", isBool, "must be true or false");
  required(out, place, "", "utilitiesToTenant", isBool, "must be true or false");
  // Units and readings are both required lists. Each element must be an object, and a bad element
  // is reported without stopping the rest.
  if (const Json* units = required(out, place, "", "units", isArray, "must be a list")) {
    for (std::size_t i = 0; i < units->size(); ++i) {
      const Json& unit = (*units)[i];
      const std::string path = join("units", i);
      if (!unit.is_object()) {
        problem(out, path, "must be an object");
        continue;
      }
      required(out, unit, path, "unit", isText, "must be text");
      optional(out, unit, path, "person", isPersonIdOrNull, "isn't a person identifier");
    }
  }
  if (const Json* readings = required(out, place, "", "readings", isArray, "must be a list")) {
    for (std::size_t i = 0; i < readings->size(); ++i) {
      const Json& reading = (*readings)[i];
      const std::string path = join("readings", i);
      if (!reading.is_object()) {
        problem(out, path, "must be an object");
        continue;
      }
      required(out, reading, path, "id", isNonEmptyText, "needs an id");
      required(out, reading, path, "unit", isText, "must be text");
      required(out, reading, path, "date", isRealDay, "must be a day written YYYY-MM-DD");
      // Any finite number from 0 up; fractions are allowed.
      required(out, reading, path, "liters", isNonNegativeNumber, "must be 0 or more");
    }
  }
  required(out, place, "", "monthlyBills", isTextList, "must be a list of texts");
  if (const Json* tax = optional(out, place, "", "touristTax", isObject, "must be an object")) {
    required(out, *tax, "touristTax", "adult", isWhole, "must be a whole number");
    required(out, *tax, "touristTax", "child", isWhole, "must be a whole number");
  }
}

void checkSettings(Problems& out, const Json& settings) {
  // The settings record's id must be exactly `settings:main`.
  if (kernel::stringField(settings, "id") != "settings:main") problem(out, "id", "must be settings:main");
  if (const Json* business = required(out, settings, "", "business", isObject, "must be an object")) {
    // Each of these business fields must be present as text, even if it is empty.
    for (const char* key : {"name", "owner", "address", "email", "phone", "iban", "bic", "taxNo", "regNo"}) {
      required(out, *business, "business", key, isText, "must be text");
    }
  }
  required(out, settings, "", "vatNote", isText, "must be text");
  required(out, settings, "", "paymentTerms", isWhole, "must be a whole number");
  if (const Json* ddv = required(out, settings, "", "ddv", isObject, "must be an object")) {
    required(out, *ddv, "ddv", "threshold", isWhole, "must be a whole number");
    required(out, *ddv, "ddv", "countRent", isBool, "must be true or false");
  }
  required(out, settings, "", "categories", isTextList, "must be a list of texts");
  // Here `reminders` holds preferences, not a reminder list, which is why checkCommon skips
  // checkReminders for settings.
  if (const Json* reminders = optional(out, settings, "", "reminders", isObject, "must be an object")) {
    optional(out, *reminders, "reminders", "lockScreenSafe", isBool, "must be true or false");
  }
  optional(out, settings, "", "groups", isArray, "must be a list");
  optional(out, settings, "", "imports", isArray, "must be a list");
  optional(out, settings, "", "templates", isArray, "must be a list");
  optional(out, settings, "", "touristTaxPayment", isObject, "must be an object");
  optional(out, settings, "", "nuvraTodo", isObject, "must be an object");
}

}  // namespace

std::vector<std::string> recordProblems(const Json& record) {
  Problems out;
  // A non-object ends at once with one problem, since no field can be read.
  if (!record.is_object()) return {"record: must be an object"};
  const std::string type = kernel::stringField(record, "type");
  // An unknown type also stops at once, and this message has no `path:` prefix.
  if (!kernel::isKnownType(type)) {
    out.push_back("unknown type " + type);
    return out;
  }
  // Common checks run before the type-specific ones, so their problems come first in the list. A
  // known type with no branch below gets only these.
  checkCommon(out, record, type);
  if (type == "item") {
    checkItem(out, record);
  } else if (type == "folder") {
    checkFolder(out, record);
  } else if (type == "person") {
    checkPerson(out, record);
  } else if (type == "org") {
    checkOrg(out, record);
  } else if (type == "project") {
    checkProject(out, record);
  } else if (type == "place") {
    checkPlace(out, record);
  } else if (type == "settings") {
    checkSettings(out, record);
  }
  return out;
}

std::string validateRecord(const Json& record) {
  const Problems problems = recordProblems(record);
  std::string verdict;
  // Keeps at most the first three problems, joined with `; `, so four problems a, b, c, d give `a;
  // b; c`. An empty string means the record passed.
  for (std::size_t i = 0; i < problems.size() && i < 3; ++i) {
    if (i > 0) verdict += "; ";
    verdict += problems[i];
  }
  return verdict;
}

}  // namespace nuvra::vault
