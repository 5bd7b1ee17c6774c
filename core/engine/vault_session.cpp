#include "core/engine/vault_session.h"

#include <utility>

#include "core/kernel/json_parse.h"
#include "core/kernel/json_text.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/ops/runner.h"
#include "core/vault/document_check.h"
#include "core/vault/envelope.h"

namespace nuvra::engine {
namespace {

// Takes the records and body texts out of `document`.
kernel::StatePtr stateOf(Json& document) {
  std::vector<kernel::RecordPtr> records;
  records.reserve(document["recs"].size());
  for (Json& record : document["recs"]) records.push_back(std::make_shared<const Json>(std::move(record)));
  std::vector<std::pair<std::string, std::string>> bodies;
  bodies.reserve(document["bodies"].size());
  for (Json& entry : document["bodies"]) {
    bodies.emplace_back(std::move(entry[0].get_ref<std::string&>()), std::move(entry[1].get_ref<std::string&>()));
  }
  const Json& rev = document["meta"]["rev"];
  return kernel::makeState(records, bodies, rev.is_number_integer() ? rev.get<std::int64_t>() : 0);
}

// Ten bytes at a time from the page's random pool; once it runs dry the
// identifier rule falls back to bytes derived from the time.
std::function<std::optional<std::vector<std::uint8_t>>()> drawFrom(std::vector<std::uint8_t> pool) {
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(pool));
  auto at = std::make_shared<std::size_t>(0);
  return [shared, at]() -> std::optional<std::vector<std::uint8_t>> {
    if (*at + 10 > shared->size()) return std::nullopt;
    std::vector<std::uint8_t> bytes(shared->begin() + static_cast<std::ptrdiff_t>(*at),
                                    shared->begin() + static_cast<std::ptrdiff_t>(*at + 10));
    *at += 10;
    return bytes;
  };
}

}  // namespace

VaultSession::VaultSession(Json document, const ops::OpRegistry& registry, DocumentChecks checks)
    : registry_(registry), checks_(std::move(checks)) {
  saved_.state = stateOf(document);
  saved_.activity = std::make_shared<std::vector<std::string>>();
  for (const Json& line : document["activity"]) saved_.activity->push_back(kernel::toJsonText(line));
  saved_.activityCount = saved_.activity->size();
  saved_.meta = std::move(document["meta"]);
  saved_.prefs = document.contains("prefs") ? std::move(document["prefs"]) : Json::object();
  state_ = saved_.state;
}

void VaultSession::requireIdle() const {
  if (prepared_) throw std::logic_error("A prepared change is still waiting to be adopted or discarded");
}

void VaultSession::requirePrepared() const {
  if (!prepared_) throw std::logic_error("Nothing is prepared");
}

const VaultSession::Prepared& VaultSession::prepare(const ops::Call& call, double nowMs,
                                                    std::vector<std::uint8_t> randomPool) {
  requireIdle();
  ops::Env env;
  env.now = call.at;
  env.nowMs = nowMs;
  env.randomBytes = drawFrom(std::move(randomPool));
  env.journal = [this](const std::string& txId) { return journal(txId); };
  ops::ExecOutcome outcome = ops::execOp(registry_, state_, call, env);

  PreparedChange next;
  next.outcome.changed = !outcome.result.changes.empty();
  if (next.outcome.changed) {
    Document document = saved_;
    document.state = outcome.state;
    // Lines beyond the saved count belong to a discarded change.
    document.activity->resize(saved_.activityCount);
    for (const Json& line : outcome.result.activity) document.activity->push_back(kernel::toJsonText(line));
    document.activityCount = document.activity->size();
    document.meta["rev"] = outcome.state->rev();
    document.meta["writes"] = saved_.meta.value("writes", 0) + 1;
    check(document, outcome.result.changes);
    next.plaintext = serialise(document);
    next.document = std::move(document);
  }
  next.outcome.result = std::move(outcome.result);
  prepared_ = std::move(next);
  return prepared_->outcome;
}

void VaultSession::preparePrefs(const Json& prefs) {
  requireIdle();
  if (!prefs.is_object()) ops::invalid("Unsupported local value");
  Document document = saved_;
  document.prefs = prefs;
  PreparedChange next;
  next.plaintext = serialise(document);
  next.document = std::move(document);
  prepared_ = std::move(next);
}

const std::string* VaultSession::preparedDocument() const {
  if (!prepared_ || !prepared_->document) return nullptr;
  return &prepared_->plaintext;
}

