/*
 * Fills identifier arguments that an operation needs but the caller did not supply. Each value
 * comes from a caller-given fresh-id source, with a record prefix for some names. `idPrefixFor`
 * maps an operation name to its prefix by searching a small table in order. `withIds` walks the
 * requested names and never replaces an argument that is already present.
 */
#include "core/ops/with_ids.h"

namespace nuvra::ops {

std::string idPrefixFor(std::string_view op) {
  static const std::pair<std::string_view, std::string_view> kPrefixes[] = {
      {"folder.create", "folder:"},  {"todo.add", "todo:"},       {"event.create", "event:"},
      {"note.meeting", "note:"},     {"proposal.create", "proposal:"},
      {"invoice.draft", "invoice:"}, {"bill.create", "bill:"},     {"stay.create", "stay:"},
      {"time.start", "timeentry:"},  {"time.add", "timeentry:"},
  };
  for (const auto& [name, prefix] : kPrefixes) {
    if (name == op) return std::string(prefix);
  }
  return "";
}

Json withIds(std::string_view op, const std::vector<std::string>& idNames, const Json& args,
             const std::function<std::string()>& freshId) {
  // A non-object `args` becomes an empty object, so every requested id is generated.
  Json out = args.is_object() ? args : Json::object();
  const auto stringArg = [&out](const char* name) {
    const auto it = out.find(name);
    return it != out.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const std::string& name : idNames) {
    if (out.contains(name)) continue;
    if (name == "id") {
      if (op == "page.create") {
        // The prefix comes from the `type` argument: {"type":"person"} gives "person:<fresh>", and
        // a missing type gives ":<fresh>".
        out[name] = stringArg("type") + ":" + freshId();
      } else {
        // An operation not in the table gets a bare fresh id with no prefix.
        out[name] = idPrefixFor(op) + freshId();
      }
    } else if (name == "boundFolderId") {
      const std::string type = stringArg("type");
      // Other types get no `boundFolderId` at all, and `freshId` is not called for it.
      if (type == "place" || type == "project") out[name] = "folder:" + freshId();
    } else if (name == "nextId") {
      out[name] = "todo:" + freshId();
    } else if (name == "newId") {
      out[name] = "invoice:" + freshId();
    } else {
      out[name] = freshId();
    }
  }
  return out;
}

}  // namespace nuvra::ops
