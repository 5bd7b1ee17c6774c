/*
 * Keeps one open vault's saved document and current kernel state, and moves both forward in two
 * steps. prepare, prepareBatch and preparePrefs first build a checked, serialised next document
 * from a copy of the saved one and hold it as the single pending change. adopt() then makes that
 * document the saved one and files the run results in the journal, while discard() drops it.
 * requireIdle and requirePrepared throw logic_error when that order is broken. Serialisation
 * reuses the saved document's Layout spans to copy runs of unchanged records, bodies and activity
 * text instead of writing them again.
 */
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
  // Each record is moved into an immutable shared Json, so the entries left in `document["recs"]`
  // are hollow and must not be read afterwards.
  for (Json& record : document["recs"]) records.push_back(std::make_shared<const Json>(std::move(record)));
  std::vector<std::pair<std::string, std::string>> bodies;
  bodies.reserve(document["bodies"].size());
  for (Json& entry : document["bodies"]) {
    // Each body entry is a two-element array [id, text] whose entries must both be strings; both
    // strings are moved out of the document.
    bodies.emplace_back(std::move(entry[0].get_ref<std::string&>()), std::move(entry[1].get_ref<std::string&>()));
  }
  // A missing or non-integer rev starts the state at revision 0.
  const Json& rev = document["meta"]["rev"];
  return kernel::makeState(records, bodies, rev.is_number_integer() ? rev.get<std::int64_t>() : 0);
}

// Ten bytes at a time from the page's random pool; once it runs dry the
// identifier rule falls back to bytes derived from the time.
std::function<std::optional<std::vector<std::uint8_t>>()> drawFrom(std::vector<std::uint8_t> pool) {
  // The pool and read position sit behind shared_ptrs, so every copy of the returned function
  // draws from one sequence and never hands out the same bytes twice; prepareBatch relies on this
  // by giving one draw to every call.
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(pool));
  auto at = std::make_shared<std::size_t>(0);
  return [shared, at]() -> std::optional<std::vector<std::uint8_t>> {
    // Example: a 25-byte pool yields bytes 0–9, then 10–19, then nullopt because 20 + 10 > 25, so
    // the last five bytes are never used; an empty pool returns nullopt on the first draw.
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
  // stateOf must run before meta is moved out below, because it reads meta.rev.
  saved_.state = stateOf(document);
  saved_.activity = std::make_shared<std::vector<std::string>>();
  // Activity lines are kept as their JSON text, so serialise can paste them verbatim and
  // activity() can search them by substring before parsing.
  for (const Json& line : document["activity"]) saved_.activity->push_back(kernel::toJsonText(line));
  saved_.activityCount = saved_.activity->size();
  saved_.meta = std::move(document["meta"]);
  // A document without prefs gets an empty object, so every serialised document carries a "prefs"
  // object.
  saved_.prefs = document.contains("prefs") ? std::move(document["prefs"]) : Json::object();
  // The session's state and the saved state start as the same pointer, and adopt() keeps them
  // equal; adopt compares pointers to decide whether the serial moves.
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
  // A pending change blocks a new one, because each next document is built from saved_ and would
  // silently leave out the pending one.
  requireIdle();
  ops::Env env;
  env.now = call.at;
  env.nowMs = nowMs;
  env.randomBytes = drawFrom(std::move(randomPool));
  // This lookup sees only adopted results; the result of a pending change is not journaled until
  // adopt().
  env.journal = [this](const std::string& txId) { return journal(txId); };
  // A refusal thrown here, or by buildNext below, escapes before prepared_ is assigned, so nothing
  // is left pending.
  ops::ExecOutcome outcome = ops::execOp(registry_, state_, call, env);

  PreparedChange next;
  // An outcome without changes is still kept pending so that adopt() journals it, but it gets no
  // document, and preparedDocument() then returns null.
  next.outcome.changed = !outcome.result.changes.empty();
  if (next.outcome.changed) buildNext(next, outcome.state, {&outcome.result});
  // The result is moved only after buildNext, which reads its changes and activity through the
  // pointer passed in.
  next.outcome.result = std::move(outcome.result);
  prepared_ = std::move(next);
  // The reference stays valid until the next adopt(), discard() or prepare replaces prepared_.
  return prepared_->outcome;
}

