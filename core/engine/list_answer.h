// A todos.list answer as written once per state and parameters, with where
// its groups and rows lie in the text, so that the next answer for the same
// list can be written as what changed since this one: groups and runs of
// rows the reader already holds are named by their place in the earlier
// answer instead of being written again.
#ifndef NUVRA_ENGINE_LIST_ANSWER_H_
#define NUVRA_ENGINE_LIST_ANSWER_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::todos {
struct TodoInfo;
}

namespace nuvra::engine {

struct AnswerRow {
  // The todo index entry the row's text came from, or null for a row
  // written afresh. The same entry always writes the same text.
  const todos::TodoInfo* info = nullptr;
  std::string_view id;    // the todo's id, owned by the state the answer was written on
  // The text of a row written afresh, which the answer owns; a row of the
  // todo index reads its entry's text, written only when first needed (a
  // window of a long list never writes the rows it leaves out).
  std::string_view text;
  std::string_view parent;  // the todo's parentTask when it is text, else empty
};

// The row's JSON text.
std::string_view rowText(const AnswerRow& row);

struct AnswerGroup {
  std::string key;
  std::string head;  // {key, label, drop, count, …, "rows":[
  std::vector<AnswerRow> rows;
};

// An answer is kept in parts, so that a delta is written without first
// writing the whole text; the whole text is written on first use.
struct ListAnswer {
  std::string head;  // the fields before the groups, up to `"groups":[`
  std::vector<AnswerGroup> groups;
  std::string tail;  // `],` and the fields after the groups, without the closing brace
  std::deque<std::string> owned;  // texts of rows written afresh

  // The whole answer without its closing brace: the answer's token follows.
  const std::string& text() const;

 private:
  mutable std::string text_;
  mutable bool written_ = false;
};

// `next` written against `base`, which the reader holds, without the closing
// brace. Every field but `groups` is written as in `next`. Each element of
// `groups` is either the number of a group of `base` that is the same to the
// byte (head and rows), or a group object whose head is written in full and
// whose `rows` hold, in order, rows written in full and runs [start, length]
// of rows of the group of `base` with the same key, copied unchanged. Both
// answers must come from states that are still alive.
std::string writeListDelta(const ListAnswer& base, const ListAnswer& next);

// The places of the rows of `group` in the order the page draws them: a row
// whose parent is another row of the group comes under it, the others are
// roots in answer order, each followed by its subtasks (in answer order,
// depth first); rows whose parents form a cycle come last.
std::vector<std::size_t> drawnOrder(const AnswerGroup& group);

// The first `rows` rows of `full` as the page draws them, group by group:
// every group keeps its head, a group keeps the rows among those (in answer
// order) and a group past them none. Since a row's parent is drawn before
// it, every row kept has its parent in the group kept too. The tail ends
// with `partial`: whether any row was left out. The rows point into `full`,
// which must outlive the window.
ListAnswer windowOf(const ListAnswer& full, std::size_t rows);

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_LIST_ANSWER_H_
