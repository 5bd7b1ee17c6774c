#include "core/todos/list_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/dates/calendar.h"
#include "core/dates/date_text.h"
#include "core/kernel/text/fold.h"
#include "core/kernel/text/unicode.h"
#include "core/todos/hierarchy.h"
#include "core/todos/organisation.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

using K = FieldKind;

// The order of this table matters: FieldId below counts positions in it, and FilterMatcher stores
// each field as its offset here.
const std::vector<FilterField> kFields = {
    {"area", "Area", K::kSelect, ""},
    {"tag", "Tag (including inherited)", K::kMulti, ""},
    {"heading", "Heading", K::kSelect, ""},
    {"someday", "Someday", K::kBool, ""},
    {"blocked", "Blocked", K::kBool, ""},
    {"priority", "Priority", K::kSelect, ""},
    {"available", "Available from", K::kDate, ""},
    {"estimate", "Estimate (minutes)", K::kNumber, ""},
    {"status", "Status", K::kSelect, ""},
    {"project", "Project", K::kRef, "project"},
    {"place", "Place", K::kRef, "place"},
    {"day", "When", K::kDate, ""},
    {"deadline", "Deadline", K::kDate, ""},
    {"person", "People", K::kRef, "person"},
    {"reminder", "Has reminder", K::kBool, ""},
    {"repeat", "Repeats", K::kBool, ""},
    {"created", "Created", K::kDate, ""},
    {"done", "Done date", K::kDate, ""},
};

// The fields by their place in the table above, so that matching switches
// on a number instead of comparing keys.
enum FieldId {
  kArea, kTag, kHeading, kSomeday, kBlocked, kPriority, kAvailable, kEstimate, kStatus,
  kProject, kPlace, kDay, kDeadline, kPerson, kReminder, kRepeat, kCreated, kDone
};

bool validKey(std::string_view key) {
  // Keys are at most 24 characters: a lower-case ASCII letter first, then lower-case letters,
  // digits or hyphens.
  if (key.empty() || key.size() > 24 || key[0] < 'a' || key[0] > 'z') return false;
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// A number as the clause language writes it: digits with an optional
// fraction, optionally signed.
std::optional<double> readNumber(std::string_view text) {
  if (text.empty() || text.size() > 40) return std::nullopt;
  // Only a minus sign is accepted, so "+5" fails because '+' is neither a digit nor a dot.
  std::size_t i = text[0] == '-' ? 1 : 0;
  bool digits = false;
  bool dot = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !dot) {
      dot = true;
    } else {
      return std::nullopt;
    }
  }
  // Rejects "-", "." and "5.", but accepts ".5" and "-.5", where digits follow the dot.
  if (!digits || text.back() == '.') return std::nullopt;
  // The text has already been checked character by character, so strtod reads all of it.
  return std::strtod(std::string(text).c_str(), nullptr);
}

// op is '=' for an exact value, '<' or '>' for a comparison with a, or '.' for the inclusive range
// a..b.
struct NumberValue {
  char op = '=';
  double a = 0;
  double b = 0;
};

std::optional<NumberValue> readNumberValue(std::string_view text) {
  // Example: ">30" gives {'>', 30}, "15..45" gives {'.', 15, 45} and "20" gives {'=', 20}. A sign
  // cannot be combined with a range: ">1..2" fails because "1..2" is not a number.
  if (!text.empty() && (text[0] == '>' || text[0] == '<')) {
    const std::optional<double> n = readNumber(text.substr(1));
    if (!n) return std::nullopt;
    return NumberValue{text[0], *n, 0};
  }
  // Both ends must parse, so an open range such as "..5" fails on its empty left side.
  if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
    const std::optional<double> a = readNumber(text.substr(0, dots));
    const std::optional<double> b = readNumber(text.substr(dots + 2));
    if (!a || !b) return std::nullopt;
    return NumberValue{'.', *a, *b};
  }
  const std::optional<double> n = readNumber(text);
  if (!n) return std::nullopt;
  return NumberValue{'=', *n, 0};
}

