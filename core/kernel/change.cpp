/*
 * Converts changes to and from JSON; changeFromJson checks each field in turn and rejects a
 * malformed entry through ops::invalid.
 */
#include "core/kernel/change.h"

#include "core/kernel/op_error.h"

namespace nuvra::kernel {

Json changeToJson(const Change& change) {
  Json out = Json::object();
  out["kind"] = change.kind == ChangeKind::kRec ? "rec" : "body";
  out["id"] = change.id;
  // An absent side is written as null, which changeFromJson reads back as an empty pointer.
  out["before"] = change.before ? *change.before : Json(nullptr);
  out["after"] = change.after ? *change.after : Json(nullptr);
  return out;
}

Json changesToJson(const ChangeSet& changes) {
  Json out = Json::array();
  for (const Change& change : changes) out.push_back(changeToJson(change));
  return out;
}

Change changeFromJson(const Json& value) {
  if (!value.is_object()) ops::invalid("A change must be an object");
  Change change;
  const auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string() ||
      (*kind != "rec" && *kind != "body")) {
    ops::invalid("A change needs kind rec or body", "kind");
  }
  change.kind = *kind == "rec" ? ChangeKind::kRec : ChangeKind::kBody;
  const auto id = value.find("id");
  if (id == value.end() || !id->is_string()) ops::invalid("A change needs an id", "id");
  change.id = id->get<std::string>();
  // A missing or null side stays empty, as for a creation (no before) or a removal (no after).
  for (const char* side : {"before", "after"}) {
    const auto it = value.find(side);
    if (it == value.end() || it->is_null()) continue;
    // A rec side must be an object and a body side a string; kind body with after {} fails and
    // names after as the field.
    const bool ok = change.kind == ChangeKind::kRec ? it->is_object() : it->is_string();
    if (!ok) ops::invalid(std::string("A change has a malformed ") + side, side);
    (std::string(side) == "before" ? change.before : change.after) =
        std::make_shared<const Json>(*it);
  }
  return change;
}

}  // namespace nuvra::kernel
