#include "core/todos/list_sort.h"

#include <algorithm>
#include <utility>

#include "core/kernel/text/collate.h"

namespace nuvra::todos {
namespace {

// kManual never reaches here because sortRows returns first, so the default branch serves kTitle.
const std::string& valueOf(const TodoFacts& todo, SortField field) {
  switch (field) {
    case SortField::kDay:
      return todo.day;
    case SortField::kCreated:
      return todo.created;
    default:
      return todo.text;
  }
}

}  // namespace

ListSort parseListSort(std::optional<std::string_view> text) {
  ListSort sort;
  if (!text) return sort;
  std::string_view name = *text;
  // Only one leading "-" is stripped, so "--day" leaves "-day", which matches no name and yields
  // manual.
  const bool descending = !name.empty() && name.front() == '-';
  if (descending) name.remove_prefix(1);
  if (name == "day") {
    sort.field = SortField::kDay;
  } else if (name == "created") {
    sort.field = SortField::kCreated;
  } else if (name == "title") {
    sort.field = SortField::kTitle;
  } else {
    // An unknown name returns before descending is set, so "-manual" reads as plain manual.
    return sort;
  }
  sort.descending = descending;
  return sort;
}

std::string sortParam(const ListSort& sort) {
  if (sort.field == SortField::kManual) return "manual";
  const std::string name = sort.field == SortField::kDay       ? "day"
                           : sort.field == SortField::kCreated ? "created"
                                                               : "title";
  return sort.descending ? "-" + name : name;
}

std::string_view sortLabel(SortField field) {
  switch (field) {
    case SortField::kDay:
      return "Date";
    case SortField::kCreated:
      return "Created";
    case SortField::kTitle:
      return "Title";
    default:
      return "Manual";
  }
}

void sortRows(std::vector<const TodoFacts*>& rows, const ListSort& sort) {
  if (sort.field == SortField::kManual) return;
  std::vector<std::pair<std::string, const TodoFacts*>> keyed;
  std::vector<const TodoFacts*> without;
  keyed.reserve(rows.size());
  for (const TodoFacts* row : rows) {
    const std::string& value = valueOf(*row, sort.field);
    if (value.empty()) {
      without.push_back(row);
    } else {
      // The key is built once per row, so the comparator below only compares strings.
      keyed.emplace_back(kernel::collationKey(value), row);
    }
  }
  const bool descending = sort.descending;
  // Descending swaps the operands instead of reversing the result, so equal keys still keep their
  // incoming order.
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  rows.clear();
  for (const auto& entry : keyed) rows.push_back(entry.second);
  // Rows without a value go last in both directions.
  rows.insert(rows.end(), without.begin(), without.end());
}

}  // namespace nuvra::todos