StateHandle VaultSession::adopt() {
  requirePrepared();
  PreparedChange change = std::move(*prepared_);
  prepared_.reset();
  if (change.document) {
    saved_ = std::move(*change.document);
    if (saved_.state != state_) {
      state_ = saved_.state;
      ++serial_;
    }
  }
  if (!change.outcome.result.txId.empty()) {
    journal_[change.outcome.result.txId] = std::move(change.outcome.result);
  }
  // Forget cached texts of records no document refers to any more.
  if (cache_.size() > 2 * state_->recs().size() + 64) {
    for (auto it = cache_.begin(); it != cache_.end();) {
      it = it->second.record.use_count() == 1 ? cache_.erase(it) : std::next(it);
    }
  }
  if (bodyCache_.size() > 2 * state_->bodies().size() + 64) {
    for (auto it = bodyCache_.begin(); it != bodyCache_.end();) {
      it = it->second.body.use_count() == 1 ? bodyCache_.erase(it) : std::next(it);
    }
  }
  return handle();
}

void VaultSession::discard() {
  prepared_.reset();
}

const ops::RunResult* VaultSession::journal(const std::string& txId) const {
  auto it = journal_.find(txId);
  return it == journal_.end() ? nullptr : &it->second;
}

std::string VaultSession::loadBody(const std::string& id) const {
  const std::string* body = state_->body(id);
  return body == nullptr ? std::string() : *body;
}

std::vector<Json> VaultSession::activity(const std::string& id, std::size_t limit) const {
  std::vector<Json> lines;
  const std::string needle = "\"subject\":" + kernel::toJsonText(Json(id));
  for (std::size_t i = saved_.activityCount; i > 0 && lines.size() < limit; --i) {
    const std::string& text = (*saved_.activity)[i - 1];
    if (text.find(needle) == std::string::npos) continue;
    Json line = kernel::parseJson(text);
    if (line.value("subject", "") == id) lines.push_back(std::move(line));
  }
  return lines;
}

Json VaultSession::snapshot() const {
  return kernel::parseJson(serialise(saved_));
}

const std::string& VaultSession::bodyText(const std::string& id, const kernel::BodyPtr& body) const {
  auto it = bodyCache_.find(body.get());
  if (it == bodyCache_.end()) {
    std::string text = "[";
    kernel::appendJsonText(Json(id), text);
    text += ',';
    kernel::appendJsonText(Json(body->text), text);
    text += ']';
    it = bodyCache_.emplace(body.get(), CachedBody{body, std::move(text)}).first;
  }
  return it->second.text;
}

const std::string& VaultSession::recordText(const kernel::RecordPtr& record) const {
  auto it = cache_.find(record.get());
  if (it == cache_.end()) {
    it = cache_.emplace(record.get(), CachedRecord{record, kernel::toJsonText(*record), std::nullopt}).first;
  }
  return it->second.text;
}

void VaultSession::check(const Document& document, const kernel::ChangeSet& changes) {
  const kernel::State& state = *document.state;
  if (state.recs().size() > vault::kMaxRecords) ops::invalid("Invalid Zarn vault");
  for (const kernel::Change& change : changes) {
    if (change.kind == kernel::ChangeKind::kRec) {
      kernel::RecordPtr record = state.record(change.id);
      if (record) {
        recordText(record);
        CachedRecord& cached = cache_.at(record.get());
        if (!cached.refusal) cached.refusal = checks_.record ? checks_.record(*record) : std::string();
        if (!cached.refusal->empty()) ops::invalid(*cached.refusal);
      } else if (state.body(change.id) != nullptr) {
        ops::invalid("Invalid body");
      }
    } else if (const std::string* body = state.body(change.id)) {
      if (!state.record(change.id) || kernel::utf16Length(*body) > kernel::kMaxBodyUnits) ops::invalid("Invalid body");
    }
  }
  if (checks_.whole) checks_.whole(state);
}

std::string VaultSession::serialise(const Document& document) const {
  std::string out;
  out.reserve(lastSize_ + 4096);
  out += "{\"version\":2,\"recs\":[";
  bool first = true;
  document.state->recs().forEach([&](const std::string&, const kernel::RecordPtr& record) {
    if (!first) out += ',';
    first = false;
    out += recordText(record);
  });
  out += "],\"bodies\":[";
  first = true;
  document.state->bodies().forEach([&](const std::string& id, const kernel::BodyPtr& body) {
    if (!first) out += ',';
    first = false;
    out += bodyText(id, body);
  });
  out += "],\"activity\":[";
  for (std::size_t i = 0; i < document.activityCount; ++i) {
    if (i > 0) out += ',';
    out += (*document.activity)[i];
  }
  out += "],\"meta\":";
  kernel::appendJsonText(document.meta, out);
  out += ",\"prefs\":";
  kernel::appendJsonText(document.prefs, out);
  out += '}';
  if (out.size() > vault::kMaxDocumentBytes) ops::invalid("Vault is full. Export a backup before removing items.");
  lastSize_ = out.size();
  return out;
}

}  // namespace nuvra::engine