// One clause read from its text; unknown (raw only) when malformed.
FilterClause readClause(std::string_view raw, std::string_view today) {
  FilterClause clause;
  clause.raw = std::string(raw);
  std::string_view rest = raw;
  bool negated = false;
  // A single leading minus negates the clause; the key begins after it.
  if (!rest.empty() && rest[0] == '-') {
    negated = true;
    rest.remove_prefix(1);
  }
  const std::size_t colon = rest.find(':');
  // Without a colon the clause stays unknown, with only raw set.
  if (colon == std::string_view::npos) return clause;
  const std::string_view key = rest.substr(0, colon);
  std::vector<std::string> values;
  std::size_t i = colon + 1;
  const std::size_t n = rest.size();
  while (true) {
    std::string value;
    // Inside quotes a backslash takes the next character literally. A backslash at the very end is
    // copied as is, and the clause then lacks its closing quote.
    if (i < n && rest[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (rest[i] == '\\' && i + 1 < n) {
          value.push_back(rest[i + 1]);
          i += 2;
        } else if (rest[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          value.push_back(rest[i++]);
        }
      }
      if (!closed) return clause;
      if (i < n && rest[i] != ',') return clause;  // text after the closing quote
    } else {
      while (i < n && rest[i] != ',') value.push_back(rest[i++]);
    }
    values.push_back(std::move(value));
    // Values are counted before the key is checked, so a clause over the limit is reported even
    // under an unknown key. parseFilter sees the oversized value list and rejects the whole
    // filter.
    if (values.size() > kMaxClauseValues) {
      clause.values = std::move(values);  // marks the clause as over the limit
      return clause;
    }
    // A trailing comma adds one more, empty, value, which the check below rejects.
    if (i >= n) break;
    ++i;  // the comma
  }
  const FilterField* field = filterField(key);
  if (!validKey(key) || field == nullptr) return clause;
  std::vector<std::string> distinct;
  for (std::string& value : values) {
    // One empty or invalid value makes the whole clause unknown. Duplicates are dropped in
    // first-seen order, so "tag:a,b,a" keeps a and b.
    if (value.empty() || !validFilterValue(field->kind, value, today)) return clause;
    if (std::find(distinct.begin(), distinct.end(), value) == distinct.end()) distinct.push_back(std::move(value));
  }
  clause.known = true;
  clause.negated = negated;
  clause.key = std::string(key);
  clause.values = std::move(distinct);
  return clause;
}

// Splits `f` at ";" outside double quotes (a backslash inside quotes escapes).
std::vector<std::string_view> splitClauses(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  bool quoted = false;
  // Skipping the character after a backslash keeps an escaped quote from ending the quoted part,
  // and semicolons between quotes stay inside the clause.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The piece after the last separator is always added, so text ending in ";" yields an empty
  // final part, which parseFilter skips.
  parts.push_back(text.substr(start));
  return parts;
}

// Letters and digits for the plain-value rule: ASCII ones, and any other
// code point that is neither white space nor punctuation or a symbol.
bool plainCodePoint(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '@' || c == '-';
  }
  if (kernel::isJsWhiteSpace(c)) return false;
  if (c <= 0xBF) return c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA || c >= 0xBC;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xFE10 && c <= 0xFE6F) return false;
  if (c >= 0xFF00 && c <= 0xFF0F) return false;
  if (c >= 0x1F000 && c <= 0x1FAFF) return false;  // emoji
  if (c >= 0x0300 && c <= 0x036F) return false;    // combining marks are not letters
  return true;
}

bool plainValue(std::string_view value) {
  std::string_view body = value;
  // One leading comparison sign may stay unquoted, as in ">30". An empty value or a bare sign
  // always gets quotes.
  if (!body.empty() && (body[0] == '<' || body[0] == '>')) body.remove_prefix(1);
  if (body.empty()) return false;
  const std::u32string points = kernel::decodeUtf8(body);
  return std::all_of(points.begin(), points.end(), plainCodePoint);
}