const VaultSession::PreparedBatch& VaultSession::prepareBatch(const std::vector<ops::Call>& calls, double nowMs,
                                                              std::vector<std::uint8_t> randomPool) {
  requireIdle();
  PreparedChange next;
  // One draw function serves the whole batch, so later calls continue where earlier ones stopped
  // in the pool.
  auto draw = drawFrom(std::move(randomPool));
  // This local state advances with each successful call; state_ itself is untouched until adopt().
  kernel::StatePtr state = state_;
  kernel::ChangeSet changes;
  std::vector<const ops::RunResult*> results;
  next.batch.steps.reserve(calls.size());
  for (const ops::Call& call : calls) {
    ops::Env env;
    env.now = call.at;
    env.nowMs = nowMs;
    env.randomBytes = draw;
    // An earlier call of the same batch counts as journaled for a later one.
    env.journal = [this, &next](const std::string& txId) -> const ops::RunResult* {
      for (const BatchStep& step : next.batch.steps) {
        if (step.result && step.result->txId == txId) return &*step.result;
      }
      return journal(txId);
    };
    BatchStep step;
    try {
      // Only OpError is turned into a step error; the refused call's state and changes are
      // dropped, so the next call runs on the state the previous one left. Any other exception
      // aborts the whole batch.
      ops::ExecOutcome outcome = ops::execOp(registry_, state, call, env);
      state = std::move(outcome.state);
      // Changes are concatenated in call order, giving rederive the batch's net changes against
      // state_.
      changes.insert(changes.end(), outcome.result.changes.begin(), outcome.result.changes.end());
      step.result = std::move(outcome.result);
    } catch (const ops::OpError& error) {
      step.error = error;
    }
    next.batch.steps.push_back(std::move(step));
  }
  // Result pointers are taken only after the loop, because pushing into steps can reallocate the
  // vector and move earlier results.
  for (const BatchStep& step : next.batch.steps) {
    if (step.result && !step.result->changes.empty()) results.push_back(&*step.result);
  }
  // Refused and no-op steps do not count, so a batch of only those builds no document.
  next.batch.changed = !results.empty();
  if (next.batch.changed) {
    // Derived from the state before the batch, so reads patch its cached
    // views with the batch's net changes instead of building them afresh.
    buildNext(next, kernel::rederive(state, state_, changes, state->rev()), results);
  }
  // When buildNext threw, this line is never reached: the whole batch is refused, including its
  // successful steps, and nothing is pending.
  prepared_ = std::move(next);
  return prepared_->batch;
}

void VaultSession::buildNext(PreparedChange& change, const kernel::StatePtr& state,
                             const std::vector<const ops::RunResult*>& results) {
  // The copy shares saved_'s activity vector through the copied shared_ptr, so appending below
  // copies no earlier lines; saved_ itself reads only its first activityCount lines.
  Document document = saved_;
  document.state = state;
  // Lines beyond the saved count belong to a discarded change.
  document.activity->resize(saved_.activityCount);
  for (const ops::RunResult* result : results) {
    for (const Json& line : result->activity) document.activity->push_back(kernel::toJsonText(line));
  }
  document.activityCount = document.activity->size();
  // The revision comes from the new state. writes counts adopted documents built here and starts
  // from 0 when meta has none; preparePrefs does not touch it.
  document.meta["rev"] = state->rev();
  document.meta["writes"] = saved_.meta.value("writes", 0) + 1;
  // The document is checked before it is serialised; either step may throw, and `change` is only
  // filled at the end, so a refusal leaves it without a document.
  check(document, results);
  document.layout = serialise(document);
  change.document = std::move(document);
}

void VaultSession::preparePrefs(const Json& prefs) {
  requireIdle();
  // Anything but a JSON object is refused with an OpError.
  if (!prefs.is_object()) ops::invalid("Unsupported local value");
  // The state is unchanged, so serialise copies every record and body run from the saved text and
  // writes meta and prefs anew.
  Document document = saved_;
  document.prefs = prefs;
  // `next` has an empty outcome with no txId, so adopting it journals nothing.
  PreparedChange next;
  document.layout = serialise(document);
  next.document = std::move(document);
  prepared_ = std::move(next);
}

const std::string* VaultSession::preparedDocument() const {
  // Null both when nothing is pending and when the pending change produced no document.
  if (!prepared_ || !prepared_->document) return nullptr;
  return &prepared_->document->layout->text;
}

