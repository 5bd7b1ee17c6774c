#include "core/todos/todo_model.h"

#include "core/kernel/ids.h"
#include "core/kernel/json_member.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// The prefix must match exactly, case included. The body must then be 1 to 200 code points with no
// isJsWhiteSpace character, so "item:" alone and "item: x" both fail.
bool hasIdBody(std::string_view id, std::string_view prefix) {
  if (id.substr(0, prefix.size()) != prefix) return false;
  const std::u32string rest = kernel::decodeUtf8(id.substr(prefix.size()));
  if (rest.empty() || rest.size() > 200) return false;
  for (char32_t c : rest) {
    if (kernel::isJsWhiteSpace(c)) return false;
  }
  return true;
}

const Json* member(const Json& object, std::string_view key) { return kernel::memberOf(object, key); }

// Gives empty text for a member that is missing, null or not a string, so callers cannot tell
// these apart from an empty string.
std::string memberString(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// The first `units` UTF-16 code units of `text`, never splitting a pair.
std::u32string cutUnits(const std::u32string& text, std::size_t units) {
  std::u32string out;
  std::size_t used = 0;
  for (char32_t c : text) {
    // The unit that would pass the limit is left out whole. For example, 30 single-unit characters
    // followed by a two-unit one, cut at 31: the count reaches 32 on the last character, so only
    // the first 30 are kept.
    used += kernel::utf16Length(c);
    if (used > units) break;
    out.push_back(c);
  }
  return out;
}

std::size_t unitsOf(const std::u32string& text) {
  std::size_t units = 0;
  for (char32_t c : text) units += kernel::utf16Length(c);
  return units;
}

}  // namespace

// An exact, case-sensitive match against kStatusOrder; anything that is not a string fails.
bool isValidStatus(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  for (std::string_view key : kStatusOrder) {
    if (text == key) return true;
  }
  return false;
}

std::string_view statusLabel(std::string_view status) {
  if (status == "todo") return "To do";
  if (status == "doing") return "Doing";
  if (status == "waiting") return "Waiting";
  if (status == "done") return "Done";
  return {};
}

std::string_view statusMarker(std::string_view status) {
  if (status == "doing") return "doing";
  if (status == "waiting") return "waiting";
  return {};
}

std::string effectiveStatus(const Json& view) {
  const Json* done = member(view, "done");
  if (done != nullptr && !done->is_null()) return "done";
  const std::string status = memberString(view, "status");
  if (status == "doing" || status == "waiting") return status;
  return "todo";
}

bool isTodoId(std::string_view id) { return hasIdBody(id, "item:") || hasIdBody(id, "todo:"); }

bool isProjectId(std::string_view id) { return hasIdBody(id, "project:"); }

// Checks byte by byte against ASCII ranges, so any non-ASCII byte fails.
bool isOrganisationId(std::string_view id) {
  if (id.empty() || id.size() > 80) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool idIsType(std::string_view id, std::string_view type) {
  if (id.find(':') == std::string_view::npos) return false;
  // Builds "<type>:x" so idGroup can map the type the same way it maps ids. An id without ':' is
  // refused before idGroup is called.
  const std::string wanted = kernel::idGroup(std::string(type) + ":x");
  return kernel::idGroup(id) == wanted;
}

bool isTodoRecord(const Json* record) {
  if (record == nullptr || !record->is_object()) return false;
  const Json* type = member(*record, "type");
  if (type == nullptr || !type->is_string() || type->get_ref<const std::string&>() != "item") return false;
  const Json* task = member(*record, "task");
  return task != nullptr && task->is_object();
}

kernel::RecordPtr findTodo(const kernel::State& state, std::string_view id) {
  kernel::RecordPtr record = state.record(id);
  return isTodoRecord(record.get()) ? record : nullptr;
}

kernel::RecordPtr requireTodo(const kernel::State& state, std::string_view id) {
  kernel::RecordPtr record = findTodo(state, id);
  if (!record) throw ops::OpError(ops::ErrorCode::kNotFound, std::string(kTodoNotFound));
  return record;
}

bool isExternalTime(const Json& time) {
  // Any object whose source is not that one literal counts as external, including one with no
  // source, since a missing member reads as empty.
  return time.is_object() && memberString(time, "source") != "zarn";
}

bool hasExternalTime(const Json& record) {
  const Json* time = member(record, "time");
  return time != nullptr && isExternalTime(*time);
}

// An explicit `project` wins. Otherwise the `context` is used only when idIsType reads it as a
// project.
std::string projectOf(const Json& view) {
  const std::string project = memberString(view, "project");
  if (!project.empty()) return project;
  const std::string context = memberString(view, "context");
  return idIsType(context, "project") ? context : std::string();
}

std::string placeOf(const Json& view) {
  const std::string context = memberString(view, "context");
  return idIsType(context, "place") ? context : std::string();
}

// For example, with project "project:p" and context "place:q", the two differ, so nothing is
// reported and the project stays. With context "project:p" and no project, the current project is
// project:p: a new context "place:q" yields "" (clear the project), while "project:p" again yields
// nothing.
std::optional<std::string> projectAdjustment(const Json& view, std::string_view newContext) {
  const std::string current = projectOf(view);
  const std::string context = memberString(view, "context");
  if (!current.empty() && current != context) return std::nullopt;
  const std::string next = idIsType(newContext, "project") ? std::string(newContext) : "";
  if (next == current) return std::nullopt;
  return next;
}

// A text of exactly 32 units comes back unchanged. Longer text keeps 31 units, drops trailing
// white space, and adds "…" (one unit), so the result is at most 32 units.
std::string shortenForToast(std::string_view text) {
  const std::u32string chars = kernel::decodeUtf8(text);
  if (unitsOf(chars) <= 32) return std::string(text);
  std::u32string head = cutUnits(chars, 31);
  while (!head.empty() && kernel::isJsWhiteSpace(head.back())) head.pop_back();
  return kernel::encodeUtf8(head) + "\u2026";
}

// Keeps 47 units plus "…", 48 in all; unlike the toast cut, trailing white space stays.
std::string shortenForActivity(std::string_view text) {
  const std::u32string chars = kernel::decodeUtf8(text);
  if (unitsOf(chars) <= 48) return std::string(text);
  return kernel::encodeUtf8(cutUnits(chars, 47)) + "\u2026";
}

std::size_t textLength(std::string_view text) { return unitsOf(kernel::decodeUtf8(text)); }

// Trims with the same isJsWhiteSpace set on both ends and leaves inner white space untouched. An
// all-white-space text gives an empty string.
std::string trimText(std::string_view text) {
  std::u32string chars = kernel::decodeUtf8(text);
  std::size_t begin = 0;
  std::size_t end = chars.size();
  while (begin < end && kernel::isJsWhiteSpace(chars[begin])) ++begin;
  while (end > begin && kernel::isJsWhiteSpace(chars[end - 1])) --end;
  return kernel::encodeUtf8(std::u32string_view(chars).substr(begin, end - begin));
}

}  // namespace nuvra::todos