std::string dayMonth(std::string_view day, std::string_view today) {
  const std::optional<CivilDay> d = readDay(day);
  if (!d) return std::string(day);
  // A day in the current year shows as day and month only, such as "3. 5."; for any other year the
  // year is appended. Years are compared by the first four characters of the text.
  std::string out = std::to_string(d->day) + ". " + std::to_string(d->month) + ".";
  if (day.substr(0, 4) != today.substr(0, 4)) out += " " + std::to_string(d->year);
  return out;
}

std::string numberText(std::string_view text) {
  std::string out(text);
  // Decimal comma for display: "1.5" becomes "1,5".
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

std::string dateValueText(std::string_view value, std::string_view today) {
  if (namedRange(value, today)) {
    std::string out(value);
    // Named ranges are shown with their hyphens turned into spaces.
    std::replace(out.begin(), out.end(), '-', ' ');
    return out;
  }
  const std::size_t dots = value.find("..");
  if (dots == std::string_view::npos) return std::string(value);
  const std::optional<DayRange> range = spanRange(value, today);
  if (!range) return std::string(value);
  static constexpr std::string_view kEnDash = "\xE2\x80\x93";
  if (range->from && range->to) return dayMonth(*range->from, today) + std::string(kEnDash) + dayMonth(*range->to, today);
  if (range->from) return "from " + dayMonth(*range->from, today);
  return "until " + dayMonth(*range->to, today);
}

std::string numberValueText(std::string_view value) {
  // value is never empty here, because validation rejects empty values before a clause becomes
  // known.
  if (value[0] == '>') return "more than " + numberText(value.substr(1));
  if (value[0] == '<') return "less than " + numberText(value.substr(1));
  if (const std::size_t dots = value.find(".."); dots != std::string_view::npos) {
    return numberText(value.substr(0, dots)) + "\xE2\x80\x93" + numberText(value.substr(dots + 2));
  }
  return numberText(value);
}

std::string recordTitle(const kernel::State& state, std::string_view id) {
  const kernel::RecordPtr record = state.record(id);
  // Falls back to the identifier when the record is missing or has no title.
  if (record == nullptr) return std::string(id);
  const std::string title = kernel::stringField(*record, "title");
  return title.empty() ? std::string(id) : title;
}

// The option label of a select or ref value.
std::string optionLabel(const kernel::State& state, const FilterField& field, const std::string& value) {
  if (field.key == "status") {
    const std::string_view label = statusLabel(value);
    return label.empty() ? value : std::string(label);
  }
  if (field.key == "priority") {
    if (value == "high") return "High";
    if (value == "normal") return "Normal";
    if (value == "low") return "Low";
    return value;
  }
  if (field.key == "area") {
    const Area* area = organisationOf(state).area(value);
    return area != nullptr ? area->name : value;
  }
  if (field.key == "heading") {
    // Heading values have the form projectId/headingId. The label joins the project title, or
    // "Project" when it has none, and the heading title; the raw value is shown when the project
    // or heading cannot be found.
    const std::size_t slash = value.find('/');
    if (slash == std::string::npos) return value;
    const std::string projectId = value.substr(0, slash);
    const ProjectSettings* project = organisationOf(state).project(projectId);
    if (project == nullptr) return value;
    for (const ProjectHeading& heading : project->headings) {
      if (heading.id == value.substr(slash + 1)) {
        const kernel::RecordPtr record = state.record(projectId);
        const std::string title = record != nullptr ? kernel::stringField(*record, "title") : std::string();
        return (title.empty() ? std::string("Project") : title) + " \xC2\xB7 " + heading.title;
      }
    }
    return value;
  }
  // A ref value is the part after the type, so the record looked up is refType, a colon and the
  // value; for example, a person value x looks up "person:x".
  if (field.kind == K::kRef) return recordTitle(state, std::string(field.refType) + ":" + value);
  return value;
}

bool inRange(std::string_view day, const DayRange& range) {
  // Only the first ten characters are compared, as text, so longer timestamps match by their day.
  // Both bounds are inclusive, and a missing bound leaves that side open.
  if (day.size() < 10) return false;
  const std::string_view d = day.substr(0, 10);
  if (range.from && d < *range.from) return false;
  if (range.to && d > *range.to) return false;
  return true;
}

}  // namespace

