// The kernel state: an immutable picture of all records, body texts, their
// hashes and a revision. Applying a change set yields a new state sharing
// every untouched part with the old one.
#ifndef NUVRA_KERNEL_STATE_H_
#define NUVRA_KERNEL_STATE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/kernel/change.h"
#include "core/kernel/persistent_map.h"
#include "core/kernel/record.h"

namespace nuvra::kernel {

// The longest body text, in UTF-16 code units as the page counts them: the
// limit of every body an operation writes and every document the checks pass.
inline constexpr std::size_t kMaxBodyUnits = 500000;

// A body text and its blobHash. The hash is computed when first asked for:
// nothing an open or a save does needs it, and hashing every body of a large
// vault at open is a noticeable share of the open.
struct BodyEntry {
  std::string text;
  // Empty until known; `etag()` fills it.
  mutable std::string etagMemo;
  const std::string& etag() const;
};
using BodyPtr = std::shared_ptr<const BodyEntry>;

using RecordMap = PersistentMap<RecordPtr>;
using BodyMap = PersistentMap<BodyPtr>;

// Per record map: the epoch it descends from and how many record changes of
// each type happened since that epoch began.
struct Versions {
  std::uint64_t epoch = 0;
  std::shared_ptr<const std::map<std::string, std::int64_t, std::less<>>> counts;
};

class State;
using StatePtr = std::shared_ptr<const State>;

// One record's net change between a state and the one derived from it:
// `before` null for a new record, `after` null for a removed one.
struct RecordDelta {
  std::string id;
  RecordPtr before;
  RecordPtr after;
};

class State {
 public:
  // Use makeState / applyChanges; the constructor is public for make_shared.
  State(std::shared_ptr<const RecordMap> recs, std::shared_ptr<const BodyMap> bodies,
        std::int64_t rev, Versions versions);

  const RecordMap& recs() const { return *recs_; }
  const BodyMap& bodies() const { return *bodies_; }
  std::int64_t rev() const { return rev_; }
  const Versions& versions() const { return versions_; }

  // The shared maps themselves: a derived state holds the same objects when
  // no change touched them.
  const std::shared_ptr<const RecordMap>& sharedRecs() const { return recs_; }
  const std::shared_ptr<const BodyMap>& sharedBodies() const { return bodies_; }

  // The record under exactly this identifier, or null (also for "").
  RecordPtr record(std::string_view id) const;
  // The body text / its etag, or null when the record has no body.
  const std::string* body(std::string_view id) const;
  const std::string* etag(std::string_view id) const;

  // The value cached under `key` for this state, computing it on first use.
  // Not thread-safe; the core is single-threaded.
  template <typename T, typename F>
  const T& memo(const std::string& key, F&& compute) const {
    auto it = memo_->find(key);
    if (it == memo_->end()) {
      auto value = std::make_shared<const T>(compute());
      it = memo_->emplace(key, std::shared_ptr<const void>(value)).first;
    }
    return *static_cast<const T*>(it->second.get());
  }

  // The value the state this one was derived from (by applyChanges) cached
  // under `key`, or null: a base from which a memo can be brought up to date
  // with `recordDeltas()` instead of computed over every record. Values that
  // state computes after the derivation count too.
  template <typename T>
  const T* parentMemo(const std::string& key) const {
    if (!parentMemo_) return nullptr;
    auto it = parentMemo_->find(key);
    return it == parentMemo_->end() ? nullptr : static_cast<const T*>(it->second.get());
  }

  // The net record changes since the state this one was derived from, in the
  // order the records were first touched; empty for a fresh state.
  const std::vector<RecordDelta>& recordDeltas() const { return deltas_; }

 private:
  using MemoMap = std::unordered_map<std::string, std::shared_ptr<const void>>;
  friend StatePtr applyChanges(const StatePtr& state, const ChangeSet& changes,
                               std::optional<std::int64_t> rev);
  friend StatePtr rederive(const StatePtr& state, const StatePtr& ancestor, const ChangeSet& changes,
                           std::int64_t rev);

  std::shared_ptr<const RecordMap> recs_;
  std::shared_ptr<const BodyMap> bodies_;
  std::int64_t rev_;
  Versions versions_;
  // Shared with states derived from this one, which read it as their
  // parent's memo; only this state writes to it.
  std::shared_ptr<MemoMap> memo_;
  // The memo of the state this one was derived from. Only the map is kept,
  // not that state, so a line of derived states never holds more than one
  // generation of cached values.
  std::shared_ptr<const MemoMap> parentMemo_;
  std::vector<RecordDelta> deltas_;
};

// A new state with a fresh epoch. Records are taken in order (a later record
// with the same id replaces the earlier one in place); records without a
// string id are skipped. Etags come from `etags` when given, else blobHash
// (computed when first asked for).
StatePtr makeState(const std::vector<RecordPtr>& records = {},
                   const std::vector<std::pair<std::string, std::string>>& bodies = {},
                   std::int64_t rev = 0,
                   const std::map<std::string, std::string>* etags = nullptr);

// Convenience: records from a JSON array.
StatePtr makeStateFromJson(const Json& records, const Json& bodies = Json::object(),
                           std::int64_t rev = 0);

// Applies `changes` in order. An empty set without `rev` returns `state`
// itself; otherwise the new state's rev is `rev`, or the old rev plus one.
// Only the maps a change touches are copied.
StatePtr applyChanges(const StatePtr& state, const ChangeSet& changes,
                      std::optional<std::int64_t> rev = std::nullopt);

// `state` once more (sharing its maps) with revision `rev`, declared as
// derived from `ancestor` by the net change set `changes`, which applied one
// by one to `ancestor` gave `state`. An operation reaches its outcome through
// one intermediate state per change; this lets the outcome patch its memos
// from the state the operation started on.
StatePtr rederive(const StatePtr& state, const StatePtr& ancestor, const ChangeSet& changes,
                  std::int64_t rev);

// The epoch, a colon and the change count of each type, joined by dots.
std::string versionKey(const State& state, const std::vector<std::string>& types);

// The record under `id`, or null.
RecordPtr getRecord(const State& state, std::string_view id);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_STATE_H_
