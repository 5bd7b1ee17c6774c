/*
 * Turns a user-entered property value into its stored form according to the property's kind, or
 * fails with an invalid error carrying the property's key. coerceProp passes empty values through
 * and then dispatches on kind. Money becomes integer cents through parseMoneyText, numbers accept
 * a comma decimal, and dates go through the day parser against today. Relations resolve to record
 * ids allowed by the property's types. A value of any other kind is stored as text cut to 10000.
 */
#include "core/ops/prop_coercion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/dates/day_parser.h"

namespace nuvra::ops {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimAscii(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  // All-whitespace text trims to empty.
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return std::string(text.substr(first, last - first + 1));
}

bool isEmptyValue(const Json& value) {
  // An empty object is not an empty value and goes on to coercion.
  return value.is_null() || value.is_discarded() ||
         (value.is_string() && value.get_ref<const std::string&>().empty()) ||
         (value.is_array() && value.empty());
}

// A whole number stays an integer so that it prints without a fraction.
Json numberValue(double d) {
  // Below 9e15 the cast to int64 is exact. 3.0 becomes 3, while 2.5 stays a double.
  if (std::floor(d) == d && std::fabs(d) < 9e15) return Json(static_cast<std::int64_t>(d));
  return Json(d);
}

// Parses a plain decimal "12", "-3.5": digits with at most one point.
std::optional<double> parsePlainNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // One sign, then digits with at most one point. "-" and "." fail for lack of digits, while "1."
  // and ".5" pass to strtod.
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  const double d = std::strtod(text.c_str(), nullptr);
  // Rejects values that overflow to infinity, such as a few hundred digits.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

[[noreturn]] void fail(const kernel::PropDef& prop, std::string message) {
  invalid(std::move(message), prop.key);
}

Json coerceMoney(const kernel::PropDef& prop, const Json& value) {
  if (value.is_number()) {
    const double d = value.get<double>();
    // A JSON number is taken as euros and rounded to cents, so 12.5 becomes 1250. Anything over
    // 9e13 is refused.
    if (!std::isfinite(d) || std::fabs(d) > 9e13) fail(prop, "Enter an amount like 1.234,56");
    return Json(static_cast<std::int64_t>(std::llround(d * 100)));
  }
  if (!value.is_string()) fail(prop, "Enter an amount like 1.234,56");
  const auto cents = parseMoneyText(value.get<std::string>());
  if (!cents) fail(prop, "Enter an amount like 1.234,56");
  return Json(*cents);
}

Json coerceNumber(const kernel::PropDef& prop, const Json& value) {
  if (value.is_number()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) fail(prop, "Enter a number");
    return value;
  }
  if (!value.is_string()) fail(prop, "Enter a number");
  std::string text = trimAscii(value.get<std::string>());
  for (char& c : text) {
    // Commas become points, so "3,5" gives 3.5. "1,234.5" then has two points and fails.
    if (c == ',') c = '.';
  }
  const auto d = parsePlainNumber(text);
  if (!d) fail(prop, "Enter a number");
  return numberValue(*d);
}

Json coerceDate(const kernel::PropDef& prop, const Json& value, std::string_view today) {
  if (!value.is_string()) fail(prop, "Enter a date like 23. 10. or fri");
  const std::string text = trimAscii(value.get<std::string>());
  // A text that is already a real day is kept as it is; only other texts go to parseDay.
  if (todos::isRealDay(text)) return Json(text);
  const auto day = todos::parseDay(text, today);
  if (!day) fail(prop, "Enter a date like 23. 10. or fri");
  return Json(*day);
}

bool isClockTime(const std::string& text) {
  // Only HH:MM with hours 00 to 23 and minutes 00 to 59 passes. "24:00" fails, and so does "9:00"
  // because of its length.
  return text.size() == 5 && isDigit(text[0]) && isDigit(text[1]) && text[2] == ':' &&
         isDigit(text[3]) && isDigit(text[4]) && (text[0] - '0') * 10 + (text[1] - '0') < 24 &&
         text[3] < '6';
}

