#include "core/todos/record_search.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "core/kernel/record.h"
#include "core/kernel/text/collate.h"
#include "core/kernel/text/fold.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// Only records whose type is listed here are indexed; any other type, such as settings, can never
// be found.
const std::set<std::string, std::less<>> kSearchableTypes = {
    "item", "note", "topic", "person", "org", "place", "project", "invoice", "bill", "stay", "folder"};

// One record as the search sees it, built once per state.
struct Entry {
  std::string id;
  std::string title;
  std::string kind;
  std::string collation;
  std::string folded;
  std::vector<std::string> words;
  // Words of the titles of a project's client and of the linked project and place; only the 70
  // tier reads them.
  std::vector<std::string> related;
  std::vector<std::string> aliases;
  // Handle or tag, folded, once with its sign and once bare: tag garden gives #garden and garden.
  // It stays empty when the field is missing or folds to nothing.
  std::vector<std::string> keys;
  std::vector<std::string> properties;
  const Json* record = nullptr;
  bool archived = false;
  bool doneTodo = false;
  bool folder = false;
  bool person = false;
  bool tagged = false;
};

// Reports whether a word break starts at byte at, and sets width to its length in bytes. Each
// ASCII separator is one byte; each of the four marks is its whole UTF-8 sequence, so the caller
// never splits a mark.
bool isWordBreak(std::string_view text, std::size_t at, std::size_t& width) {
  static constexpr std::string_view kAscii = " \t\n\r-/,.()@#:&'";
  if (kAscii.find(text[at]) != std::string_view::npos) {
    width = 1;
    return true;
  }
  for (std::string_view mark : {"\u00b7", "\u203a", "\u2026", "\u2019"}) {
    if (text.substr(at, mark.size()) == mark) {
      width = mark.size();
      return true;
    }
  }
  return false;
}

// Words of a folded text, split at white space and the punctuation titles use.
std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  // Runs of breaks yield no empty words, since a word is pushed only when non-empty; acme d.o.o.
  // gives acme, d, o, o.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t width = 0;
    if (isWordBreak(text, at, width)) {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
      at += width;
    } else {
      current += text[at++];
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Appends the folded form of a string, of the strings directly inside an array or object, and of
// the string fields of objects inside those. Numbers, deeper nesting and strings that fold to
// empty are skipped.
void collectStrings(const Json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    const std::string folded = kernel::foldText(value.get<std::string>());
    if (!folded.empty()) out.push_back(folded);
  } else if (value.is_array() || value.is_object()) {
    for (const Json& inner : value) {
      if (inner.is_string()) collectStrings(inner, out);
      else if (inner.is_object())
        for (const Json& field : inner)
          if (field.is_string()) collectStrings(field, out);
    }
  }
}

std::string titleOf(const kernel::State& state, std::string_view id) {
  const kernel::RecordPtr record = state.record(id);
  return record ? kernel::displayTitle(record.get()) : std::string();
}

