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
  // A document as stored: the records and bodies are those of `state`, in
  // order; activity lines are kept as text and shared between documents.
  struct Document {
    kernel::StatePtr state;
    std::shared_ptr<std::vector<std::string>> activity;
    std::size_t activityCount = 0;
    Json meta;
    Json prefs;
  };

  struct PreparedChange {
    Prepared outcome;
    std::optional<Document> document;
    std::string plaintext;
  };

  const std::string& recordText(const kernel::RecordPtr& record) const;
  const std::string& bodyText(const std::string& id, const kernel::BodyPtr& body) const;
  std::string serialise(const Document& document) const;
  void check(const Document& document, const kernel::ChangeSet& changes);
  void requirePrepared() const;
  void requireIdle() const;

  const ops::OpRegistry& registry_;
  DocumentChecks checks_;
  Document saved_;
  kernel::StatePtr state_;
  std::uint64_t serial_ = 1;
  std::optional<PreparedChange> prepared_;
  std::map<std::string, ops::RunResult> journal_;
  // Serialised text and check result of each record, by the record object.
  struct CachedRecord {
    kernel::RecordPtr record;
    std::string text;
    std::optional<std::string> refusal;
  };
  mutable std::unordered_map<const Json*, CachedRecord> cache_;
  mutable std::size_t lastSize_ = 0;
  // The `[id, text]` entry text of each body, by the body object.
  struct CachedBody {
    kernel::BodyPtr body;
    std::string text;
  };
  mutable std::unordered_map<const kernel::BodyEntry*, CachedBody> bodyCache_;
  std::map<std::string, std::shared_ptr<void>> kept_;
};

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_VAULT_SESSION_H_
