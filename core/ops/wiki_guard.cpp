/*
 * Enforces a two-way rule over a change set. An actor whose `who` is "agent/wiki" may only make
 * changes that touch wiki content or merely restamp a page owner. Every other actor may not touch
 * wiki content at all. `touchesWiki` decides this for each change, reading the state the changes
 * lead to. Other actors are let through for a fixed set of wiki operations, for undo or redo of an
 * agent.apply transaction, and for page owners created or removed in the same set.
 */
#include "core/ops/wiki_guard.h"

#include <unordered_set>

#include "core/kernel/deep_equal.h"
#include "core/kernel/ids.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

using kernel::Change;
using kernel::ChangeKind;
using kernel::stringField;

bool isPageOwner(const std::string& type) {
  return type == "person" || type == "org" || type == "place" || type == "project";
}

// Prefers the new record and falls back to the old one, so removals are still classified. A change
// with neither side yields empty, which matches no type tested below.
std::string typeOfChange(const Change& change) {
  if (change.after) return stringField(*change.after, "type");
  if (change.before) return stringField(*change.before, "type");
  return "";
}

// Gives null for a missing record, a non-object or an absent key, so comparisons treat an absent
// field and an absent record alike.
Json fieldOf(const std::shared_ptr<const Json>& record, const char* key) {
  if (!record || !record->is_object()) return nullptr;
  const auto it = record->find(key);
  return it == record->end() ? Json(nullptr) : *it;
}

bool touchesWiki(const Change& change, const kernel::State& after) {
  // Body changes carry no record, so the owner's kind comes from the id's group, as in "topic:t"
  // or "person:a".
  if (change.kind == ChangeKind::kBody) {
    const std::string group = kernel::idGroup(change.id);
    return group == "topic" || isPageOwner(group);
  }
  const std::string type = typeOfChange(change);
  if (type == "topic") return true;
  // Either side being in the wiki tree counts, so moving a folder into or out of it is caught.
  if (type == "folder") {
    return fieldOf(change.before, "tree") == "wiki" || fieldOf(change.after, "tree") == "wiki";
  }
  if (isPageOwner(type)) {
    // A page owner's other fields are not wiki. Only a change in `seeded`, while the resulting
    // state holds a body under the id, counts, so a rename returns false here.
    const bool seededChanged =
        !kernel::deepEqual(fieldOf(change.before, "seeded"), fieldOf(change.after, "seeded"));
    return seededChanged && after.body(change.id) != nullptr;
  }
  return false;
}

// A page-owner record change that differs only in its stamps and seed flag.
bool onlyStampsChanged(const Change& change) {
  // Creations and removals never qualify, since both sides must exist. Copies are taken because
  // erase mutates. For example, a before without `updated` and an after with "updated":"x" compare
  // equal once both lose the key.
  if (change.kind != ChangeKind::kRec || !isPageOwner(typeOfChange(change))) return false;
  if (!change.before || !change.after) return false;
  Json before = *change.before;
  Json after = *change.after;
  for (const char* key : {"updated", "updatedBy", "seeded"}) {
    before.erase(key);
    after.erase(key);
  }
  return kernel::deepEqual(before, after);
}

}  // namespace

void checkWikiGuard(const kernel::ChangeSet& changes, const kernel::State& after,
                    const std::string& op, const Actor& actor, const std::string& journalOp) {
  // The wiki agent is checked the other way round: the first change that neither touches the wiki
  // nor is a pure restamp is named in the refusal.
  if (actor.who == "agent/wiki") {
    for (const Change& change : changes) {
      if (!touchesWiki(change, after) && !onlyStampsChanged(change)) {
        throw OpError(ErrorCode::kForbidden,
                      "The wiki agent writes only the wiki, not " + change.id);
      }
    }
    return;
  }
  static const std::unordered_set<std::string> kExempt = {"wiki.schema.set", "wiki.hide",
                                                          "wiki.regenerate", "wiki.correct"};
  if (kExempt.count(op) > 0) return;
  // Taking back or redoing an agent.apply transaction may rewrite wiki text. Undo or redo of any
  // other operation falls through to the normal check.
  if ((op == "undo" || op == "redo") && journalOp == "agent.apply") return;
  // Page owners created or removed in this operation may carry their text.
  std::unordered_set<std::string> bornOrGone;
  // This is a separate first pass, so a body change listed before its owner's creation is still
  // excused; order within the set does not matter.
  for (const Change& change : changes) {
    if (change.kind == ChangeKind::kRec && isPageOwner(typeOfChange(change)) &&
        (!change.before || !change.after)) {
      bornOrGone.insert(change.id);
    }
  }
  for (const Change& change : changes) {
    if (bornOrGone.count(change.id) > 0) continue;
    if (touchesWiki(change, after)) {
      throw OpError(ErrorCode::kForbidden,
                    "Wiki text is written by the wiki agent. Write a note instead.");
    }
  }
}

}  // namespace nuvra::ops