Entry makeEntry(const kernel::State& state, const Json& record, const std::string& id) {
  Entry entry;
  const std::string type = kernel::stringField(record, "type");
  entry.id = id;
  entry.record = &record;
  entry.title = kernel::displayTitle(&record);
  entry.kind = type == "item" ? kernel::viewType(record) : type;
  entry.collation = kernel::collationKey(entry.title);
  entry.folded = kernel::foldText(entry.title);
  entry.words = splitWords(entry.folded);
  const Json* archived = record.contains("archived") ? &record["archived"] : nullptr;
  // Archived when the field is present and neither null nor false; a timestamp string counts.
  entry.archived = archived != nullptr && !archived->is_null() && *archived != false;
  entry.folder = type == "folder";
  entry.person = type == "person" || type == "org";
  entry.tagged = type == "project" || type == "place";
  if (type == "item" && record.contains("task") && record["task"].is_object()) {
    entry.doneTodo = effectiveStatus(record["task"]) == "done";
  }
  if (record.contains("aliases")) collectStrings(record["aliases"], entry.aliases);
  if (entry.person) {
    const std::string handle = kernel::foldText(kernel::stringField(record, "handle"));
    if (!handle.empty()) entry.keys = {"@" + handle, handle};
  } else if (entry.tagged) {
    const std::string tag = kernel::foldText(kernel::stringField(record, "tag"));
    if (!tag.empty()) entry.keys = {"#" + tag, tag};
  }
  for (std::string_view field : {"email", "phone", "address", "emails", "phones", "addresses", "website"}) {
    const auto found = record.find(std::string(field));
    if (found != record.end()) collectStrings(*found, entry.properties);
  }
  // Titles of what the record belongs to count as its words too.
  std::vector<std::string> relatedIds;
  if (type == "project") relatedIds.push_back(kernel::stringField(record, "client"));
  if (const auto links = record.find("links"); links != record.end() && links->is_object()) {
    for (std::string_view key : {"project", "place"}) {
      const auto link = links->find(std::string(key));
      if (link != links->end() && link->is_string()) relatedIds.push_back(link->get<std::string>());
    }
  }
  for (const std::string& related : relatedIds) {
    if (related.empty()) continue;
    for (std::string& word : splitWords(kernel::foldText(titleOf(state, related))))
      entry.related.push_back(std::move(word));
  }
  return entry;
}

const std::vector<Entry>& searchIndex(const kernel::State& state) {
  return state.memo<std::vector<Entry>>("todos.recordSearch", [&state] {
    std::vector<Entry> entries;
    state.recs().forEach([&](const std::string& id, const kernel::RecordPtr& record) {
      if (!record || !record->is_object()) return;
      if (!kSearchableTypes.contains(kernel::stringField(*record, "type"))) return;
      entries.push_back(makeEntry(state, *record, id));
    });
    return entries;
  });
}

bool prefixOfAny(std::string_view word, const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return startsWith(w, word); });
}

bool numberLike(std::string_view q) {
  return std::all_of(q.begin(), q.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == ' '; });
}

// Whether q is the concatenation of prefixes of at most three consecutive title words.
bool prefixChain(std::string_view q, const std::vector<std::string>& words, std::size_t from, int left) {
  if (q.empty()) return true;
  if (left == 0 || from >= words.size()) return false;
  const std::string& word = words[from];
  // Tries the longest common prefix first, down to one character. Each step consumes at least one
  // character of the next consecutive word, so no word can be skipped. For gs on gardenia shop, g
  // comes from gardenia, then s from shop, giving 35.
  for (std::size_t take = std::min(word.size(), q.size()); take >= 1; --take) {
    if (q.substr(0, take) == std::string_view(word).substr(0, take) &&
        prefixChain(q.substr(take), words, from + 1, left - 1))
      return true;
  }
  return false;
}

