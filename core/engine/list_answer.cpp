#include "core/engine/list_answer.h"

#include <string>
#include <unordered_map>

namespace nuvra::engine {
namespace {

// Whether two rows write the same text. A row copied from the same todo
// index entry does (the entry's text is written once and never changes);
// any other pair is compared as text.
bool sameRow(const AnswerRow& old, const AnswerRow& row) {
  if (old.info != nullptr && old.info == row.info) return true;
  return old.text == row.text;
}

bool sameGroup(const AnswerGroup& old, const AnswerGroup& group) {
  if (old.rows.size() != group.rows.size()) return false;
  if (old.head != group.head) return false;
  for (std::size_t i = 0; i < old.rows.size(); ++i) {
    if (!sameRow(old.rows[i], group.rows[i])) return false;
  }
  return true;
}

// The rows of `group`: runs of rows of `old` the reader holds, the rest in full.
void appendRows(std::string& out, const AnswerGroup& old, const AnswerGroup& group) {
  std::unordered_map<std::string_view, std::size_t> places;  // old rows by id, built on the first miss
  bool first = true;
  std::size_t runStart = 0;
  std::size_t runLength = 0;
  const auto separate = [&] {
    if (!first) out += ',';
    first = false;
  };
  const auto endRun = [&] {
    if (runLength == 0) return;
    separate();
    out += '[';
    out += std::to_string(runStart);
    out += ',';
    out += std::to_string(runLength);
    out += ']';
    runLength = 0;
  };
  std::size_t expected = 0;  // where the next row most likely was
  for (const AnswerRow& row : group.rows) {
    std::size_t at = old.rows.size();
    if (expected < old.rows.size() && old.rows[expected].id == row.id) {
      at = expected;
    } else {
      if (places.empty()) {
        places.reserve(old.rows.size());
        for (std::size_t i = 0; i < old.rows.size(); ++i) places.emplace(old.rows[i].id, i);
      }
      const auto found = places.find(row.id);
      if (found != places.end()) at = found->second;
    }
    if (at < old.rows.size()) expected = at + 1;
    if (at < old.rows.size() && sameRow(old.rows[at], row)) {
      if (runLength > 0 && runStart + runLength == at) {
        ++runLength;
      } else {
        endRun();
        runStart = at;
        runLength = 1;
      }
      continue;
    }
    endRun();
    separate();
    out += row.text;
  }
  endRun();
}

void appendGroup(std::string& out, const AnswerGroup& group) {
  out += group.head;
  for (std::size_t i = 0; i < group.rows.size(); ++i) {
    if (i > 0) out += ',';
    out += group.rows[i].text;
  }
  out += "]}";
}

}  // namespace

const std::string& ListAnswer::text() const {
  if (written_) return text_;
  std::size_t size = head.size() + tail.size() + 2 * groups.size();
  for (const AnswerGroup& group : groups) {
    size += group.head.size() + group.rows.size();
    for (const AnswerRow& row : group.rows) size += row.text.size();
  }
  text_.reserve(size);
  text_ = head;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text_ += ',';
    appendGroup(text_, groups[i]);
  }
  text_ += tail;
  written_ = true;
  return text_;
}

std::string writeListDelta(const ListAnswer& base, const ListAnswer& next) {
  std::unordered_map<std::string_view, std::size_t> baseGroups;
  for (std::size_t i = 0; i < base.groups.size(); ++i) baseGroups.emplace(base.groups[i].key, i);
  std::string out = next.head;
  for (std::size_t i = 0; i < next.groups.size(); ++i) {
    const AnswerGroup& group = next.groups[i];
    if (i > 0) out += ',';
    const auto found = baseGroups.find(group.key);
    if (found == baseGroups.end()) {
      appendGroup(out, group);
      continue;
    }
    const AnswerGroup& old = base.groups[found->second];
    if (sameGroup(old, group)) {
      out += std::to_string(found->second);
      continue;
    }
    out += group.head;
    appendRows(out, old, group);
    out += "]}";
  }
  out += next.tail;
  return out;
}

}  // namespace nuvra::engine