StateHandle VaultSession::adopt() {
  requirePrepared();
  // The change is taken out and prepared_ is cleared first, so the session is idle again whatever
  // follows.
  PreparedChange change = std::move(*prepared_);
  prepared_.reset();
  if (change.document) {
    saved_ = std::move(*change.document);
    // The serial moves only when the state object changes; a prefs-only document keeps the same
    // state pointer and the same serial.
    if (saved_.state != state_) {
      state_ = saved_.state;
      ++serial_;
    }
  }
  // An empty txId is not journaled; a repeated txId replaces the earlier entry.
  if (!change.outcome.result.txId.empty()) {
    journal_[change.outcome.result.txId] = std::move(change.outcome.result);
  }
  for (BatchStep& step : change.batch.steps) {
    if (step.result && !step.result->txId.empty()) journal_[step.result->txId] = std::move(*step.result);
  }
  // Forget check results of records no document refers to any more.
  if (cache_.size() > 2 * state_->recs().size() + 64) {
    for (auto it = cache_.begin(); it != cache_.end();) {
      // use_count() of 1 means the cache's own pointer is the last owner. Holding that pointer
      // pins the object, so its address, the cache key, cannot be reused by a new record while the
      // entry exists.
      it = it->second.record.use_count() == 1 ? cache_.erase(it) : std::next(it);
    }
  }
  return handle();
}

void VaultSession::discard() {
  prepared_.reset();
}

const ops::RunResult* VaultSession::journal(const std::string& txId) const {
  auto it = journal_.find(txId);
  // The pointer is into a std::map node, so it stays valid across later insertions; an adopt with
  // the same txId replaces the value in place.
  return it == journal_.end() ? nullptr : &it->second;
}

std::string VaultSession::loadBody(const std::string& id) const {
  const std::string* body = state_->body(id);
  // A missing body and an empty body both come back as an empty string.
  return body == nullptr ? std::string() : *body;
}

std::vector<Json> VaultSession::activity(const std::string& id, std::size_t limit) const {
  std::vector<Json> lines;
  // The substring test only spares parsing lines that cannot match; the parsed subject decides.
  const std::string needle = "\"subject\":" + kernel::toJsonText(Json(id));
  // Walks from the newest saved line back to the oldest and stops at `limit`; lines past
  // activityCount belong to a pending or discarded change and are ignored.
  for (std::size_t i = saved_.activityCount; i > 0 && lines.size() < limit; --i) {
    const std::string& text = (*saved_.activity)[i - 1];
    if (text.find(needle) == std::string::npos) continue;
    Json line = kernel::parseJson(text);
    if (line.value("subject", "") == id) lines.push_back(std::move(line));
  }
  return lines;
}

Json VaultSession::snapshot() const {
  // Until a document has been adopted, saved_ has no layout, and each call serialises it afresh.
  return kernel::parseJson(saved_.layout ? saved_.layout->text : serialise(saved_)->text);
}

void VaultSession::check(const Document& document, const std::vector<const ops::RunResult*>& results) {
  const kernel::State& state = *document.state;
  // Only records named in the results' changes are checked one by one; the rest of the state is
  // taken as already checked, as the constructor requires.
  if (state.recs().size() > vault::kMaxRecords) ops::invalid("Invalid Zarn vault");
  for (const ops::RunResult* result : results) {
    for (const kernel::Change& change : result->changes) {
      if (change.kind == kernel::ChangeKind::kRec) {
        kernel::RecordPtr record = state.record(change.id);
        if (record) {
          // Keyed by object address; try_emplace keeps an existing entry, so an unchanged record
          // object is checked once across many changes.
          CachedRecord& cached = cache_.try_emplace(record.get(), CachedRecord{record, std::nullopt}).first->second;
          // With no record check configured, the refusal is empty, which means accepted.
          if (!cached.refusal) cached.refusal = checks_.record ? checks_.record(*record) : std::string();
          if (!cached.refusal->empty()) ops::invalid(*cached.refusal);
        } else if (state.body(change.id) != nullptr) {
          ops::invalid("Invalid body");
        }
      } else if (const std::string* body = state.body(change.id)) {
        if (!state.record(change.id) || kernel::utf16Length(*body) > kernel::kMaxBodyUnits) ops::invalid("Invalid body");
      }
    }
  }
  // The cross-record check runs last, on the whole new state.
  if (checks_.whole) checks_.whole(state);
}

