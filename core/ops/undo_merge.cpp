/*
 * The changes that undo or redo a recorded change set are built against the current state as a
 * three-way merge. Expected is the value the transaction left and target is the value to reach. A
 * value changes only where the current one still equals expected; anything else is counted in
 * skipped and left alone. Facet objects merge member by member, reminder lists entry by entry
 * through their key and bodies as a whole, and each rewritten record gets fresh updated and
 * updatedBy stamps.
 */
#include "core/ops/undo_merge.h"

#include <memory>
#include <set>
#include <vector>

#include "core/kernel/deep_equal.h"

namespace nuvra::ops {
namespace {

using kernel::Change;
using kernel::ChangeKind;

// A member of an object or null when absent (null members count as values).
const Json* get(const Json* object, const std::string& key) {
  if (object == nullptr || !object->is_object()) return nullptr;
  const auto it = object->find(key);
  return it == object->end() || it->is_discarded() ? nullptr : &*it;
}

// Absent equals only absent, so a null member and a missing one differ.
bool same(const Json* a, const Json* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return kernel::deepEqual(*a, *b);
}

void put(Json& object, const std::string& key, const Json* value) {
  if (value == nullptr) {
    object.erase(key);
  } else {
    object[key] = *value;
  }
}

// Keys of a come first, then the new keys of b, each listed once.
std::vector<std::string> unionKeys(const Json* a, const Json* b) {
  std::vector<std::string> keys;
  std::set<std::string> seen;
  for (const Json* object : {a, b}) {
    if (object == nullptr || !object->is_object()) continue;
    for (const auto& [key, value] : object->items()) {
      if (seen.insert(key).second) keys.push_back(key);
    }
  }
  return keys;
}

// Sets each key of `into` to its target when it still holds the expected
// value; counts the rest as skipped. Returns whether anything changed.
bool mergeFields(Json& into, const Json* expected, const Json* target,
                 const std::vector<std::string>& keys, int& skipped) {
  bool changed = false;
  for (const std::string& key : keys) {
    const Json* e = get(expected, key);
    const Json* t = get(target, key);
    if (same(e, t)) continue;
    // With expected rank c and target rank b, a current rank of d is skipped, while a current rank
    // of c becomes b.
    if (!same(get(&into, key), e)) {
      ++skipped;
      continue;
    }
    put(into, key, t);
    changed = true;
  }
  return changed;
}

const Json* entryByKey(const Json* list, const Json& key) {
  if (list == nullptr || !list->is_array()) return nullptr;
  for (const Json& entry : *list) {
    if (entry.is_object() && entry.contains("key") && entry["key"] == key) return &entry;
  }
  return nullptr;
}

// Reminder lists merged entry by entry through their `key`.
bool mergeReminders(Json& record, const Json* expected, const Json* target, int& skipped) {
  const Json* current = get(&record, "reminders");
  Json merged = current != nullptr ? *current : Json::array();
  bool changed = false;
  std::vector<Json> keys;
  // Keys are gathered from both lists in first-appearance order and deduplicated by a linear scan.
  for (const Json* list : {expected, target}) {
    if (list == nullptr) continue;
    for (const Json& entry : *list) {
      if (!entry.is_object() || !entry.contains("key")) continue;
      bool seen = false;
      for (const Json& key : keys) seen = seen || key == entry["key"];
      if (!seen) keys.push_back(entry["key"]);
    }
  }
  for (const Json& key : keys) {
    const Json* e = entryByKey(expected, key);
    const Json* t = entryByKey(target, key);
    if (same(e, t)) continue;
    Json* c = nullptr;
    // The loop does not stop at a match, so c is the last current entry with this key.
    for (Json& entry : merged) {
      if (entry.is_object() && entry.contains("key") && entry["key"] == key) c = &entry;
    }
    if (e != nullptr && t == nullptr) {  // added by the transaction: take it out again
      if (c == nullptr) continue;
      if (!kernel::deepEqual(*c, *e)) {
        ++skipped;
        continue;
      }
      Json rest = Json::array();
      for (const Json& entry : merged) {
        // Entries are compared by address, so only c is left out.
        if (&entry != c) rest.push_back(entry);
      }
      merged = std::move(rest);
      changed = true;
    } else if (e == nullptr && t != nullptr) {  // removed by it: put it back at the end
      if (c != nullptr) {
        ++skipped;
        continue;
      }
      merged.push_back(*t);
      changed = true;
    } else {  // changed by it
      if (c == nullptr) {
        ++skipped;
        continue;
      }
      changed = mergeFields(*c, e, t, unionKeys(e, t), skipped) || changed;
    }
  }
  if (!changed) return false;
  // An emptied list removes the reminders member rather than leaving an empty array.
  if (merged.empty()) {
    record.erase("reminders");
  } else {
    record["reminders"] = std::move(merged);
  }
  return true;
}

bool isArrayOrAbsent(const Json* value) { return value == nullptr || value->is_array(); }

std::shared_ptr<const Json> stamped(Json record, const std::string& now, const std::string& who) {
  record["updated"] = now;
  record["updatedBy"] = who;
  return std::make_shared<const Json>(std::move(record));
}

}  // namespace

MergeOutcome mergeChanges(const kernel::State& state, const kernel::ChangeSet& changes,
                          MergeDirection direction, const std::string& now,
                          const std::string& who) {
  MergeOutcome out;
  const bool undo = direction == MergeDirection::kUndo;
  for (const Change& change : changes) {
    // For undo, the transaction's after value is what should still be there and its before value
    // is what to return to; redo swaps them.
    const std::shared_ptr<const Json>& expected = undo ? change.after : change.before;
    const std::shared_ptr<const Json>& target = undo ? change.before : change.after;
    if (change.kind == ChangeKind::kBody) {
      const std::string* text = state.body(change.id);
      const Json current = text != nullptr ? Json(*text) : Json(nullptr);
      const Json wanted = expected ? *expected : Json(nullptr);
      // The body is taken only when it still equals expected, with null standing for no body on
      // either side.
      if (!kernel::deepEqual(current, wanted)) {
        ++out.skipped;
        continue;
      }
      if (kernel::deepEqual(current, target ? *target : Json(nullptr))) continue;
      out.changes.push_back(Change{ChangeKind::kBody, change.id,
                                  text ? std::make_shared<const Json>(current) : nullptr, target});
      continue;
    }
    const kernel::RecordPtr current = state.record(change.id);
    // With no expected record, the target is recreated only where nothing exists now. An existing
    // record is removed when the target is absent, and a record that exists where a recreation is
    // wanted counts as skipped.
    if (!expected) {
      if (target && !current) {
        out.changes.push_back(Change{ChangeKind::kRec, change.id, nullptr, stamped(*target, now, who)});
      } else if (!target && current) {
        out.changes.push_back(Change{ChangeKind::kRec, change.id, current, nullptr});
      } else if (target && current) {
        ++out.skipped;
      }
      continue;
    }
    if (!target) {
      // A removal is taken whatever the current record now holds.
      if (current) out.changes.push_back(Change{ChangeKind::kRec, change.id, current, nullptr});
      continue;
    }
    if (!current) {
      ++out.skipped;
      continue;
    }
    Json merged = *current;
    bool changed = false;
    for (const std::string& key : unionKeys(expected.get(), target.get())) {
      // The stamps are skipped here because the result is stamped anew.
      if (key == "updated" || key == "updatedBy") continue;
      const Json* e = get(expected.get(), key);
      const Json* t = get(target.get(), key);
      if (same(e, t)) continue;
      const Json* c = get(&merged, key);
      // These four members merge field by field only when expected, target and current are all
      // objects; otherwise they fall through to the whole-value comparison below.
      if ((key == "task" || key == "time" || key == "body" || key == "links") && e && t && c &&
          e->is_object() && t->is_object() && c->is_object()) {
        Json inner = *c;
        if (mergeFields(inner, e, t, unionKeys(e, t), out.skipped)) {
          merged[key] = std::move(inner);
          changed = true;
        }
        continue;
      }
      // Reminder lists are merged entry by entry when each side is a list or absent.
      if (key == "reminders" && isArrayOrAbsent(e) && isArrayOrAbsent(t) && isArrayOrAbsent(c)) {
        changed = mergeReminders(merged, e, t, out.skipped) || changed;
        continue;
      }
      if (!same(c, e)) {
        ++out.skipped;
        continue;
      }
      put(merged, key, t);
      changed = true;
    }
    if (changed) {
      out.changes.push_back(Change{ChangeKind::kRec, change.id, current, stamped(std::move(merged), now, who)});
    }
  }
  return out;
}

}  // namespace nuvra::ops
