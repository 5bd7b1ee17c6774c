// Sorting the todos of a list group by a field (the route's `s`): planned
// day, creation instant or text, in the Slovenian collation; todos without a
// value keep their order after the others.
#ifndef NUVRA_TODOS_LIST_SORT_H_
#define NUVRA_TODOS_LIST_SORT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/todos/list_facts.h"

namespace nuvra::todos {

enum class SortField { kManual, kDay, kCreated, kTitle };

struct ListSort {
  SortField field = SortField::kManual;
  bool descending = false;
};

// "day", "created" or "title", optionally after "-" for descending; "manual",
// nothing or any other text keep the manual order.
ListSort parseListSort(std::optional<std::string_view> text);
// The parameter that reads back as `sort`: "manual", "day", "-title", ...
std::string sortParam(const ListSort& sort);
// "Manual", "Date", "Created", "Title".
std::string_view sortLabel(SortField field);

// Reorders `rows` by the field. Todos with a value come first, by the
// collation (reversed when descending); equal values and todos without a
// value keep their order. The manual order leaves `rows` as they are.
void sortRows(std::vector<const TodoFacts*>& rows, const ListSort& sort);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_SORT_H_
