#include "core/todos/list_route.h"

#include "core/kernel/ids.h"
#include "core/todos/hierarchy.h"
#include "core/todos/list_contexts.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

std::string missingContextNotice(std::string_view type, std::string_view slug) {
  return "There's no " + std::string(type) + " ‘" + std::string(slug) + "’. Showing all todos.";
}

kernel::RecordPtr lookUpTodo(const kernel::State& state, std::string_view id) {
  if (id.find(':') != std::string_view::npos) return findTodo(state, id);
  if (kernel::RecordPtr todo = findTodo(state, "todo:" + std::string(id))) return todo;
  return findTodo(state, "item:" + std::string(id));
}

ResolvedList contextList(const kernel::State& state, ListKind kind, std::string_view key) {
  const std::string_view type = kind == ListKind::kProject ? "project" : "place";
  std::optional<ListContext> context;
  // A key already typed as this context kind is looked up by id, and any other non-empty key is
  // treated as a slug; an empty key finds nothing.
  if (idIsType(key, type)) {
    context = listContext(state, key);
  } else if (!key.empty()) {
    context = contextBySlug(state, type, key);
  }
  // The notice quotes the key exactly as given, so a wrongly typed identifier appears with its
  // prefix.
  if (!context) return {ListRef{}, missingContextNotice(type, key), {}};
  return {ListRef{kind, context->id}, {}, {}};
}

}  // namespace

ResolvedList resolveList(const kernel::State& state, std::string_view view, std::string_view key,
                         std::optional<std::string_view> todo) {
  if (todo) {
    const kernel::RecordPtr record = lookUpTodo(state, *todo);
    // An archived todo is in no list, so it cannot be focused either.
    if (!record || isArchived(*record)) return {ListRef{}, std::string(kMissingTodoNotice), {}};
    // Only a done effective status sends the focus to Done; every other status opens All.
    const bool done = effectiveStatus(record->value("task", Json::object())) == "done";
    // focus is the record's full id, so a route that named a bare suffix still returns the
    // prefixed identifier.
    return {ListRef{done ? ListKind::kDone : ListKind::kAll, {}}, {}, record->value("id", "")};
  }
  if (view == "project") return contextList(state, ListKind::kProject, key);
  if (view == "place") return contextList(state, ListKind::kPlace, key);
  if (const std::optional<ListRef> list = listFromKey(view)) {
    // Anytime is redirected to Inbox rather than shown as its own list.
    if (list->kind == ListKind::kAnytime) return {ListRef{ListKind::kInbox, {}}, {}, {}};
    if (list->kind == ListKind::kProject || list->kind == ListKind::kPlace) {
      return contextList(state, list->kind, list->record);
    }
    return {*list, {}, {}};
  }
  // An unknown view returns a default ResolvedList with no notice and no focus.
  return {};
}

ListHeader describeList(const kernel::State& state, const ListRef& list) {
  ListHeader header;
  header.key = listKey(list);
  header.kind = std::string(kindName(list.kind));
  if (list.kind == ListKind::kProject || list.kind == ListKind::kPlace) {
    const std::optional<ListContext> context = listContext(state, list.record);
    // When the context record is not found, the id's suffix stands in for both slug and label, and
    // the colour stays empty.
    const std::string slug = context ? context->slug : kernel::idSuffix(list.record);
    header.label = context ? context->label : slug;
    header.color = context ? context->color : std::string();
    header.route = listRoute(list.kind, slug);
  } else {
    header.label = std::string(fixedLabel(list.kind));
    header.icon = std::string(fixedIcon(list.kind));
    header.route = listRoute(list.kind);
  }
  return header;
}

}  // namespace nuvra::todos