namespace {

// Writes the entries of `map` (records or bodies) separated by commas and
// notes each one's span in `spans`. An entry that is the same object at the
// next place of `base` (the spans of the saved text `baseText`) joins a run
// copied from that text in one piece; any other is written by `write`.
// Insertion order keeps unchanged entries in the same relative order, so one
// forward pass finds them; an entry out of that order is only written anew.
template <typename Map, typename Span, typename Write>
void writeEntries(std::string& out, const Map& map, const std::vector<Span>* base, const std::string* baseText,
                  std::vector<Span>& spans, Write&& write) {
  spans.reserve(map.size());
  // Without a base, count is 0, so every entry is written anew.
  const std::size_t count = base == nullptr ? 0 : base->size();
  std::size_t at = 0;
  bool any = false;
  bool inRun = false;
  std::size_t runFrom = 0;  // in the saved text
  std::size_t runTo = 0;
  std::size_t runOut = 0;  // where the run starts in `out`
  // flush copies [runFrom, runTo) of the saved text in one piece, including the commas between the
  // saved spans; for spans at 10 (length 5) and 16 (length 7), it copies bytes 10 to 22.
  const auto flush = [&] {
    if (!inRun) return;
    out.append(*baseText, runFrom, runTo - runFrom);
    inRun = false;
  };
  map.forEach([&](const std::string& key, const auto& value) {
    // A match requires the very same object at the next unused saved span; equal content in a new
    // object does not count.
    if (at < count && (*base)[at].value == value.get()) {
      const Span& old = (*base)[at++];
      if (!inRun) {
        if (any) out += ',';
        inRun = true;
        runFrom = old.offset;
        runOut = out.size();
      }
      runTo = old.offset + old.length;
      // The new offset shifts the old one by where the run began in `out`: with runFrom 10, runOut
      // 40 and old.offset 16, it is 46.
      spans.push_back({value.get(), &key, old.offset - runFrom + runOut, old.length});
      any = true;
      return;
    }
    flush();
    // Skip what the saved text held before this entry (removed, or moved to
    // the end), and this entry's own old text when its value changed.
    while (at < count && *(*base)[at].key != key) ++at;
    if (at < count) ++at;
    if (any) out += ',';
    const std::size_t from = out.size();
    write(key, value);
    spans.push_back({value.get(), &key, from, out.size() - from});
    any = true;
  });
  // Copies a run that reaches the last entry.
  flush();
}

}  // namespace

std::shared_ptr<const VaultSession::Layout> VaultSession::serialise(const Document& document) const {
  // The saved document's text serves as the base while this document grew
  // from it (every document does: each starts as a copy of the saved one).
  const Layout* base = saved_.layout.get();
  auto layout = std::make_shared<Layout>();
  std::string& out = layout->text;
  // Reserving the last size plus slack avoids regrowing the string while appending.
  out.reserve(lastSize_ + 4096);
  // The keys are written in a fixed order: version, recs, bodies, activity, meta, prefs; the tests
  // compare this text with kernel::toJsonText of the parsed result.
  out += "{\"version\":2,\"recs\":[";
  writeEntries(out, document.state->recs(), base ? &base->recs : nullptr, base ? &base->text : nullptr, layout->recs,
               [&out](const std::string&, const kernel::RecordPtr& record) { kernel::appendJsonText(*record, out); });
  out += "],\"bodies\":[";
  writeEntries(out, document.state->bodies(), base ? &base->bodies : nullptr, base ? &base->text : nullptr,
               layout->bodies, [&out](const std::string& id, const kernel::BodyPtr& body) {
                 out += '[';
                 kernel::appendJsonText(Json(id), out);
                 out += ',';
                 kernel::appendJsonText(Json(body->text), out);
                 out += ']';
               });
  out += "],\"activity\":[";
  layout->activityFrom = out.size();
  std::size_t line = 0;
  if (base != nullptr && document.activity == saved_.activity && base->activityCount <= document.activityCount) {
    out.append(base->text, base->activityFrom, base->activityTo - base->activityFrom);
    line = base->activityCount;
  }
  for (; line < document.activityCount; ++line) {
    // A comma goes before every line but the first, including the first line written after a
    // copied slice.
    if (line > 0) out += ',';
    out += (*document.activity)[line];
  }
  layout->activityTo = out.size();
  layout->activityCount = document.activityCount;
  out += "],\"meta\":";
  kernel::appendJsonText(document.meta, out);
  out += ",\"prefs\":";
  kernel::appendJsonText(document.prefs, out);
  out += '}';
  // The size limit applies to the finished text; a refusal leaves lastSize_ as it was.
  if (out.size() > vault::kMaxDocumentBytes) ops::invalid("Vault is full. Export a backup before removing items.");
  lastSize_ = out.size();
  return layout;
}

}  // namespace nuvra::engine
