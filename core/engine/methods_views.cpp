// Methods that read the todo lists of the open vault: one list with its
// groups, rows, add defaults and empty text, and the counts of every list.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/engine/engine.h"
#include "core/engine/list_answer.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/dates/date_ranges.h"
#include "core/dates/labels.h"
#include "core/todos/todo_model.h"
#include "core/kernel/text/fold.h"
#include "core/todos/list_contexts.h"
#include "core/todos/list_filter.h"
#include "core/todos/list_groups.h"
#include "core/todos/list_kinds.h"
#include "core/todos/list_route.h"
#include "core/todos/list_sort.h"
#include "core/todos/todo_index.h"
#include "core/todos/views.h"

namespace nuvra::engine {
namespace {

std::string requireDay(const Json& params, std::string_view name) {
  std::string day = requireString(params, name);
  if (!todos::isRealDay(day)) ops::invalid("Parameter " + std::string(name) + " must be a real Day", std::string(name));
  return day;
}

// The mode the user last chose for this list (preference `todos.group`).
std::optional<std::string> storedGroupMode(const Json& prefs, const std::string& listKey) {
  const auto modes = prefs.find("todos.group");
  if (modes == prefs.end() || !modes->is_object()) return std::nullopt;
  const auto mode = modes->find(listKey);
  if (mode == modes->end() || !mode->is_string()) return std::nullopt;
  return mode->get<std::string>();
}

bool boardLayout(const Json& params) {
  const std::optional<std::string> layout = optionalString(params, "layout");
  if (!layout || *layout == "list") return false;
  if (*layout == "board") return true;
  ops::invalid("Parameter layout must be list or board", "layout");
}

Json headerJson(const todos::ListHeader& header, const todos::ListRef& list) {
  Json out = {{"key", header.key}, {"kind", header.kind}, {"label", header.label}, {"route", header.route}};
  if (!header.icon.empty()) out["icon"] = header.icon;
  if (!header.color.empty()) out["color"] = header.color;
  if (!list.record.empty()) out["record"] = list.record;
  return out;
}

// {key, label, drop, count, warning?, color?, route?, rows}: the head is
// written here, the rows are the texts cached per todo (rows outside the
// todo index are written afresh and kept by the answer).
void addGroup(ListAnswer& answer, const todos::ListGroup& group) {
  Json head = {{"key", group.key}, {"label", group.label}, {"drop", group.drop}, {"count", group.rows.size()}};
  if (group.warning) head["warning"] = true;
  if (!group.color.empty()) head["color"] = group.color;
  if (!group.route.empty()) head["route"] = group.route;
  AnswerGroup& placed = answer.groups.emplace_back();
  placed.key = group.key;
  placed.head = kernel::toJsonText(head);
  placed.head.pop_back();  // the closing brace: the rows follow
  placed.head += ",\"rows\":[";
  placed.rows.reserve(group.rows.size());
  for (const todos::TodoFacts* row : group.rows) {
    if (row->info != nullptr) {
      placed.rows.push_back({row->info, row->id, std::string_view(), row->info->parentTask});
    } else {
      const std::string_view text = answer.owned.emplace_back(kernel::toJsonText(*row->view));
      const auto parent = row->view->find("parentTask");
      const std::string_view parentText =
          parent != row->view->end() && parent->is_string() ? answer.owned.emplace_back(parent->get<std::string>())
                                                            : std::string_view();
      placed.rows.push_back({nullptr, row->id, text, parentText});
    }
  }
}

Json countedJson(const todos::ListHeader& header, const todos::ListCount& count) {
  Json out = {{"key", header.key}, {"kind", header.kind}, {"label", header.label}};
  if (!header.icon.empty()) out["icon"] = header.icon;
  out["route"] = header.route;
  out["count"] = count.count;
  out["overdue"] = count.overdue;
  return out;
}

Json contextJson(const todos::ListContext& context, todos::ListKind kind, const todos::ListCounts& counts) {
  const todos::ListRef list{kind, context.id};
  const todos::ListCount count = counts.of(list);
  Json out = {{"key", todos::listKey(list)}, {"id", context.id}, {"slug", context.slug},
              {"label", context.label}};
  if (kind == todos::ListKind::kProject) out["status"] = context.status;
  out["color"] = context.color;
  out["route"] = todos::listRoute(kind, context.slug);
  out["count"] = count.count;
  out["overdue"] = count.overdue;
  return out;
}

// The list narrowed by the route's filter and the search text, with what
// the filter bar shows: chips, quick filters with their counts.
struct FilteredList {
  bool active = false;   // a known clause or a search narrows the list
  todos::ListView view;  // the kept rows, when active
  std::size_t total = 0;  // rows after the filter, before the search
  Json filter;
  // Search matches in kept titles, by id, as JSON text: an object written
  // key by key, since a JSON object checks every key it already holds.
  std::string matches = "{";
};

FilteredList filterList(const kernel::State& state, const todos::ListRef& ref, const todos::ListView& list,
                        const std::string& text, const std::string& search, const std::string& today, bool board) {
  FilteredList out;
  const todos::Filter parsed = todos::parseFilter(text, today);
  // A quick filter is pressed when the known clauses are exactly its own;
  // its clause then gets no chip.
  std::vector<bool> pressed(std::size(todos::kQuickFilters), false);
  std::vector<bool> quickClause(parsed.clauses.size(), false);
  const todos::QuickFilter* active = todos::activeQuickFilter(parsed.clauses);
  for (std::size_t q = 0; q < std::size(todos::kQuickFilters); ++q) {
    if (&todos::kQuickFilters[q] != active) continue;
    pressed[q] = true;
    for (std::size_t i = 0; i < parsed.clauses.size(); ++i) quickClause[i] = parsed.clauses[i].known;
  }
  const todos::FilterMatcher matcher(state, parsed.clauses, today);
  // The bits a row may miss and still count towards the quick filters.
  std::uint64_t quickBits = 0;
  for (std::size_t i = 0; i < parsed.clauses.size() && i < 64; ++i) {
    if (quickClause[i]) quickBits |= std::uint64_t{1} << i;
  }
  std::vector<todos::FilterMatcher> quickMatchers;
  for (const todos::QuickFilter& quick : todos::kQuickFilters) {
    quickMatchers.emplace_back(state, todos::parseFilter(quick.clause, today).clauses, today);
  }
  std::vector<std::size_t> quickCounts(std::size(todos::kQuickFilters), 0);
  const std::string folded = kernel::foldText(search);
  std::unordered_set<std::string_view> matched;  // ids whose matches are written
  out.active = matcher.active() || !folded.empty();
  // Without a known clause every row of the list counts towards the quick
  // filters: those counts are kept per list and patched after a change.
  const bool listCounted = !matcher.active() && list.rows == todos::listRows(state, ref, today).size();
  if (listCounted) quickCounts = todos::quickFilterCounts(state, ref, today);
  static const std::vector<todos::ListGroup> kNoGroups;
  for (const todos::ListGroup& group : out.active || !listCounted ? list.groups : kNoGroups) {
    todos::ListGroup kept{group.key, group.label, group.drop, group.color, group.route, group.warning, {}};
    for (const todos::TodoFacts* row : group.rows) {
      const std::uint64_t passed = matcher.passed(*row);
      if (!listCounted && (passed | quickBits) == matcher.all()) {
        for (std::size_t q = 0; q < quickMatchers.size(); ++q) quickCounts[q] += quickMatchers[q].matches(*row) ? 1 : 0;
      }
      if (!out.active || passed != matcher.all()) continue;
      ++out.total;
      if (!folded.empty()) {
        const bool found = row->info != nullptr ? row->info->foldedTitle().find(folded) != std::string::npos
                                                : kernel::foldText(row->text).find(folded) != std::string::npos;
        if (!found) continue;
        if (matched.insert(row->id).second) {
          if (matched.size() > 1) out.matches += ',';
          kernel::appendJsonText(Json(row->id), out.matches);
          out.matches += ":[";
          bool first = true;
          for (const kernel::TextMatch& match : kernel::findFoldedMatches(row->text, search)) {
            out.matches += first ? "[" : ",[";
            out.matches += std::to_string(match.utf16Begin);
            out.matches += ',';
            out.matches += std::to_string(match.utf16End);
            out.matches += ']';
            first = false;
          }
          out.matches += ']';
        }
      }
      kept.rows.push_back(row);
    }
    // A group the filter emptied goes; the board keeps its four columns.
    if (out.active && !board && kept.rows.empty() && !group.rows.empty()) continue;
    out.view.rows += kept.rows.size();
    out.view.groups.push_back(std::move(kept));
  }

  Json clauses = Json::array();
  std::size_t known = 0;
  for (std::size_t i = 0; i < parsed.clauses.size(); ++i) {
    const todos::FilterClause& clause = parsed.clauses[i];
    Json entry = {{"raw", clause.raw}, {"known", clause.known}};
    if (clause.known) {
      ++known;
      const todos::ClauseChip chip = todos::clauseChip(state, clause, today);
      entry["key"] = clause.key;
      entry["negated"] = clause.negated;
      entry["values"] = clause.values;
      entry["text"] = todos::writeClause(clause);
      entry["label"] = chip.label;
      entry["op"] = chip.op;
      entry["shown"] = chip.values;
      entry["tooltip"] = chip.tooltip;
      if (quickClause[i]) entry["quick"] = true;
    }
    clauses.push_back(std::move(entry));
  }
  Json quick = Json::array();
  for (std::size_t q = 0; q < std::size(todos::kQuickFilters); ++q) {
    const todos::QuickFilter& filter = todos::kQuickFilters[q];
    quick.push_back({{"key", filter.key}, {"label", filter.label}, {"clause", filter.clause},
                     {"count", quickCounts[q]}, {"pressed", pressed[q]}});
  }
  out.matches += '}';
  out.filter = {{"text", todos::writeFilter(parsed.clauses)}, {"tooLong", parsed.tooLong}, {"known", known},
                {"clauses", std::move(clauses)}, {"quick", std::move(quick)}};
  return out;
}

ListAnswer writeList(Engine& engine, const Json& params);

// Tokens name answers across every engine of the process, so a token never
// names two answers, even across a lock and a reopen.
std::atomic<std::uint64_t> answerCount{0};

// The last list answer given, against which the next may be written.
struct HeldList {
  std::uint64_t token = 0;
  std::string key;  // the answer's memo key: parameters and stored group modes
  kernel::StatePtr state;  // keeps alive what the answer's rows point into
  std::shared_ptr<const ListAnswer> answer;
  std::shared_ptr<const ListAnswer> full;  // what a window's rows point into
};

constexpr const char* kHeldList = "todos.list";

// The token of the answer the caller holds, when it names one.
std::optional<std::uint64_t> sinceToken(const Json& params) {
  const auto since = params.find("since");
  if (since == params.end() || since->is_null()) return std::nullopt;
  if (!since->is_number_unsigned()) ops::invalid("Parameter since must be the token of an earlier answer", "since");
  return since->get<std::uint64_t>();
}

// The rows asked for in full (`window`: {"rows": N}), when a window is asked.
std::optional<std::size_t> windowRows(const Json& params) {
  const auto window = params.find("window");
  if (window == params.end() || window->is_null()) return std::nullopt;
  const char* const wrong = "Parameter window must be {\"rows\": N} with N a count of rows";
  if (!window->is_object()) ops::invalid(wrong, "window");
  const auto rows = window->find("rows");
  if (rows == window->end() || !rows->is_number_unsigned()) ops::invalid(wrong, "window");
  const std::uint64_t count = rows->get<std::uint64_t>();
  return count > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                         : static_cast<std::size_t>(count);
}

// The answer of todos.list as JSON text. It depends on the state, the
// parameters and the stored group modes, and is written once per state for
// them. It ends with its token, `answer`. Asked with `since`, the token of the
// last answer given, for the same list, it carries `since` and writes what
// the caller already holds by reference (list_answer.h); else it is whole.
std::shared_ptr<const std::string> listText(Engine& engine, const Json& params) {
  VaultSession& session = engine.session();
  const std::optional<std::uint64_t> since = sinceToken(params);
  const std::optional<std::size_t> window = windowRows(params);
  Json listParams = params;
  listParams.erase("since");
  listParams.erase("window");
  const auto modes = session.prefs().find("todos.group");
  const std::string key = "engine:todos.list|" + kernel::toJsonText(listParams) + "|" +
                          (modes == session.prefs().end() ? std::string() : kernel::toJsonText(*modes));
  const kernel::StatePtr& state = session.state();
  const std::shared_ptr<const ListAnswer> full = state->memo<std::shared_ptr<const ListAnswer>>(
      key, [&] { return std::make_shared<const ListAnswer>(writeList(engine, listParams)); });
  // A window is written from the full answer and held like one, so that the
  // full answer asked next `since` it carries only the rows it left out.
  const std::shared_ptr<const ListAnswer> answer =
      window ? std::make_shared<const ListAnswer>(windowOf(*full, *window)) : full;

  const std::uint64_t token = ++answerCount;
  std::shared_ptr<void>& slot = session.kept(kHeldList);
  const auto* held = static_cast<const HeldList*>(slot.get());
  auto text = std::make_shared<std::string>();
  if (since && held != nullptr && held->token == *since && held->key == key) {
    *text = writeListDelta(*held->answer, *answer);
    *text += ",\"since\":" + std::to_string(*since);
  } else {
    const std::string& whole = answer->text();
    text->reserve(whole.size() + 32);
    *text = whole;
  }
  *text += ",\"answer\":" + std::to_string(token) + "}";
  slot = std::make_shared<HeldList>(HeldList{token, key, state, answer, full});
  return text;
}

ListAnswer writeList(Engine& engine, const Json& params) {
  const std::string today = requireDay(params, "today");
  const std::string view = requireString(params, "view");
  const std::string key = optionalString(params, "key").value_or("");
  const std::optional<std::string> todo = optionalString(params, "todo");
  const std::optional<std::string> sortText = optionalString(params, "s");
  const std::optional<std::string> groupText = optionalString(params, "g");
  const bool askedBoard = boardLayout(params);

  VaultSession& session = engine.session();
  const kernel::State& state = *session.state();
  const todos::ResolvedList resolved =
      todos::resolveList(state, view, key, todo ? std::optional<std::string_view>(*todo) : std::nullopt);
  const todos::ListRef& list = resolved.list;
  const todos::ListHeader header = todos::describeList(state, list);

  todos::ListQuery query;
  query.list = list;
  query.today = today;
  // Done and a focused todo are always shown as a list.
  query.board = askedBoard && list.kind != todos::ListKind::kDone && resolved.focus.empty();
  query.mode = query.board ? todos::GroupMode::kStatus
                           : todos::chooseGroupMode(list.kind, groupText, storedGroupMode(session.prefs(), header.key));
  query.sort = query.board ? todos::ListSort{} : todos::parseListSort(sortText);
  const todos::ListView& unfiltered = todos::listView(state, query);
  const std::string filterText = optionalString(params, "f").value_or("");
  const std::string search = optionalString(params, "q").value_or("");
  FilteredList filtered = filterList(state, list, unfiltered, filterText, search, today, query.board);
  const todos::ListView& shown = filtered.active ? filtered.view : unfiltered;

  Json out = Json::object();  // the fields before the groups
  out["view"] = headerJson(header, list);
  if (!resolved.notice.empty()) out["notice"] = resolved.notice;
  if (!resolved.focus.empty()) out["focus"] = resolved.focus;
  out["layout"] = query.board ? "board" : "list";
  out["group"] = std::string(todos::groupModeName(query.mode));
  out["groupLabel"] = std::string(todos::groupModeLabel(query.mode));
  out["sort"] = todos::sortParam(query.sort);
  Json after = Json::object();  // the fields after them, up to the search matches
  after["count"] = shown.rows;
  after["total"] = filtered.active ? filtered.total : shown.rows;
  after["filter"] = std::move(filtered.filter);
  Json last = Json::object();  // and after those
  last["add"] = {{"defaults", todos::addDefaults(list, today)},
                 {"placeholder", todos::addPlaceholder(list.kind, header.label)}};
  const todos::EmptyState empty = todos::emptyState(list.kind, header.label);
  Json emptyJson = {{"text", empty.text}};
  if (!empty.action.empty()) emptyJson["action"] = empty.action;
  if (!empty.route.empty()) emptyJson["route"] = empty.route;
  last["empty"] = std::move(emptyJson);

  ListAnswer answer;
  answer.head = kernel::toJsonText(out);
  answer.head.pop_back();
  answer.head += ",\"groups\":[";
  answer.groups.reserve(shown.groups.size());
  for (const todos::ListGroup& group : shown.groups) addGroup(answer, group);
  std::string& tail = answer.tail;
  tail = "],";
  const std::string afterText = kernel::toJsonText(after);
  tail += std::string_view(afterText).substr(1, afterText.size() - 2);
  if (!search.empty()) {
    tail += ",\"matches\":";
    tail += filtered.matches;
  }
  tail += ',';
  const std::string lastText = kernel::toJsonText(last);
  tail += std::string_view(lastText).substr(1, lastText.size() - 2);
  return answer;
}

Json countsJson(Engine& engine, const Json& params) {
  const std::string today = requireDay(params, "today");
  const kernel::State& state = *engine.session().state();
  const todos::ListCounts& counts = todos::listCounts(state, today);
  Json views = Json::array();
  for (todos::ListKind kind : todos::kNavigationLists) {
    const todos::ListRef list{kind, {}};
    views.push_back(countedJson(todos::describeList(state, list), counts.of(list)));
  }
  const todos::ListContexts& contexts = todos::listContexts(state);
  Json projects = Json::array();
  for (const todos::ListContext& project : contexts.projects) {
    projects.push_back(contextJson(project, todos::ListKind::kProject, counts));
  }
  Json places = Json::array();
  for (const todos::ListContext& place : contexts.places) {
    places.push_back(contextJson(place, todos::ListKind::kPlace, counts));
  }
  return {{"views", std::move(views)}, {"projects", std::move(projects)}, {"places", std::move(places)}};
}

// The counts as JSON text, cached per state and day: the page asks for them
// after every change and on every minute.
std::shared_ptr<const std::string> countsText(Engine& engine, const Json& params) {
  const std::string today = requireDay(params, "today");
  return engine.session().state()->memo<std::shared_ptr<const std::string>>("engine:todos.counts|" + today, [&] {
    return std::make_shared<const std::string>(kernel::toJsonText(countsJson(engine, params)));
  });
}

// The fields the filter bar offers, with the options of their value menus.
Json filterFieldsJson(Engine& engine, const Json& params) {
  const std::string today = requireDay(params, "today");
  const kernel::State& state = *engine.session().state();
  Json out = Json::array();
  for (std::string_view key : todos::kOfferedFields) {
    const todos::FilterField& field = *todos::filterField(key);
    Json options = Json::array();
    if (key == "status") {
      for (std::string_view status : {"todo", "doing", "waiting", "done"}) {
        options.push_back({{"value", status}, {"label", todos::statusLabel(status)}});
      }
    } else if (field.kind == todos::FieldKind::kRef) {
      const todos::ListContexts& contexts = todos::listContexts(state);
      for (const todos::ListContext& context : key == "project" ? contexts.projects : contexts.places) {
        const std::size_t colon = context.id.find(':');
        options.push_back({{"value", colon == std::string::npos ? context.id : context.id.substr(colon + 1)},
                           {"label", context.label}});
      }
    } else if (field.kind == todos::FieldKind::kDate) {
      for (std::string_view name : {"today", "tomorrow", "this-week", "next-week", "last-week", "this-month",
                                    "last-30-days", "this-year", "overdue"}) {
        std::string label(name);
        std::replace(label.begin(), label.end(), '-', ' ');
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
        Json option = {{"value", name}, {"label", label}};
        const std::optional<todos::DayRange> range = todos::namedRange(name, today);
        if (range && range->from && range->to && *range->from != *range->to) {
          option["hint"] = todos::dayRangeLabel(*range->from, *range->to, today);
        }
        options.push_back(std::move(option));
      }
    }
    out.push_back({{"key", field.key}, {"label", field.label}, {"kind", todos::fieldKindName(field.kind)},
                   {"options", std::move(options)}});
  }
  return out;
}

// {clauses: [{known, negated, key, values} or {raw}]} written as `f`.
Json filterWriteJson(Engine&, const Json& params) {
  const auto list = params.find("clauses");
  if (list == params.end() || !list->is_array()) ops::invalid("Parameter clauses must be an array", "clauses");
  std::vector<todos::FilterClause> clauses;
  for (const Json& entry : *list) {
    if (!entry.is_object()) ops::invalid("Each clause must be an object", "clauses");
    todos::FilterClause clause;
    clause.raw = entry.value("raw", std::string());
    clause.known = entry.value("known", false);
    if (clause.known) {
      clause.negated = entry.value("negated", false);
      clause.key = entry.value("key", std::string());
      const auto values = entry.find("values");
      if (values == entry.end() || !values->is_array()) ops::invalid("Each clause needs its values", "clauses");
      for (const Json& value : *values) {
        if (!value.is_string()) ops::invalid("Each clause needs its values", "clauses");
        const std::string text = value.get<std::string>();
        if (std::find(clause.values.begin(), clause.values.end(), text) == clause.values.end()) {
          clause.values.push_back(text);
        }
      }
      if (clause.values.empty()) continue;  // a clause without values is removed
    }
    clauses.push_back(std::move(clause));
  }
  return todos::writeFilter(clauses);
}

}  // namespace

void registerViewsMethods(MethodTable& table) {
  table.addText("todos.list", listText);
  table.addText("todos.counts", countsText);
  table.add("todos.filterFields", filterFieldsJson);
  table.add("todos.filterWrite", filterWriteJson);
}

}  // namespace nuvra::engine
