/*
 * Holds the immutable State snapshots of records and bodies, whose maps are shared between states
 * by pointer. makeState builds a first state from lists. applyChanges makes the next state,
 * copying only the maps that a change touches and bumping the revision and per-type change counts.
 * rederive reuses a state's maps under a different ancestor's memo, and versionKey turns the epoch
 * and counts into a cache key.
 */
#include "core/kernel/state.h"

#include "core/kernel/json_member.h"
#include "core/kernel/sha1.h"

namespace nuvra::kernel {
namespace {

// Each fresh state gets a new epoch, so version keys of unrelated states cannot match even when
// their counts are equal.
std::uint64_t nextEpoch() {
  static std::uint64_t counter = 0;
  return ++counter;
}

Versions freshVersions() {
  return Versions{nextEpoch(),
                  std::make_shared<const std::map<std::string, std::int64_t, std::less<>>>()};
}

std::string typeOf(const std::shared_ptr<const Json>& record) {
  return record ? stringField(*record, "type") : std::string();
}

// One delta per record: its value before the first change and after the last.
std::vector<RecordDelta> netRecordChanges(const ChangeSet& changes) {
  // If record X changes twice, its delta keeps the before of the first change and the after of the
  // second. Body changes are skipped. The keys of at are views into the ids of changes.
  std::vector<RecordDelta> out;
  std::unordered_map<std::string_view, std::size_t> at;
  for (const Change& change : changes) {
    if (change.kind != ChangeKind::kRec) continue;
    const auto [it, fresh] = at.emplace(change.id, out.size());
    if (fresh) {
      out.push_back({change.id, change.before, change.after});
    } else {
      out[it->second].after = change.after;
    }
  }
  return out;
}

}  // namespace

State::State(std::shared_ptr<const RecordMap> recs, std::shared_ptr<const BodyMap> bodies,
             std::int64_t rev, Versions versions)
    : recs_(std::move(recs)), bodies_(std::move(bodies)), rev_(rev),
      versions_(std::move(versions)), memo_(std::make_shared<MemoMap>()) {}

RecordPtr State::record(std::string_view id) const {
  // An empty id returns null without a lookup.
  if (id.empty()) return nullptr;
  const RecordPtr* found = recs_->find(id);
  return found == nullptr ? nullptr : *found;
}

const std::string* State::body(std::string_view id) const {
  const BodyPtr* found = bodies_->find(id);
  return found == nullptr ? nullptr : &(*found)->text;
}

// The hash is computed on first use and cached. An empty memo means it has not been computed yet.
const std::string& BodyEntry::etag() const {
  if (etagMemo.empty()) etagMemo = blobHash(text);
  return etagMemo;
}

const std::string* State::etag(std::string_view id) const {
  const BodyPtr* found = bodies_->find(id);
  return found == nullptr ? nullptr : &(*found)->etag();
}

StatePtr makeState(const std::vector<RecordPtr>& records,
                   const std::vector<std::pair<std::string, std::string>>& bodies,
                   std::int64_t rev, const std::map<std::string, std::string>* etags) {
  auto recs = std::make_shared<RecordMap>();
  for (const RecordPtr& record : records) {
    // Records that are not objects, or whose id is missing, not a string or empty, are dropped
    // without notice.
    if (!record || !record->is_object()) continue;
    // The identifier is read in place: the map keeps copies of its own.
    const Json* id = memberOf(*record, "id");
    if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
    recs->set(id->get_ref<const std::string&>(), record);
  }
  auto bodyMap = std::make_shared<BodyMap>();
  for (const auto& [id, text] : bodies) {
    std::string etag;
    // Supplied etags are used as they are; bodies without one get theirs lazily.
    if (etags != nullptr) {
      const auto it = etags->find(id);
      if (it != etags->end()) etag = it->second;
    }
    bodyMap->set(id, std::make_shared<const BodyEntry>(BodyEntry{text, std::move(etag)}));
  }
  return std::make_shared<const State>(std::move(recs), std::move(bodyMap), rev,
                                       freshVersions());
}

// Records that are not an array, or bodies that are not an object, count as empty. Body values
// that are not strings are skipped.
StatePtr makeStateFromJson(const Json& records, const Json& bodies, std::int64_t rev) {
  std::vector<RecordPtr> list;
  if (records.is_array()) {
    list.reserve(records.size());
    for (const Json& record : records) list.push_back(std::make_shared<const Json>(record));
  }
  std::vector<std::pair<std::string, std::string>> texts;
  if (bodies.is_object()) {
    for (const auto& [id, text] : bodies.items()) {
      if (text.is_string()) texts.emplace_back(id, text.get<std::string>());
    }
  }
  return makeState(list, texts, rev);
}

StatePtr applyChanges(const StatePtr& state, const ChangeSet& changes,
                      std::optional<std::int64_t> rev) {
  // With no changes and no explicit rev, the same pointer comes back, so its memo and versions
  // stay in place.
  if (changes.empty() && !rev) return state;
  std::shared_ptr<RecordMap> recs;
  std::shared_ptr<BodyMap> bodies;
  std::shared_ptr<std::map<std::string, std::int64_t, std::less<>>> counts;
  for (const Change& change : changes) {
    if (change.kind == ChangeKind::kRec) {
      // Each map is copied only on the first change of its kind. The counts travel with the record
      // map.
      if (!recs) {
        recs = std::make_shared<RecordMap>(state->recs());
        counts = std::make_shared<std::map<std::string, std::int64_t, std::less<>>>(
            *state->versions().counts);
      }
      if (change.after) {
        recs->set(change.id, change.after);
      } else {
        recs->erase(change.id);
      }
      ++(*counts)[change.after ? typeOf(change.after) : typeOf(change.before)];
    } else {
      if (!bodies) bodies = std::make_shared<BodyMap>(state->bodies());
      // A null or non-string after removes the body. A new text gets an empty etag, so it is
      // hashed afresh.
      if (change.after && change.after->is_string()) {
        const auto& text = change.after->get_ref<const std::string&>();
        bodies->set(change.id, std::make_shared<const BodyEntry>(BodyEntry{text, std::string()}));
      } else {
        bodies->erase(change.id);
      }
    }
  }
  // The epoch carries over, so versionKey changes only in the counts of the types touched.
  Versions versions = state->versions();
  std::shared_ptr<const RecordMap> newRecs;
  if (recs) {
    versions.counts = counts;
    newRecs = recs;
  } else {
    newRecs = state->sharedRecs();
  }
  std::shared_ptr<const BodyMap> newBodies =
      bodies ? std::shared_ptr<const BodyMap>(bodies) : state->sharedBodies();
  auto next = std::make_shared<State>(std::move(newRecs), std::move(newBodies),
                                      rev ? *rev : state->rev() + 1, std::move(versions));
  // The new state holds on to its parent's memo map, along with the net record deltas of this
  // change set.
  next->parentMemo_ = state->memo_;
  next->deltas_ = netRecordChanges(changes);
  return next;
}

StatePtr rederive(const StatePtr& state, const StatePtr& ancestor, const ChangeSet& changes,
                  std::int64_t rev) {
  // Shares the maps and versions of state, but takes its parent memo from ancestor and uses the
  // given rev.
  auto next = std::make_shared<State>(state->sharedRecs(), state->sharedBodies(), rev, state->versions());
  next->parentMemo_ = ancestor->memo_;
  next->deltas_ = netRecordChanges(changes);
  return next;
}

std::string versionKey(const State& state, const std::vector<std::string>& types) {
  std::string key = std::to_string(state.versions().epoch) + ":";
  const auto& counts = *state.versions().counts;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i > 0) key += '.';
    const auto it = counts.find(types[i]);
    key += std::to_string(it == counts.end() ? 0 : it->second);
  }
  return key;
}

RecordPtr getRecord(const State& state, std::string_view id) { return state.record(id); }

}  // namespace nuvra::kernel