// Returns the score of the first tier that matches, from 100 down to 25, or 0. foldedQuery keeps
// any leading sign, q is folded without it, and queryWords are q's words.
int scoreEntry(const Entry& entry, const std::string& foldedQuery, const std::string& q,
               const std::vector<std::string>& queryWords) {
  const auto anyKey = [&](auto&& test) { return std::any_of(entry.keys.begin(), entry.keys.end(), test); };
  const auto anyProperty = [&](std::string_view part) {
    return std::any_of(entry.properties.begin(), entry.properties.end(),
                       [&](const std::string& p) { return contains(p, part); });
  };
  // A key equal to the query as typed or without its sign, so both #garden and garden score 100 on
  // the project tagged garden.
  if (anyKey([&](const std::string& key) { return key == foldedQuery || key == q; })) return 100;
  if (entry.folded == q) return 92;
  if (startsWith(entry.folded, q)) return 85;
  // Every query word is a prefix of some title word: pru ros matches Prune the roses.
  if (!queryWords.empty() && std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
        return prefixOfAny(word, entry.words);
      }))
    return 75;
  // Only bare keys can start with q, since q never carries the sign; dom finds the place tagged
  // doma.
  if (anyKey([&](const std::string& key) {
        return key[0] != '@' && key[0] != '#' && startsWith(key, q);
      }))
    return 72;
  if (queryWords.size() > 1 && std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
        return prefixOfAny(word, entry.words) || prefixOfAny(word, entry.related);
      }))
    return 70;
  if (std::any_of(entry.aliases.begin(), entry.aliases.end(),
                  [&](const std::string& alias) { return startsWith(alias, q); }))
    return 65;
  // A query word of three or more characters anywhere in the title. ana@exa splits into ana and
  // exa, and scores 55 from ana inside Ana Novak before any e-mail is checked.
  if (std::any_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
        return word.size() >= 3 && contains(entry.folded, word);
      }))
    return 55;
  // Contact data is checked at 40 only when the query looks like it; otherwise it waits for the 25
  // tier.
  const bool contactLike = numberLike(q) || contains(foldedQuery, "@") || contains(foldedQuery, ".");
  if (contactLike && q.size() >= 2 && anyProperty(q)) return 40;
  if (q.size() >= 2 && !contains(q, " ")) {
    for (std::size_t start = 0; start < entry.words.size(); ++start) {
      if (prefixChain(q, entry.words, start, 3)) return 35;
    }
  }
  if (q.size() >= 2 && anyProperty(q)) return 25;
  return 0;
}

bool kindAccepted(const Entry& entry, const std::vector<std::string>& kinds) {
  if (kinds.empty()) return true;
  return std::any_of(kinds.begin(), kinds.end(),
                     [&](const std::string& kind) { return kernel::isOfViewType(*entry.record, kind); });
}

}  // namespace

std::vector<RecordHit> searchRecords(const kernel::State& state, const RecordSearch& search) {
  std::string trimmed = search.query;
  // If the query is all white space, the first erase empties it. The second then erases from npos
  // + 1, which wraps to 0, so the empty check below returns nothing.
  trimmed.erase(0, trimmed.find_first_not_of(" \t\n\r"));
  trimmed.erase(trimmed.find_last_not_of(" \t\n\r") + 1);
  if (trimmed.empty() || search.limit == 0) return {};
  const bool peopleOnly = trimmed[0] == '@';
  const bool taggedOnly = trimmed[0] == '#';
  const std::string foldedQuery = kernel::foldText(trimmed);
  // q drops the leading sign before folding, so @ alone leaves q empty and finds nothing.
  const std::string q = kernel::foldText((peopleOnly || taggedOnly) ? std::string_view(trimmed).substr(1) : trimmed);
  if (q.empty()) return {};
  const std::vector<std::string> queryWords = splitWords(q);

  struct Scored {
    const Entry* entry;
    int score;
  };
  std::vector<Scored> scored;
  for (const Entry& entry : searchIndex(state)) {
    if ((peopleOnly && !entry.person) || (taggedOnly && !entry.tagged)) continue;
    if (!kindAccepted(entry, search.kinds)) continue;
    int score = scoreEntry(entry, foldedQuery, q, queryWords);
    // Zero means no match. Archived records survive only at 92 or 100: old garden friend finds the
    // archived person at 92, while garden alone would give 75 and drop it.
    if (score == 0 || (entry.archived && score < 92)) continue;
    if (entry.doneTodo) score -= 20;
    if (entry.folder) score -= 3;
    scored.push_back({&entry, score});
  }
  // Higher score first, then ascending collation key; the stable sort keeps index order for full
  // ties.
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.entry->collation < b.entry->collation;
  });
  std::vector<RecordHit> hits;
  for (const Scored& s : scored) {
    if (hits.size() == search.limit) break;
    hits.push_back({s.entry->id, s.entry->title, s.entry->kind, s.score});
  }
  return hits;
}

}  // namespace nuvra::todos