Json coerceTags(const Json& value) {
  Json out = Json::array();
  const auto add = [&out](const std::string& entry) {
    // Each entry is normalized with normalizeName. Entries that come out empty are dropped.
    const std::string tag = normalizeName(entry);
    if (!tag.empty()) out.push_back(tag);
  };
  if (value.is_array()) {
    for (const Json& entry : value) {
      if (entry.is_string()) add(entry.get<std::string>());
    }
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    std::size_t start = 0;
    // Using <= means a trailing comma yields one last empty part, which add drops.
    while (start <= text.size()) {
      const std::size_t comma = text.find(',', start);
      const std::size_t end = comma == std::string::npos ? text.size() : comma;
      add(text.substr(start, end - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // When no tags are left the result is undefined, so callers such as pageCreate leave the key
  // out.
  if (out.empty()) return kernel::undefinedJson();
  return out;
}

std::vector<std::string> selectOptions(const kernel::State& state, const kernel::PropDef& prop) {
  // Dynamic category options come from settings:main. With no settings record the list is empty
  // and every value fails with "Choose one of ".
  if (prop.dynamicOptions != "categories") return prop.options;
  std::vector<std::string> out;
  if (const kernel::RecordPtr settings = state.record("settings:main")) {
    if (const Json* list = argMember(*settings, "categories"); list && list->is_array()) {
      for (const Json& entry : *list) {
        if (entry.is_string()) out.push_back(entry.get<std::string>());
      }
    }
  }
  return out;
}

Json coerceSelect(const kernel::State& state, const kernel::PropDef& prop, const Json& value) {
  const std::vector<std::string> options = selectOptions(state, prop);
  if (value.is_string()) {
    for (const std::string& option : options) {
      // The match is exact and case-sensitive. A non-string value always fails.
      if (option == value.get_ref<const std::string&>()) return value;
    }
  }
  std::string joined;
  for (const std::string& option : options) joined += (joined.empty() ? "" : ", ") + option;
  fail(prop, "Choose one of " + joined);
}

std::string resolveTarget(const kernel::State& state, const kernel::Registry& registry,
                          const kernel::PropDef& prop, const Json& entry) {
  const kernel::RecordPtr target =
      entry.is_string() ? kernel::resolveRecord(state, entry.get<std::string>()) : nullptr;
  if (!target) fail(prop, "Linked record not found");
  const std::string type = kernel::stringField(*target, "type");
  // An empty `to` list allows any type.
  bool allowed = prop.to.empty();
  for (const std::string& to : prop.to) allowed = allowed || to == type;
  if (!allowed) {
    const kernel::TypeDef* def = registry.typeDef(type);
    fail(prop, (def ? def->label : type) + " can't be a " + prop.label);
  }
  return kernel::stringField(*target, "id");
}

Json coerceRelation(const kernel::State& state, const kernel::Registry& registry,
                    const kernel::PropDef& prop, const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& entry : value) {
      const std::string id = resolveTarget(state, registry, prop, entry);
      // Duplicate ids are dropped in order. ["a","a"] therefore passes a single-valued relation as
      // one record.
      if (std::find(out.begin(), out.end(), Json(id)) == out.end()) out.push_back(id);
    }
    if (prop.many) return out;
    if (out.size() != 1) fail(prop, prop.label + " takes one record");
    return out[0];
  }
  const std::string id = resolveTarget(state, registry, prop, value);
  // A single value for a many-valued relation is wrapped in an array.
  if (prop.many) return Json::array({id});
  return Json(id);
}

Json coerceDateRange(const kernel::PropDef& prop, const Json& value) {
  const std::string from = argString(value, "from");
  const std::string to = argString(value, "to");
  // from and to must be real days, and from may not come after to when compared as strings.
  if (!todos::isRealDay(from) || !todos::isRealDay(to) || from > to) {
    fail(prop, "Enter a date range");
  }
  return Json{{"from", from}, {"to", to}};
}

}  // namespace

// Removes euro signs and spaces, then one leading sign. It decides which separator is the decimal
// point, drops the other, and returns whole cents, or nullopt for anything else.
std::optional<std::int64_t> parseMoneyText(std::string_view input) {
  std::string text;
  bool negative = false;
  std::size_t i = 0;
  // Drops euro signs and spaces (U+0020, U+00A0, U+202F).
  std::string kept;
  while (i < input.size()) {
    if (input.compare(i, 3, "\xE2\x82\xAC") == 0 || input.compare(i, 3, "\xE2\x80\xAF") == 0) {
      i += 3;
    } else if (input.compare(i, 2, "\xC2\xA0") == 0) {
      i += 2;
    } else if (input[i] == ' ' || input[i] == '\t') {
      i += 1;
    } else {
      kept.push_back(input[i]);
      i += 1;
    }
  }
  // The sign is read only after stripping, so "€ -5" is negative. The three-byte sequence checked
  // next is also read as a minus.
  if (kept.compare(0, 1, "-") == 0) {
    negative = true;
    kept.erase(0, 1);
  } else if (kept.compare(0, 3, "\xE2\x88\x92") == 0) {
    negative = true;
    kept.erase(0, 3);
  }
  std::size_t dots = 0;
  std::size_t commas = 0;
  for (char c : kept) {
    if (c == '.') {
      ++dots;
    } else if (c == ',') {
      ++commas;
    } else if (!isDigit(c)) {
      return std::nullopt;
    }
  }
  char decimal = 0;
  if (dots > 0 && commas > 0) {
    // With both separators, the last one is the decimal point and every copy of the other is
    // removed. "1.234,56" becomes "1234,56", which is 123456 cents. Only repeats of the decimal
    // separator fail.
    decimal = kept[kept.find_last_of(".,")];
    const char other = decimal == '.' ? ',' : '.';
    if ((decimal == '.' ? dots : commas) > 1) return std::nullopt;
    for (char c : kept) {
      if (c != other) text.push_back(c);
    }
  } else if (commas > 0) {
    // A single comma is a decimal point, so "12,5" gives 1250. "1,234" fails because its fraction
    // has three digits.
    if (commas > 1) return std::nullopt;
    decimal = ',';
    text = kept;
  } else if (dots > 0) {
    const std::size_t dot = kept.find('.');
    const std::string whole = kept.substr(0, dot);
    const bool nonZero = whole.find_first_not_of('0') != std::string::npos;
    // Dots alone mean thousands when there are several of them, or when one dot has exactly three
    // digits after it and a non-zero whole part. "1.234" gives 123400, "1.5" gives 150, and
    // "0.234" fails on its fraction.
    const bool thousands = dots > 1 || (kept.size() - dot - 1 == 3 && nonZero);
    if (thousands) {
      for (char c : kept) {
        if (c != '.') text.push_back(c);
      }
    } else {
      decimal = '.';
      text = kept;
    }
  } else {
    text = kept;
  }
  std::string whole = text;
  std::string fraction;
  if (decimal != 0) {
    const std::size_t at = text.find(decimal);
    whole = text.substr(0, at);
    fraction = text.substr(at + 1);
  }
  // An empty text, or a lone separator, fails.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (fraction.size() > 2) return std::nullopt;
  const std::size_t significant = whole.find_first_not_of('0');
  // More than 13 significant whole digits fail. Leading zeros don't count, and the limit keeps
  // cents within int64.
  if (significant != std::string::npos && whole.size() - significant > 13) return std::nullopt;
  std::int64_t cents = 0;
  for (char c : whole) cents = cents * 10 + (c - '0');
  cents *= 100;
  while (fraction.size() < 2) fraction.push_back('0');
  cents += (fraction[0] - '0') * 10 + (fraction[1] - '0');
  return negative ? -cents : cents;
}

Json coerceProp(const kernel::State& state, const kernel::Registry& registry,
                const kernel::PropDef& prop, const Json& value, std::string_view today) {
  // Empty values pass unchanged, except that a discarded value becomes undefined.
  if (isEmptyValue(value)) return value.is_discarded() ? kernel::undefinedJson() : value;
  const std::string& kind = prop.kind;
  if (kind == "money") return coerceMoney(prop, value);
  if (kind == "number") return coerceNumber(prop, value);
  if (kind == "date") return coerceDate(prop, value, today);
  if (kind == "time") {
    if (!value.is_string() || !isClockTime(value.get<std::string>())) {
      fail(prop, "Enter a time like 17:00");
    }
    return value;
  }
  if (kind == "bool") {
    // Only true, "true" and "yes" give true, case-sensitively. Any other value, "no" included,
    // gives false.
    return Json(value == true || value == "true" || value == "yes");
  }
  if (kind == "tags") return coerceTags(value);
  if (kind == "select") return coerceSelect(state, prop, value);
  if (kind == "relation") return coerceRelation(state, registry, prop, value);
  if (kind == "daterange") return coerceDateRange(prop, value);
  // Any other kind falls back to text. Non-strings are stored as their JSON dump before being cut
  // to 10000.
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  return Json(cutText(text, 10000));
}

}  // namespace nuvra::ops
