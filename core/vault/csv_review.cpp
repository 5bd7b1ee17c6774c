#include "core/vault/csv_review.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/kernel/json_text.h"
#include "core/kernel/sha1.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/todo_model.h"
#include "core/vault/csv.h"

namespace nuvra::vault {
namespace {

constexpr std::string_view kBadHeaders = "Use only Title, Notes, Plan on, Deadline, Key, Parent headers";
constexpr std::string_view kBadRow = "Invalid task title, notes or hierarchy key";

std::string headerName(std::string_view cell) {
  // Trimmed with the page's white-space rule, then lower-cased; the accepted
  // names are ASCII, so ASCII lower case decides acceptance exactly.
  std::string name = todos::trimText(cell);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string stringAt(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const std::unordered_set<std::string>& todoSignatures(const kernel::State& state) {
  // Built once per state under this memo key and reused by later reviews of the same state.
  return state.memo<std::unordered_set<std::string>>("csv:todoSignatures", [&state] {
    std::unordered_set<std::string> out;
    state.recs().forEach([&](const std::string& id, const kernel::RecordPtr& record) {
      if (!todos::isTodoRecord(record.get())) return;
      const Json& task = record->at("task");
      const std::string* body = state.body(id);
      out.insert(duplicateSignature(stringAt(*record, "title"), body ? *body : std::string(),
                                    stringAt(task, "day"), stringAt(task, "deadline")));
    });
    return out;
  });
}

}  // namespace

std::string duplicateSignature(std::string_view title, std::string_view body,
                               std::string_view day, std::string_view deadline) {
  // Encoding the four strings as a JSON array keeps them apart. A title "a,b" with an empty body
  // cannot collide with a title "a" and body "b".
  return kernel::toJsonText(Json::array({title, body, day, deadline}));
}

void validateReviewRow(const Json& row) {
  // A text passes when it is present, is a string, is not blank if required, and is at most
  // `limit` UTF-16 units long.
  const auto textWithin = [&row](const char* key, std::size_t limit, bool required) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return false;
    const std::string& text = it->get_ref<const std::string&>();
    if (required && kernel::isBlank(text)) return false;
    return kernel::utf16Length(text) <= limit;
  };
  // The title is required and may be up to 2000 units. The body may be up to 20000 units. Key and
  // parent may be up to 100 units and may be empty.
  if (!textWithin("title", 2000, true) || !textWithin("body", 20000, false) ||
      !textWithin("key", 100, false) || !textWithin("parent", 100, false)) {
    ops::invalid(std::string(kBadRow));
  }
  const auto fields = row.find("fields");
  if (fields == row.end() || !fields->is_object()) ops::invalid(std::string(kBadRow));
  for (const char* key : {"day", "deadline"}) {
    const auto it = fields->find(key);
    // Absent dates are allowed. Present ones must be strings that are either empty or a real ISO
    // day.
    if (it == fields->end()) continue;
    if (!it->is_string()) ops::invalid("Use ISO planning/deadline dates");
    const std::string& day = it->get_ref<const std::string&>();
    if (!day.empty() && !todos::isRealDay(day)) ops::invalid("Use ISO planning/deadline dates");
  }
}

Json reviewCsv(std::string_view text, const kernel::State& state) {
  const std::vector<CsvRow> rows = parseCsv(text);
  static const std::vector<std::string> kKnown = {"title", "notes", "plan on", "deadline", "key", "parent"};
  std::vector<std::string> header;
  // parseCsv refuses a file without a data row, so the header row exists here. An unknown or
  // repeated name refuses the whole file.
  for (const std::string& cell : rows.front()) {
    std::string name = headerName(cell);
    const bool known = std::find(kKnown.begin(), kKnown.end(), name) != kKnown.end();
    const bool repeated = std::find(header.begin(), header.end(), name) != header.end();
    if (!known || repeated) ops::invalid(std::string(kBadHeaders));
    header.push_back(std::move(name));
  }
  if (std::find(header.begin(), header.end(), "title") == header.end()) {
    ops::invalid(std::string(kBadHeaders));
  }
  // Index of a column in the header, or -1 when the file lacks that column.
  const auto column = [&header](std::string_view name) -> std::ptrdiff_t {
    const auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : it - header.begin();
  };
  const std::ptrdiff_t title = column("title"), notes = column("notes"), day = column("plan on"),
                       deadline = column("deadline"), key = column("key"), parent = column("parent");

  const std::unordered_set<std::string>& existing = todoSignatures(state);
  std::set<std::string> keys;
  std::unordered_set<std::string> seen;
  Json out = Json::array();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& cells = rows[r];
    // An absent column reads as empty. parseCsv keeps every row as wide as the header, so any
    // found index is in range.
    const auto cell = [&cells](std::ptrdiff_t at) { return at < 0 ? std::string() : cells[static_cast<std::size_t>(at)]; };
    std::string rowKey = cell(key);
    // Without a Key cell, the 1-based data row number is used instead: the first data row gets
    // "1".
    if (rowKey.empty()) rowKey = std::to_string(r);
    Json row = {{"title", cell(title)},
                {"body", cell(notes)},
                {"fields", {{"day", cell(day)}, {"deadline", cell(deadline)}}},
                {"key", rowKey},
                {"parent", cell(parent)},
                {"duplicate", false},
                {"problem", ""}};
    try {
      validateReviewRow(row);
      // The key is recorded only after the row validates, so an invalid row does not claim its
      // key.
      if (!keys.insert(rowKey).second) ops::invalid("Duplicate Key in file");
      std::string signature = duplicateSignature(cell(title), cell(notes), cell(day), cell(deadline));
      const bool repeated = !seen.insert(signature).second;
      row["duplicate"] = repeated || existing.count(signature) > 0;
    } catch (const ops::OpError& error) {
      row["problem"] = std::string("Error: ") + error.message();
    }
    // A row starts selected only if it is neither a duplicate nor has a problem.
    row["selected"] = !row["duplicate"].get<bool>() && row["problem"].get_ref<const std::string&>().empty();
    out.push_back(std::move(row));
  }
  return out;
}

const std::string& vaultFingerprint(const kernel::State& state) {
  return state.memo<std::string>("vault:fingerprint", [&state] {
    std::vector<std::pair<std::string, kernel::RecordPtr>> records;
    records.reserve(state.recs().size());
    state.recs().forEach([&records](const std::string& id, const kernel::RecordPtr& record) {
      records.emplace_back(id, record);
    });
    // Sorting by id makes the digest independent of the order in which forEach visits the records.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0) text += ',';
      text += '[';
      kernel::appendJsonText(*records[i].second, text);
      text += ',';
      const std::string* body = state.body(records[i].first);
      // Each record is paired with its body. A record without a body is paired with an empty
      // string.
      kernel::appendJsonText(Json(body ? *body : std::string()), text);
      text += ']';
    }
    text += ']';
    // The cached value is the SHA-1 hex digest of the whole text.
    return kernel::sha1Hex(text);
  });
}

}  // namespace nuvra::vault
