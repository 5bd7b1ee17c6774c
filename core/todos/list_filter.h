// List filters: the clause language of a todos route's `f` ("status:waiting;
// -project:none"), read into clauses, checked against the filter fields,
// written back, worded as chips, and matched against todos.
#ifndef NUVRA_TODOS_LIST_FILTER_H_
#define NUVRA_TODOS_LIST_FILTER_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/date_ranges.h"
#include "core/kernel/json.h"
#include "core/kernel/state.h"
#include "core/todos/filter_facts.h"
#include "core/todos/list_facts.h"

namespace nuvra::todos {

inline constexpr std::size_t kMaxFilterLength = 2048;  // characters of `f`
inline constexpr std::size_t kMaxFilterClauses = 20;
inline constexpr std::size_t kMaxClauseValues = 50;
inline constexpr std::string_view kFilterTooLong = "Filter too long";

enum class FieldKind { kSelect, kMulti, kRef, kDate, kNumber, kBool, kText };

struct FilterField {
  std::string_view key;
  std::string_view label;
  FieldKind kind;
  std::string_view refType;  // ref fields: the record type they name
};

// Every field a todos filter knows, in table order.
const std::vector<FilterField>& filterFields();
// The field named `key`, or null.
const FilterField* filterField(std::string_view key);
// The fields the filter bar offers in its menu.
inline constexpr std::string_view kOfferedFields[] = {"status", "project", "day", "reminder"};
std::string_view fieldKindName(FieldKind kind);

struct FilterClause {
  std::string raw;  // the clause as written
  bool known = false;  // valid: the rest is set only then
  bool negated = false;
  std::string key;
  std::vector<std::string> values;  // distinct, in written order
};

struct Filter {
  std::vector<FilterClause> clauses;  // empty when too long
  bool tooLong = false;
};

// Reads `f`. Clauses are split at ";" outside quotes; one that is malformed
// or does not suit its field is kept as an unknown clause. Date ranges are
// checked against `today` (a span "today..2020-01-01" is empty after it).
Filter parseFilter(std::string_view text, std::string_view today);

// A value as written in a clause: plain when it needs no quotes.
std::string writeFilterValue(std::string_view value);
// A known clause from its parts; an unknown one as its raw text.
std::string writeClause(const FilterClause& clause);
// The clauses joined by ";".
std::string writeFilter(const std::vector<FilterClause>& clauses);

// The day range a date value stands for; nothing for "none" or a bad value.
std::optional<DayRange> filterDayRange(std::string_view value, std::string_view today);

// Whether `value` suits a field of `kind`.
bool validFilterValue(FieldKind kind, std::string_view value, std::string_view today);

// A known clause as its chip shows it: {label, op, values, tooltip}.
struct ClauseChip {
  std::string label;
  std::string op;
  std::string values;
  std::string tooltip;
};
ClauseChip clauseChip(const kernel::State& state, const FilterClause& clause, std::string_view today);

// A filter compiled for one state and day: ranges resolved, values folded,
// inherited tags, areas and project headings read from the settings once.
// A todo's own facts come from its todo index entry (`TodoInfo::filterFacts`,
// read once per record), so matching a row reads no JSON.
class FilterMatcher {
 public:
  FilterMatcher(const kernel::State& state, const std::vector<FilterClause>& clauses, std::string_view today);
  // True when the todo matches every known clause.
  bool matches(const TodoFacts& todo) const { return passed(todo) == all(); }
  // Bit i set when the todo matches clause i of the clauses given (unknown
  // clauses always pass); at most 64 clauses are told apart.
  std::uint64_t passed(const TodoFacts& todo) const;
  // The bits of every clause.
  std::uint64_t all() const { return all_; }
  // Whether any clause filters (known clauses only).
  bool active() const { return !clauses_.empty(); }

 private:
  struct Number {
    char op = '=';  // '=', '>', '<' or '.' for a range
    double a = 0;
    double b = 0;
  };
  struct Compiled {
    std::size_t field;  // place in filterFields()
    std::size_t index;  // in the clauses given
    bool negated;
    bool none;  // "none" is among the values
    std::vector<std::string> values;  // other values; text folded, tags lower-cased
    std::vector<DayRange> ranges;
    std::vector<Number> numbers;
  };
  struct Inherited {
    std::string area;               // empty when none
    std::vector<std::string> tags;  // lower-cased: the project's, then its area's
  };
  std::uint64_t passedWith(const TodoFacts& todo, const FilterFacts* facts, const Json* record) const;
  std::uint64_t passedOutsideIndex(const TodoFacts& todo) const;
  bool matchesClause(const Compiled& clause, const TodoFacts& todo, const FilterFacts* facts,
                     const Json* record) const;
  const std::string& areaOf(const TodoFacts& todo, const FilterFacts& facts) const;

  const kernel::State& state_;
  std::vector<Compiled> clauses_;
  std::uint64_t all_ = 0;
  bool needsFacts_ = false;   // a clause reads more than the list facts
  bool needsRecord_ = false;  // a clause reads the stored record itself (blocked)
  std::unordered_map<std::string, Inherited> projects_;  // by project id, from the settings
  std::unordered_map<std::string, std::vector<std::string>> areas_;  // area id → lower-cased tags
  std::unordered_map<std::string, std::vector<std::string>> headings_;  // project id → heading ids
};

// The quick filters of the filter bar: {key, label, clause}.
struct QuickFilter {
  std::string_view key;
  std::string_view label;
  std::string_view clause;  // as written
};
inline constexpr QuickFilter kQuickFilters[] = {
    {"today", "Today", "day:today"},
    {"overdue", "Overdue", "day:overdue"},
    {"waiting", "Waiting", "status:waiting"},
    {"no-date", "No date", "day:none"},
};

// The quick filter whose clauses are exactly the filter's known clauses, if
// any (unknown clauses filter nothing and do not count).
const QuickFilter* activeQuickFilter(const std::vector<FilterClause>& clauses);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_FILTER_H_