const std::vector<FilterField>& filterFields() { return kFields; }

const FilterField* filterField(std::string_view key) {
  for (const FilterField& field : kFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::string_view fieldKindName(FieldKind kind) {
  switch (kind) {
    case K::kSelect: return "select";
    case K::kMulti: return "multi";
    case K::kRef: return "ref";
    case K::kDate: return "date";
    case K::kNumber: return "number";
    case K::kBool: return "bool";
    case K::kText: return "text";
  }
  // Reached only for a value outside the listed kinds.
  return "text";
}

std::optional<DayRange> filterDayRange(std::string_view value, std::string_view today) {
  // A value containing ".." is read as a span; anything else must be a named range.
  if (value.find("..") != std::string_view::npos) return spanRange(value, today);
  return namedRange(value, today);
}

bool validFilterValue(FieldKind kind, std::string_view value, std::string_view today) {
  if (value.empty()) return false;
  switch (kind) {
    case K::kDate: return value == "none" || filterDayRange(value, today).has_value();
    case K::kNumber: return value == "none" || readNumberValue(value).has_value();
    case K::kBool: return value == "yes" || value == "no";
    // Select, multi, ref and text values accept any non-empty text.
    default: return true;
  }
}

Filter parseFilter(std::string_view text, std::string_view today) {
  Filter filter;
  if (text.empty()) return filter;
  // The limit counts UTF-16 code units, not bytes.
  if (kernel::utf16Length(text) > kMaxFilterLength) {
    filter.tooLong = true;
    return filter;
  }
  const std::vector<std::string_view> parts = splitClauses(text);
  std::vector<FilterClause> clauses;
  for (std::string_view part : parts) {
    // Empty parts, from ";;" or a trailing ";", are dropped before clauses are counted.
    if (part.empty()) continue;
    FilterClause clause = readClause(part, today);
    // One oversized clause rejects the whole filter, leaving it with no clauses, just as too many
    // clauses do.
    if (clause.values.size() > kMaxClauseValues) {
      filter.tooLong = true;
      return filter;
    }
    clauses.push_back(std::move(clause));
  }
  if (clauses.size() > kMaxFilterClauses) {
    filter.tooLong = true;
    return filter;
  }
  filter.clauses = std::move(clauses);
  return filter;
}

std::string writeFilterValue(std::string_view value) {
  // Quotes are added only when needed, so plain values are written back as typed. Inside quotes
  // only backslash and quote are escaped, which is exactly what readClause undoes.
  if (plainValue(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string writeClause(const FilterClause& clause) {
  // Unknown clauses are written back from raw text, unchanged.
  if (!clause.known) return clause.raw;
  std::string out = clause.negated ? "-" : "";
  out += clause.key;
  out += ':';
  for (std::size_t i = 0; i < clause.values.size(); ++i) {
    if (i > 0) out += ',';
    out += writeFilterValue(clause.values[i]);
  }
  return out;
}

std::string writeFilter(const std::vector<FilterClause>& clauses) {
  std::string out;
  for (const FilterClause& clause : clauses) {
    if (!out.empty()) out += ';';
    out += writeClause(clause);
  }
  return out;
}

ClauseChip clauseChip(const kernel::State& state, const FilterClause& clause, std::string_view today) {
  ClauseChip chip;
  const FilterField* field = filterField(clause.key);
  if (!clause.known || field == nullptr) return chip;
  chip.label = std::string(field->label);
  // A lone "none" on a field that is not boolean reads as "is empty", or as "is set" when negated.
  const bool onlyNone = clause.values.size() == 1 && clause.values[0] == "none";
  if (onlyNone && field->kind != K::kBool) {
    chip.op = clause.negated ? "is set" : "is empty";
  } else if (field->kind == K::kBool) {
    const bool yes = clause.values.size() == 1 && clause.values[0] == "yes";
    // A clause asking for "yes", or a negated "no", shows just the label. Otherwise it shows ":
    // no"; for example, "-someday:yes" reads "Someday: no".
    if (yes != clause.negated) {
      chip.op = "";
    } else {
      chip.op = ":";
      chip.values = "no";
    }
  } else {
    std::vector<std::string> shown;
    for (const std::string& value : clause.values) {
      switch (field->kind) {
        case K::kDate: shown.push_back(value == "none" ? "none" : dateValueText(value, today)); break;
        case K::kNumber: shown.push_back(value == "none" ? "none" : numberValueText(value)); break;
        case K::kText: shown.push_back("\xE2\x80\x9C" + value + "\xE2\x80\x9D"); break;
        case K::kSelect:
        case K::kRef:
        case K::kMulti: shown.push_back(value == "none" ? "none" : optionLabel(state, *field, value)); break;
        default: shown.push_back(value);
      }
    }
    switch (field->kind) {
      case K::kMulti: chip.op = clause.negated ? "include none of" : "include any of"; break;
      case K::kText: chip.op = clause.negated ? "doesn't contain" : "contains"; break;
      default: chip.op = clause.negated ? "is not" : "is";
    }
    if (field->kind == K::kDate) {
      // Date chips show the first value and a count of the rest. Other kinds show up to two
      // values, so four tags read "a, b +2".
      chip.values = shown[0];
      if (shown.size() > 1) chip.values += " +" + std::to_string(shown.size() - 1);
    } else {
      const std::size_t first = std::min<std::size_t>(shown.size(), 2);
      for (std::size_t i = 0; i < first; ++i) chip.values += (i > 0 ? ", " : "") + shown[i];
      if (shown.size() > 2) chip.values += " +" + std::to_string(shown.size() - 2);
    }
  }
  chip.tooltip = chip.label;
  // The ":" operator joins the label without a space, so the tooltip reads "Someday: no".
  if (!chip.op.empty()) chip.tooltip += (chip.op == ":" ? "" : " ") + chip.op;
  if (!chip.values.empty()) chip.tooltip += " " + chip.values;
  return chip;
}

FilterMatcher::FilterMatcher(const kernel::State& state, const std::vector<FilterClause>& clauses,
                             std::string_view today)
    : state_(state) {
  bool inherits = false;
  bool headings = false;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    // all_ has one bit for each clause position below 64, unknown clauses included, and passedWith
    // never clears the bits of unknown clauses.
    if (i < 64) all_ |= std::uint64_t{1} << i;
    const FilterClause& clause = clauses[i];
    if (!clause.known) continue;
    const FilterField* field = filterField(clause.key);
    if (field == nullptr) continue;
    // The field is stored as its offset in kFields, which is the FieldId that matchesClause
    // switches on.
    Compiled compiled{static_cast<std::size_t>(field - kFields.data()), i, clause.negated, false, {}, {}, {}};
    for (const std::string& value : clause.values) {
      // A "none" value only sets a flag that lets an empty field match; it adds no compared value.
      if (value == "none" && field->kind != K::kBool) {
        compiled.none = true;
      } else if (field->kind == K::kDate) {
        if (const std::optional<DayRange> range = filterDayRange(value, today)) compiled.ranges.push_back(*range);
      } else if (field->kind == K::kNumber) {
        if (const std::optional<NumberValue> n = readNumberValue(value)) compiled.numbers.push_back({n->op, n->a, n->b});
      } else if (field->kind == K::kText) {
        compiled.values.push_back(kernel::foldText(value));
      } else if (compiled.field == kTag) {
        // Tag values are lower-cased here, and the tags they are compared with are lower-cased as
        // well.
        compiled.values.push_back(kernel::toLowerJs(value));
      } else {
        compiled.values.push_back(value);
      }
    }
    // needsFacts_ asks for FilterFacts and needsRecord_ for the record; inherits and headings
    // decide which organisation tables are built below.
    switch (static_cast<FieldId>(compiled.field)) {
      case kArea:
      case kTag: inherits = true; needsFacts_ = true; break;
      case kHeading: headings = true; needsFacts_ = true; break;
      case kBlocked: needsRecord_ = true; break;
      case kPriority:
      case kEstimate:
      case kProject:
      case kPlace:
      case kPerson:
      case kReminder:
      case kRepeat: needsFacts_ = true; break;
      default: break;
    }
    clauses_.push_back(std::move(compiled));
  }
  if (inherits || headings) {
    const Organisation& organisation = organisationOf(state);
    if (inherits) {
      for (const Area& area : organisation.areas) {
        std::vector<std::string>& tags = areas_[area.id];
        for (const std::string& tag : area.tags) tags.push_back(kernel::toLowerJs(tag));
      }
    }
    for (const ProjectSettings& project : organisation.projects) {
      if (headings) {
        std::vector<std::string>& ids = headings_[project.id];
        for (const ProjectHeading& heading : project.headings) ids.push_back(heading.id);
      }
      if (!inherits) continue;
      // A project's inherited tags are its own followed by its area's. The area is recorded only
      // when it exists in areas_, which is already filled because inherits is set.
      Inherited& entry = projects_[project.id];
      for (const std::string& tag : project.tags) entry.tags.push_back(kernel::toLowerJs(tag));
      if (project.area && areas_.count(*project.area) > 0) {
        entry.area = *project.area;
        const std::vector<std::string>& areaTags = areas_[*project.area];
        entry.tags.insert(entry.tags.end(), areaTags.begin(), areaTags.end());
      }
    }
  }
}

std::uint64_t FilterMatcher::passed(const TodoFacts& todo) const {
  // With no compiled clauses, every bit in all_ stays set.
  if (clauses_.empty()) return all_;
  if (!needsFacts_ && !needsRecord_) return passedWith(todo, nullptr, nullptr);
  if (todo.info != nullptr && todo.info->record != nullptr) {
    return passedWith(todo, needsFacts_ ? &todo.info->filterFacts() : nullptr, todo.info->record);
  }
  return passedOutsideIndex(todo);
}

// A row the todo index does not hold: its facts are read here.
std::uint64_t FilterMatcher::passedOutsideIndex(const TodoFacts& todo) const {
  static const Json kEmpty = Json::object();
  const kernel::RecordPtr held = state_.record(todo.id);
  const Json& record = held != nullptr ? *held : kEmpty;
  const FilterFacts facts = readFilterFacts(record, todo);
  return passedWith(todo, &facts, &record);
}

std::uint64_t FilterMatcher::passedWith(const TodoFacts& todo, const FilterFacts* facts, const Json* record) const {
  std::uint64_t bits = all_;
  for (const Compiled& clause : clauses_) {
    // Clauses at position 64 or later are never checked and have no bit.
    if (clause.index >= 64) continue;
    if (matchesClause(clause, todo, facts, record) == clause.negated) bits &= ~(std::uint64_t{1} << clause.index);
  }
  return bits;
}

// As the settings say (organisation.h): a todo in a project takes the
// project's area, else its own when that area exists.
const std::string& FilterMatcher::areaOf(const TodoFacts& todo, const FilterFacts& facts) const {
  static const std::string kNone;
  if (!todo.project.empty()) {
    const auto it = projects_.find(todo.project);
    return it == projects_.end() ? kNone : it->second.area;
  }
  return !facts.area.empty() && areas_.count(facts.area) > 0 ? facts.area : kNone;
}

// `facts` is set when a clause needs it, `record` when one reads the record.
bool FilterMatcher::matchesClause(const Compiled& clause, const TodoFacts& todo, const FilterFacts* facts,
                                  const Json* record) const {
  const auto listed = [&](std::string_view value) {
    return std::find(clause.values.begin(), clause.values.end(), value) != clause.values.end();
  };
  const auto one = [&](std::string_view value) {
    // An empty value matches only a clause that lists none.
    if (value.empty()) return clause.none;
    return listed(value);
  };
  const auto date = [&](const std::string& value) {
    if (value.empty()) return clause.none;
    return std::any_of(clause.ranges.begin(), clause.ranges.end(),
                       [&](const DayRange& range) { return inRange(value, range); });
  };
  const auto flag = [&](bool value) { return listed(value ? "yes" : "no"); };

  switch (static_cast<FieldId>(clause.field)) {
    case kStatus: return one(todo.status);
    case kProject: return one(facts->project);
    case kPlace: return one(facts->place);
    case kDay: return date(todo.day);
    case kDeadline: return date(todo.deadline);
    case kAvailable: return date(todo.available);
    case kCreated: return date(todo.created);
    case kDone: return date(todo.doneDay);
    case kSomeday: return flag(todo.someday);
    case kReminder: return flag(facts->reminder);
    case kRepeat: return flag(facts->repeat);
    case kBlocked: {
      const bool blocked = todo.info != nullptr && todo.info->hasPrerequisites && !todo.isDone() &&
                           !unfinishedPrerequisites(state_, *record).empty();
      return flag(blocked);
    }
    case kPerson: {
      if (facts->people.empty()) return clause.none;
      return std::any_of(facts->people.begin(), facts->people.end(), listed);
    }
    case kPriority: return one(facts->priority);
    case kEstimate: {
      if (!facts->estimate) return clause.none;
      const double minutes = *facts->estimate;
      // The estimate matches if any condition holds. Ranges are inclusive, and '=' compares the
      // doubles exactly.
      for (const Number& n : clause.numbers) {
        if ((n.op == '>' && minutes > n.a) || (n.op == '<' && minutes < n.a) ||
            (n.op == '.' && minutes >= n.a && minutes <= n.b) || (n.op == '=' && minutes == n.a)) {
          return true;
        }
      }
      return false;
    }
    case kArea: return one(areaOf(todo, *facts));
    case kTag: {
      // Own tags first, then those the project (with its area) or the own
      // area lends; all lower-cased already.
      if (std::any_of(facts->tags.begin(), facts->tags.end(), listed)) return true;
      bool any = !facts->tags.empty();
      const std::vector<std::string>* inherited = nullptr;
      if (!todo.project.empty()) {
        if (const auto it = projects_.find(todo.project); it != projects_.end()) inherited = &it->second.tags;
      } else if (const std::string& area = areaOf(todo, *facts); !area.empty()) {
        // areaOf returns only areas present in areas_, so at() finds the entry.
        inherited = &areas_.at(area);
      }
      if (inherited != nullptr) {
        for (const std::string& tag : *inherited) {
          any = true;
          if (listed(tag)) return true;
        }
      }
      return !any && clause.none;
    }
    case kHeading: {
      // The heading counts while the task's project still has it.
      if (facts->headingProject.empty()) return clause.none;
      const auto it = headings_.find(facts->headingProject);
      if (it == headings_.end() ||
          std::find(it->second.begin(), it->second.end(), facts->headingId) == it->second.end()) {
        return clause.none;
      }
      return one(todo.project + "/" + facts->headingId);
    }
  }
  return true;  // a field without a value source filters nothing
}

const QuickFilter* activeQuickFilter(const std::vector<FilterClause>& clauses) {
  // A quick filter is active only when there is exactly one known clause; unknown clauses are
  // ignored. The match is on the written form, so value order and quoting must equal the quick
  // filter's text.
  const FilterClause* only = nullptr;
  for (const FilterClause& clause : clauses) {
    if (!clause.known) continue;
    if (only != nullptr) return nullptr;
    only = &clause;
  }
  if (only == nullptr) return nullptr;
  const std::string written = writeClause(*only);
  for (const QuickFilter& quick : kQuickFilters) {
    if (written == quick.clause) return &quick;
  }
  return nullptr;
}

}  // namespace nuvra::todos
