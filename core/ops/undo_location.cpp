/*
 * The route after an undo is picked in three passes over the undone transaction's changes. A page,
 * body or folder record that the transaction removed and the undo brought back opens at its own
 * route. A record the transaction created that is now gone and is shown in the current route sends
 * the window to its parent location. Otherwise the transaction's nav is used, unless it is the
 * route of a record that no longer exists.
 */
#include "core/ops/undo_location.h"

#include "core/kernel/record.h"

namespace nuvra::ops {
namespace {

bool isRemoval(const kernel::Change& change) {
  return change.kind == kernel::ChangeKind::kRec && change.before && !change.after;
}

bool isCreation(const kernel::Change& change) {
  return change.kind == kernel::ChangeKind::kRec && !change.before && change.after;
}

// Cuts at the first '?', so "#/notes/trip?sheet=x" becomes "#/notes/trip"; a route without one is
// kept whole.
std::string withoutQuery(std::string_view route) {
  return std::string(route.substr(0, route.find('?')));
}

// A body.folder string wins over a top-level folder; with neither, the empty string sends
// parentLocation to the section rules.
std::string holdingFolder(const Json& record) {
  const auto body = record.find("body");
  if (body != record.end() && body->is_object()) {
    const auto folder = body->find("folder");
    if (folder != body->end() && folder->is_string()) return folder->get<std::string>();
  }
  const auto folder = record.find("folder");
  return folder != record.end() && folder->is_string() ? folder->get<std::string>() : std::string();
}

}  // namespace

std::string parentLocation(const Json& record, const kernel::State& now, const kernel::Registry& types) {
  const std::string folderId = holdingFolder(record);
  if (!folderId.empty()) {
    if (const kernel::RecordPtr folder = now.record(folderId)) return types.route(folder.get(), now);
  }
  const std::string type = kernel::stringField(record, "type");
  if (kernel::hasFacet(record, "task")) return "#/todos";
  if (type == "person" || type == "org") return "#/people";
  if (kernel::hasFacet(record, "body")) return "#/notes";
  if (kernel::hasFacet(record, "time")) return "#/calendar";
  if (type == "topic" || type == "project") return "#/wiki";
  return "#/inbox";
}

std::optional<std::string> undoLocation(const RunResult& undone, const kernel::State& now,
                                        const kernel::Registry& types, std::string_view route) {
  for (const kernel::Change& change : undone.changes) {
    if (!isRemoval(change)) continue;
    const Json& before = *change.before;
    if (!kernel::isPageOrBody(before) && kernel::stringField(before, "type") != "folder") continue;
    if (const kernel::RecordPtr back = now.record(change.id)) return types.route(back.get(), now);
  }
  const std::string current = withoutQuery(route);
  for (const kernel::Change& change : undone.changes) {
    if (!isCreation(change) || now.record(change.id)) continue;
    if (withoutQuery(types.route(change.after.get(), now)) == current) {
      return parentLocation(*change.after, now, types);
    }
  }
  if (!undone.nav) return std::nullopt;
  // Never send the window to a record that does not exist after the undo.
  for (const kernel::Change& change : undone.changes) {
    if (change.kind != kernel::ChangeKind::kRec || now.record(change.id)) continue;
    // A record the transaction created has only an after value and one it removed has only a
    // before value; whichever exists gives the route.
    const kernel::RecordPtr& gone = change.after ? change.after : change.before;
    if (gone && types.route(gone.get(), now) == *undone.nav) return std::nullopt;
  }
  return undone.nav;
}

}  // namespace nuvra::ops
