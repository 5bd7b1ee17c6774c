/*
 * Each write builds a new record or body value and notes the value that id had the first time the
 * transaction touched it. It then replaces state_ with the result of applying that one change, so
 * later reads in the same operation see earlier writes. changes() compares each first-seen value
 * with the current one, so writes that cancel out inside the transaction leave no entry. initial_
 * keeps the state the transaction began from.
 */
#include "core/ops/tx_context.h"

#include <cctype>

#include "core/kernel/deep_equal.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {

using kernel::Change;
using kernel::ChangeKind;
using kernel::RecordPtr;

// Members are built in declaration order: initial_ copies the pointer before state_ moves it in,
// and who_ reads call_ after call_ has been filled.
TxContext::TxContext(const OpRegistry& registry, kernel::StatePtr state, const Env& env,
                     Call call)
    : registry_(registry), initial_(state), state_(std::move(state)), env_(env),
      call_(std::move(call)), who_(actorName(call_.actor)) {}

RecordPtr TxContext::get(std::string_view idOrAlias) const {
  return kernel::resolveRecord(*state_, idOrAlias);
}

RecordPtr TxContext::must(std::string_view id, std::string_view type) const {
  RecordPtr record = get(id);
  bool ok = record != nullptr;
  if (ok && !type.empty()) {
    std::string lower(type);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ok = kernel::isOfViewType(*record, lower);
  }
  if (!ok) {
    throw OpError(ErrorCode::kNotFound,
                  (type.empty() ? std::string("Record") : std::string(type)) + " not found");
  }
  return record;
}

const std::string* TxContext::body(std::string_view id) const { return state_->body(id); }

void TxContext::apply(Change change) {
  if (change.kind == ChangeKind::kRec) {
    // emplace inserts only on the first touch of an id, so the before value and the single place
    // in recOrder_ stay those of the first write, however often the record is written later.
    if (firstRec_.emplace(change.id, state_->record(change.id)).second) {
      recOrder_.push_back(change.id);
    }
  } else {
    const std::string* text = state_->body(change.id);
    if (firstBody_.emplace(change.id, text ? std::make_shared<const Json>(*text) : nullptr)
            .second) {
      bodyOrder_.push_back(change.id);
    }
  }
  state_ = kernel::applyChanges(state_, {std::move(change)}, state_->rev());
}

RecordPtr TxContext::create(const Json& fields) {
  if (!fields.is_object()) invalid("A record must be an object");
  const auto idField = fields.find("id");
  const std::string id =
      idField != fields.end() && idField->is_string() ? idField->get<std::string>() : "";
  if (id.empty()) invalid("A record needs an id", "id");
  // get resolves aliases, so an id equal to another record's alias is refused too.
  if (get(id)) invalid(id + " already exists");
  Json record = Json::object();
  record["aliases"] = Json::array();
  record["archived"] = nullptr;
  // Caller fields overlay the defaults, and the stamps written after them overlay the caller, so
  // created and updated always come from this transaction.
  for (const auto& [key, value] : fields.items()) record[key] = value;
  record["created"] = now();
  record["createdBy"] = who_;
  record["updated"] = now();
  record["updatedBy"] = who_;
  kernel::dropUndefined(record);
  auto created = std::make_shared<const Json>(std::move(record));
  apply(Change{ChangeKind::kRec, id, nullptr, created});
  return created;
}

RecordPtr TxContext::patch(std::string_view id, const Json& fields, PatchOptions options) {
  if (!fields.is_object()) invalid("A patch must be an object");
  const RecordPtr current = must(id);
  // The change is keyed by the stored id, so a patch given an alias lands on the canonical record.
  const std::string key = kernel::stringField(*current, "id");
  Json record = *current;
  for (const auto& [name, value] : fields.items()) {
    if (name == "id") continue;  // a record keeps its identifier
    if (kernel::isUndefined(value)) {
      record.erase(name);
    } else {
      record[name] = value;
    }
  }
  if (options.stamp) {
    record["updated"] = now();
    record["updatedBy"] = who_;
  }
  auto patched = std::make_shared<const Json>(std::move(record));
  apply(Change{ChangeKind::kRec, key, current, patched});
  return patched;
}

void TxContext::remove(std::string_view id) {
  const RecordPtr current = must(id);
  const std::string key = kernel::stringField(*current, "id");
  apply(Change{ChangeKind::kRec, key, current, nullptr});
  // The body is looked up by the canonical id after the record is removed; a record without a body
  // yields only the record change.
  if (const std::string* text = state_->body(key)) {
    apply(Change{ChangeKind::kBody, key, std::make_shared<const Json>(*text), nullptr});
  }
}

void TxContext::restore(const RecordPtr& record, const std::optional<std::string>& body) {
  if (!record || !record->is_object()) invalid("A record must be an object");
  const std::string id = kernel::stringField(*record, "id");
  if (id.empty()) invalid("A record needs an id", "id");
  Json copy = *record;
  kernel::dropUndefined(copy);
  // The record is written as given, whatever is there now, and its before value is the current
  // record or null. A nullopt body leaves any existing body in place, because setBody is called
  // only when a body is given.
  apply(Change{ChangeKind::kRec, id, state_->record(id), std::make_shared<const Json>(copy)});
  if (body) setBody(id, body);
}

void TxContext::setBody(std::string_view id, const std::optional<std::string>& text) {
  const std::string* current = state_->body(id);
  // Unchanged bodies return early, so no change is applied and no first-seen entry is recorded for
  // them.
  if (!text && current == nullptr) return;
  if (text && current != nullptr && *text == *current) return;
  apply(Change{ChangeKind::kBody, std::string(id),
               current ? std::make_shared<const Json>(*current) : nullptr,
               text ? std::make_shared<const Json>(*text) : nullptr});
}

void TxContext::log(std::string verb, std::string subject, std::string text) {
  Json line = Json::object();
  line["verb"] = std::move(verb);
  line["subject"] = std::move(subject);
  line["text"] = std::move(text);
  activity_.push_back(std::move(line));
}

RecordPtr TxContext::recordBefore(const std::string& id) const {
  const auto it = firstRec_.find(id);
  return it == firstRec_.end() ? state_->record(id) : it->second;
}

std::shared_ptr<const Json> TxContext::bodyBefore(const std::string& id) const {
  const auto it = firstBody_.find(id);
  if (it != firstBody_.end()) return it->second;
  const std::string* text = state_->body(id);
  return text ? std::make_shared<const Json>(*text) : nullptr;
}

kernel::ChangeSet TxContext::changes() const {
  kernel::ChangeSet out;
  for (const std::string& id : recOrder_) {
    const RecordPtr& before = firstRec_.at(id);
    RecordPtr after = state_->record(id);
    // A record created and then removed in the same transaction has null on both sides and is
    // dropped.
    const bool same = (!before && !after) ||
                      (before && after && kernel::deepEqual(*before, *after));
    if (!same) out.push_back(Change{ChangeKind::kRec, id, before, std::move(after)});
  }
  for (const std::string& id : bodyOrder_) {
    const auto& before = firstBody_.at(id);
    const std::string* text = state_->body(id);
    const bool same = (!before && text == nullptr) ||
                      (before && text != nullptr && before->get_ref<const std::string&>() == *text);
    if (!same) {
      out.push_back(Change{ChangeKind::kBody, id, before,
                           text ? std::make_shared<const Json>(*text) : nullptr});
    }
  }
  return out;
}

}  // namespace nuvra::ops
