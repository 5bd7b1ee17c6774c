// The transaction context an operation body works through: it reads the
// evolving state, applies each change at once, remembers the first value of
// every touched record and body, and yields the net change set.
#ifndef NUVRA_OPS_TX_CONTEXT_H_
#define NUVRA_OPS_TX_CONTEXT_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kernel/change.h"
#include "core/kernel/state.h"
#include "core/ops/op_def.h"

namespace nuvra::ops {

class OpRegistry;

struct PatchOptions {
  bool stamp = true;  // set `updated` and `updatedBy`
};

class TxContext {
 public:
  TxContext(const OpRegistry& registry, kernel::StatePtr state, const Env& env, Call call);

  const kernel::StatePtr& state() const { return state_; }
  const kernel::StatePtr& initialState() const { return initial_; }
  const Env& env() const { return env_; }
  const Call& call() const { return call_; }
  const OpRegistry& registry() const { return registry_; }
  const std::string& who() const { return who_; }  // actor name
  const std::string& now() const { return env_.now; }
  std::string today() const { return env_.now.substr(0, 10); }

  // resolveRecord in the evolving state.
  kernel::RecordPtr get(std::string_view idOrAlias) const;
  // The record, or OpError not-found "<type or Record> not found". With a
  // type, a record that is not of that type (todo/event/note by facet) fails.
  kernel::RecordPtr must(std::string_view id, std::string_view type = {}) const;
  const std::string* body(std::string_view id) const;

  // Creates a record: aliases [] and archived null, overlaid by `fields`,
  // overlaid by the created/updated stamps; undefined keys are dropped.
  // Fails with "<id> already exists" when get(id) finds a record.
  kernel::RecordPtr create(const Json& fields);
  // Merges `fields` over the record; undefined values delete their keys.
  kernel::RecordPtr patch(std::string_view id, const Json& fields, PatchOptions options = {});
  // Removes the record and its body.
  void remove(std::string_view id);
  // Puts `record` back as it is, and `body` when given.
  void restore(const kernel::RecordPtr& record, const std::optional<std::string>& body = {});
  // Sets (or with nullopt removes) a body when it differs from the current one.
  void setBody(std::string_view id, const std::optional<std::string>& text);
  // Appends an activity line; the runner adds tx, at and actor.
  void log(std::string verb, std::string subject, std::string text);

  // Net change set: records (first-touch order, dropping deepEqual pairs),
  // then bodies (dropping identical texts).
  kernel::ChangeSet changes() const;
  const std::vector<Json>& activity() const { return activity_; }

  // Identifiers of every touched record, in first-touch order, with the
  // value first seen (null: did not exist).
  const std::vector<std::string>& touchedRecords() const { return recOrder_; }
  kernel::RecordPtr recordBefore(const std::string& id) const;
  bool bodyTouched(const std::string& id) const { return firstBody_.count(id) > 0; }
  std::shared_ptr<const Json> bodyBefore(const std::string& id) const;

 private:
  void apply(kernel::Change change);

  const OpRegistry& registry_;
  kernel::StatePtr initial_;
  kernel::StatePtr state_;
  const Env& env_;
  Call call_;
  std::string who_;
  std::vector<std::string> recOrder_;
  std::unordered_map<std::string, kernel::RecordPtr> firstRec_;
  std::vector<std::string> bodyOrder_;
  std::unordered_map<std::string, std::shared_ptr<const Json>> firstBody_;
  std::vector<Json> activity_;
};

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_TX_CONTEXT_H_
