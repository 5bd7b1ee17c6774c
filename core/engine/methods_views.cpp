// Methods that read the todo lists of the open vault: one list with its
// groups, rows, add defaults and empty text, and the counts of every list.
#include <optional>
#include <string>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/list_contexts.h"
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

// The text of a todo's view; rows outside the todo index are written afresh.
void appendRowText(std::string& out, const todos::TodoFacts& row) {
  if (row.info != nullptr) {
    out += row.info->viewText();
  } else {
    out += kernel::toJsonText(*row.view);
  }
}

// {key, label, drop, count, warning?, color?, route?, rows}, with the rows
// copied from the texts cached per todo.
void appendGroupText(std::string& out, const todos::ListGroup& group) {
  Json head = {{"key", group.key}, {"label", group.label}, {"drop", group.drop}, {"count", group.rows.size()}};
  if (group.warning) head["warning"] = true;
  if (!group.color.empty()) head["color"] = group.color;
  if (!group.route.empty()) head["route"] = group.route;
  std::string text = kernel::toJsonText(head);
  text.pop_back();  // the closing brace: the rows follow
  out += text;
  out += ",\"rows\":[";
  for (std::size_t i = 0; i < group.rows.size(); ++i) {
    if (i > 0) out += ',';
    appendRowText(out, *group.rows[i]);
  }
  out += "]}";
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

std::string writeList(Engine& engine, const Json& params);

// The answer of todos.list as JSON text. It depends on the state, the
// parameters and the stored group modes, and is cached per state for them.
std::shared_ptr<const std::string> listText(Engine& engine, const Json& params) {
  VaultSession& session = engine.session();
  const auto modes = session.prefs().find("todos.group");
  const std::string key = "engine:todos.list|" + kernel::toJsonText(params) + "|" +
                          (modes == session.prefs().end() ? std::string() : kernel::toJsonText(*modes));
  return session.state()->memo<std::shared_ptr<const std::string>>(
      key, [&] { return std::make_shared<const std::string>(writeList(engine, params)); });
}

std::string writeList(Engine& engine, const Json& params) {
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
  const todos::ListView& shown = todos::listView(state, query);

  Json out = Json::object();  // the fields before the groups
  out["view"] = headerJson(header, list);
  if (!resolved.notice.empty()) out["notice"] = resolved.notice;
  if (!resolved.focus.empty()) out["focus"] = resolved.focus;
  out["layout"] = query.board ? "board" : "list";
  out["group"] = std::string(todos::groupModeName(query.mode));
  out["groupLabel"] = std::string(todos::groupModeLabel(query.mode));
  out["sort"] = todos::sortParam(query.sort);
  Json after = Json::object();  // the fields after them
  after["count"] = shown.rows;
  after["add"] = {{"defaults", todos::addDefaults(list, today)},
                  {"placeholder", todos::addPlaceholder(list.kind, header.label)}};
  const todos::EmptyState empty = todos::emptyState(list.kind, header.label);
  Json emptyJson = {{"text", empty.text}};
  if (!empty.action.empty()) emptyJson["action"] = empty.action;
  if (!empty.route.empty()) emptyJson["route"] = empty.route;
  after["empty"] = std::move(emptyJson);

  std::string text = kernel::toJsonText(out);
  text.pop_back();
  text += ",\"groups\":[";
  for (std::size_t i = 0; i < shown.groups.size(); ++i) {
    if (i > 0) text += ',';
    appendGroupText(text, shown.groups[i]);
  }
  text += "],";
  text += std::string_view(kernel::toJsonText(after)).substr(1);
  return text;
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

}  // namespace

void registerViewsMethods(MethodTable& table) {
  table.addText("todos.list", listText);
  table.addText("todos.counts", countsText);
}

}  // namespace nuvra::engine
