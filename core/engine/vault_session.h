// An open vault inside the engine: the saved document, the current kernel
// state, the journal, and at most one prepared change that waits for its
// encrypted write before it is adopted.
#ifndef NUVRA_ENGINE_VAULT_SESSION_H_
#define NUVRA_ENGINE_VAULT_SESSION_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/op_error.h"
#include "core/kernel/state.h"
#include "core/ops/op_registry.h"
#include "core/ops/run_result.h"

namespace nuvra::engine {

// The checks an outgoing document must pass. `record` returns the refusal
// message for one record ("" when it is valid) and must depend on the record
// alone, so its answer is cached per immutable record; `whole` checks the
// rules that span records over a state and throws their refusal.
struct DocumentChecks {
  std::function<std::string(const Json& record)> record;
  std::function<void(const kernel::State& state)> whole;
};


// Names one kernel state; a new serial means a different state object.
struct StateHandle {
  std::uint64_t serial = 0;
  std::int64_t rev = 0;
};

class VaultSession {
 public:
  // `document` must already have passed the document checks.
  VaultSession(Json document, const ops::OpRegistry& registry, DocumentChecks checks);

  struct Prepared {
    ops::RunResult result;
    bool changed = false;
  };

  // Runs `call` on the current state. When it changed something, the next
  // document is built and checked; its plaintext waits in preparedDocument().
  // Refusals are thrown; nothing changes until adopt().
  const Prepared& prepare(const ops::Call& call, double nowMs,
                          std::vector<std::uint8_t> randomPool);

  // One call of a batch: its result, or the refusal that left the state as
  // the call before it left it.
  struct BatchStep {
    std::optional<ops::RunResult> result;
    std::optional<ops::OpError> error;
  };
  struct PreparedBatch {
    std::vector<BatchStep> steps;
    bool changed = false;
  };

  // Runs `calls` one after another, each on the state the one before it left,
  // each its own transaction with its own journal entry and activity lines,
  // and builds and checks one next document for all of them. A refused call
  // is reported in its step and the others still run; a next document that
  // fails its checks refuses the whole batch. Nothing changes until adopt().
  const PreparedBatch& prepareBatch(const std::vector<ops::Call>& calls, double nowMs,
                                    std::vector<std::uint8_t> randomPool);
  // Prepares the next document with `prefs` replaced.
  void preparePrefs(const Json& prefs);
  // The plaintext of the prepared document, or null when nothing changed.
  const std::string* preparedDocument() const;

  StateHandle adopt();
  void discard();

  StateHandle handle() const { return {serial_, state_->rev()}; }
  const kernel::StatePtr& state() const { return state_; }
  const ops::RunResult* journal(const std::string& txId) const;
  std::string loadBody(const std::string& id) const;
  // The last `limit` activity lines whose subject is `id`, newest first.
  std::vector<Json> activity(const std::string& id, std::size_t limit = 10) const;
  // The saved document as JSON.
  Json snapshot() const;
  const Json& prefs() const { return saved_.prefs; }
  // What a method keeps between its calls on this vault (the last list
  // answer, which the next may refer to), by name; it goes with the session.
  std::shared_ptr<void>& kept(const std::string& name) { return kept_[name]; }

 private:
  // Where each record and body of a serialised document stands in its text,
  // in document order, so the next document copies every run of unchanged
  // entries in one piece and writes only what changed.
  struct Span {
    const void* value;       // the record or body object (kept alive by the document's state)
    const std::string* key;  // its identifier in that state
    std::size_t offset;
    std::size_t length;
  };
  struct Layout {
    std::string text;
    std::vector<Span> recs;
    std::vector<Span> bodies;
    std::size_t activityFrom = 0;  // the activity lines between the brackets
    std::size_t activityTo = 0;
    std::size_t activityCount = 0;
  };

  // A document as stored: the records and bodies are those of `state`, in
  // order; activity lines are kept as text and shared between documents.
  // `layout` is its serialised text, once written.
  struct Document {
    kernel::StatePtr state;
    std::shared_ptr<std::vector<std::string>> activity;
    std::size_t activityCount = 0;
    Json meta;
    Json prefs;
    std::shared_ptr<const Layout> layout;
  };

  struct PreparedChange {
    Prepared outcome;
    PreparedBatch batch;
    std::optional<Document> document;
  };

  // The next document after `results` (in order) took the saved state to
  // `state`; checked, its plaintext in `change`.
  void buildNext(PreparedChange& change, const kernel::StatePtr& state,
                 const std::vector<const ops::RunResult*>& results);

  // The text of `document`, copied from the saved document's text where
  // its entries are the same objects.
  std::shared_ptr<const Layout> serialise(const Document& document) const;
  void check(const Document& document, const std::vector<const ops::RunResult*>& results);
  void requirePrepared() const;
  void requireIdle() const;

  const ops::OpRegistry& registry_;
  DocumentChecks checks_;
  Document saved_;
  kernel::StatePtr state_;
  std::uint64_t serial_ = 1;
  std::optional<PreparedChange> prepared_;
  std::map<std::string, ops::RunResult> journal_;
  // The check result of each changed record, by the record object.
  struct CachedRecord {
    kernel::RecordPtr record;
    std::optional<std::string> refusal;
  };
  mutable std::unordered_map<const Json*, CachedRecord> cache_;
  mutable std::size_t lastSize_ = 0;
  std::map<std::string, std::shared_ptr<void>> kept_;
};

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_VAULT_SESSION_H_
