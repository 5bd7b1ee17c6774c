// Methods for rank keys, typed dates, date ranges and date labels.
#include <optional>
#include <string>
#include <variant>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/dates/date_ranges.h"
#include "core/dates/day_parser.h"
#include "core/dates/labels.h"
#include "core/todos/rank.h"

namespace nuvra::engine {
namespace {

using todos::isRealDay;

// Reads a string parameter and rejects it unless isRealDay accepts it. A missing or impossible
// day, such as 2026-02-30, fails with invalid naming the parameter.
std::string requireDay(const Json& params, std::string_view name) {
  std::string day = requireString(params, name);
  if (!isRealDay(day)) ops::invalid("Parameter " + std::string(name) + " must be a real day", std::string(name));
  return day;
}

// When optionalString finds no value the day is absent. Any value it does return must still pass
// requireDay.
std::optional<std::string> optionalDay(const Json& params, std::string_view name) {
  if (!optionalString(params, name)) return std::nullopt;
  return requireDay(params, name);
}

// Maps an absent optional to JSON null, as the range and parse answers use.
Json orNull(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json rangeJson(const todos::DayRange& range) {
  Json out = Json::object();
  out["from"] = orNull(range.from);
  out["to"] = orNull(range.to);
  return out;
}

// Borrows the optional's text without copying it. The view lives only as long as `value`, so each
// caller keeps the optional in a named local.
std::optional<std::string_view> view(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return std::string_view(*value);
}

// A real day passes through unchanged. Any other text must be accepted by normalizeInstant; the
// tests accept "2026-03-09 09:15" but reject an hour of 25.
std::string instantParam(const Json& params, std::string_view name) {
  const std::string text = requireString(params, name);
  if (isRealDay(text)) return text;
  std::optional<std::string> instant = todos::normalizeInstant(text);
  if (!instant) ops::invalid("Parameter " + std::string(name) + " must be a day or an instant", std::string(name));
  return *instant;
}

// `ref` is read and checked before the kind is looked at, so a malformed ref fails even for kinds
// that ignore it. The kinds handled before the shared `value` day read value as their own type.
// The kinds after it need value to be a real day.
Json label(const Json& params) {
  const std::string kind = requireString(params, "kind");
  const std::optional<std::string> ref = optionalDay(params, "ref");
  if (kind == "initials") return todos::initialsLabel(requireString(params, "value"));
  if (kind == "duration") {
    const std::int64_t minutes = requireInteger(params, "value");
    if (minutes < 0) ops::invalid("Parameter value must not be negative", "value");
    return todos::durationLabel(minutes);
  }
  if (kind == "month") {
    const std::string month = requireString(params, "value");
    // A month is accepted when it has seven characters and appending "-01" gives a real day.
    // "2026-13" therefore fails.
    if (month.size() != 7 || !isRealDay(month + "-01")) {
      ops::invalid("Parameter value must be a month YYYY-MM", "value");
    }
    return todos::monthLabel(month, view(ref));
  }
  if (kind == "dayTime") {
    const Json& value = requireParam(params, "value");
    if (!value.is_object()) ops::invalid("Parameter value must be an object {day?, time?}", "value");
    const std::optional<std::string> day = optionalDay(value, "day");
    const std::optional<std::string> time = optionalString(value, "time");
    if (time && !todos::isTime(*time)) ops::invalid("Parameter time must be HH:MM", "time");
    // Here ref is required, unlike the optional ref read above, and the time must pass isTime.
    return todos::dayTimeWord(view(day), view(time), requireDay(params, "ref"));
  }
  if (kind == "pastInstant") {
    return todos::pastInstantLabel(instantParam(params, "value"), instantParam(params, "now"));
  }
  const std::string day = requireDay(params, "value");
  if (kind == "numeric") return todos::numericDateLabel(day, view(ref));
  if (kind == "shortDay") return todos::shortDayLabel(day, view(ref));
  if (kind == "dayRange") return todos::dayRangeLabel(day, requireDay(params, "to"), view(ref));
  if (kind == "nearDay") return todos::nearDayWord(day, requireDay(params, "ref"));
  if (kind == "compactDay") return todos::compactDayLabel(day);
  if (kind == "longDay") return todos::longDayLabel(day);
  // Any other kind, including a misspelled one, ends here with invalid naming `kind`.
  ops::invalid("Unknown label kind " + kind, "kind");
}

// This is the upper bound on n for rank.nBetween. The error text at its check spells out the same
// number, so change both together.
constexpr long kMaxKeysAtOnce = 10000;

}  // namespace

void registerDatesMethods(MethodTable& table) {
  // Either bound may be absent. The tests expect "a0" with no bounds and "a1" with only a lower
  // bound of "a0".
  table.add("rank.between", [](Engine&, const Json& params) {
    const std::optional<std::string> lower = optionalString(params, "lower");
    const std::optional<std::string> upper = optionalString(params, "upper");
    return Json(todos::rankBetween(view(lower), view(upper)));
  });
  table.add("rank.nBetween", [](Engine&, const Json& params) {
    const std::optional<std::string> lower = optionalString(params, "lower");
    const std::optional<std::string> upper = optionalString(params, "upper");
    const std::int64_t n = requireInteger(params, "n");
    // The limit is checked before any key is made, which also keeps the cast to long within range.
    if (n > kMaxKeysAtOnce) ops::invalid("Parameter n must be at most 10000", "n");
    return Json(todos::rankNBetween(view(lower), view(upper), static_cast<long>(n)));
  });
  table.add("rank.valid", [](Engine&, const Json& params) {
    const Json& key = requireParam(params, "key");
    // A key that is not a string answers false rather than an error.
    return Json(key.is_string() && todos::isValidRank(key.get<std::string>()));
  });
  table.add("dates.parseDay", [](Engine&, const Json& params) {
    const std::string text = requireString(params, "text");
    const std::string today = requireDay(params, "today");
    const std::optional<std::string> near = optionalDay(params, "near");
    return orNull(todos::parseDay(text, today, view(near)));
  });
  table.add("dates.parseTime", [](Engine&, const Json& params) {
    return orNull(todos::parseTime(requireString(params, "text")));
  });
  table.add("dates.parseMonth", [](Engine&, const Json& params) {
    const std::string text = requireString(params, "text");
    return orNull(todos::parseMonth(text, requireDay(params, "today")));
  });
  table.add("dates.addMonths", [](Engine&, const Json& params) {
    const std::string day = requireDay(params, "day");
    return Json(todos::addMonths(day, requireInteger(params, "n")));
  });
  table.add("dates.range", [](Engine&, const Json& params) {
    const std::string name = requireString(params, "name");
    const std::string today = requireDay(params, "today");
    std::optional<todos::DayRange> range = todos::namedRange(name, today);
    // Named ranges are tried first. Only a name containing ".." falls back to spanRange, so an
    // unknown plain name fails at once.
    if (!range && name.find("..") != std::string::npos) range = todos::spanRange(name, today);
    if (!range) ops::invalid("Unknown date range " + name, "name");
    return rangeJson(*range);
  });
  table.add("dates.parseSpan", [](Engine&, const Json& params) {
    const std::string text = requireString(params, "text");
    const std::string today = requireDay(params, "today");
    std::variant<todos::DayRange, std::string> span = todos::parseTypedSpan(text, today);
    // parseTypedSpan returns either a range or a message. The message becomes the text of the
    // invalid error, pointing at `text`.
    if (const std::string* message = std::get_if<std::string>(&span)) ops::invalid(*message, "text");
    return rangeJson(std::get<todos::DayRange>(span));
  });
  table.add("dates.label", [](Engine&, const Json& params) { return label(params); });
}

}  // namespace nuvra::engine
