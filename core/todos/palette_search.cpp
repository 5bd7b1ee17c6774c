#include "core/todos/palette_search.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/kernel/record.h"
#include "core/kernel/record_memo.h"
#include "core/kernel/text/collate.h"
#include "core/kernel/text/fold.h"
#include "core/todos/hierarchy.h"
#include "core/todos/list_contexts.h"
#include "core/todos/list_kinds.h"
#include "core/todos/organisation.h"
#include "core/todos/todo_index.h"

namespace nuvra::todos {
namespace {

// What one todo record yields for the search, shared by every state holding it.
struct TodoText {
  // The record's title, or "Untitled" when it is missing, not a string, or only whitespace.
  std::string title;
  // Folded title, used both for word matching and for ranking against the whole query.
  std::string folded;
  // Collation key of the title, the second ordering key after rank.
  std::string collation;
  std::string checklist;  // folded step texts, joined by spaces
  // String tags from task.tags in record order, duplicates kept; the index merges them into its
  // sorted tag set.
  std::vector<std::string> tags;
};

// A candidate: a view, saved view, area, project, heading or tag with its
// entry, or a todo read through what its record yields (no per-state copies:
// the index is rebuilt on every state).
struct Candidate {
  PaletteEntry entry;  // not for todos
  std::string folded;
  std::string foldedDetail;
  std::string collation;
  std::shared_ptr<const TodoText> todo;
  std::shared_ptr<const TodoInfo> info;                  // todos
  const std::pair<std::string, std::string>* project = nullptr;  // todos: title and folded title
  std::shared_ptr<const std::string> notes;  // folded, todos with notes only
  bool done = false;
};

struct PaletteIndex {
  std::vector<Candidate> candidates;
  // Project titles and their folded forms by identifier; candidates point here.
  std::unordered_map<std::string, std::pair<std::string, std::string>> projects;
};

// encodeURIComponent: everything but letters, digits and -_.!~*'() escaped.
std::string encodeComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char raw : text) {
    // Unsigned, so bytes of 0x80 and above give nibble indexes 0 to 15 into kHex.
    const auto c = static_cast<unsigned char>(raw);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble then low nibble in uppercase; for example, byte 0xC3 gives "%C3".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::shared_ptr<const TodoText> todoText(const kernel::RecordPtr& record) {
  thread_local kernel::RecordMemo::Table& table = kernel::recordMemo().table("todos:palette");
  return table.get<TodoText>(record, [&record] {
    auto out = std::make_shared<TodoText>();
    const Json* title = record->contains("title") ? &(*record)["title"] : nullptr;
    out->title = title != nullptr && title->is_string() ? title->get<std::string>() : std::string();
    // A title of only spaces or tabs becomes "Untitled", and folding, collation and matching all
    // see that word.
    if (out->title.find_first_not_of(" \t\r\n") == std::string::npos) out->title = "Untitled";
    out->folded = kernel::foldText(out->title);
    out->collation = kernel::collationKey(out->title);
    const auto task = record->find("task");
    if (task != record->end() && task->is_object()) {
      // Steps that are not objects, or that lack a string "text", are skipped; the rest are folded
      // and joined in order.
      if (const auto steps = task->find("checklist"); steps != task->end() && steps->is_array()) {
        for (const Json& step : *steps) {
          if (!step.is_object()) continue;
          const auto text = step.find("text");
          if (text == step.end() || !text->is_string()) continue;
          // The separator goes only between steps, so two steps give "a b" with no leading space.
          if (!out->checklist.empty()) out->checklist += ' ';
          out->checklist += kernel::foldText(text->get<std::string>());
        }
      }
      if (const auto tags = task->find("tags"); tags != task->end() && tags->is_array()) {
        for (const Json& tag : *tags)
          if (tag.is_string()) out->tags.push_back(tag.get<std::string>());
      }
    }
    return std::shared_ptr<const TodoText>(std::move(out));
  });
}

// Folded note texts by body entry: a body keeps its entry until it changes,
// so notes are folded once, not once per state.
std::shared_ptr<const std::string> foldedNotes(const kernel::BodyPtr& body) {
  // The weak pointer tells a live entry from a dead one whose address has been reused, so a new
  // body at an old address is folded afresh.
  struct Slot {
    std::weak_ptr<const kernel::BodyEntry> body;
    std::shared_ptr<const std::string> folded;
  };
  thread_local std::unordered_map<const kernel::BodyEntry*, Slot> cache;
  thread_local std::size_t sweepAt = 4096;
  auto it = cache.find(body.get());
  // A missing slot or an expired body means the text must be folded now.
  if (it == cache.end() || it->second.body.expired()) {
    Slot slot{body, std::make_shared<const std::string>(kernel::foldText(body->text))};
    it = cache.insert_or_assign(body.get(), std::move(slot)).first;
    // Sweeps expired slots once the map outgrows its threshold, then moves the threshold to twice
    // the survivors (at least 4096). For example, with 5000 survivors the next sweep waits until
    // the map passes 10000, so sweeps stay rare.
    if (cache.size() > sweepAt) {
      std::erase_if(cache, [](const auto& item) { return item.second.body.expired(); });
      sweepAt = std::max<std::size_t>(4096, cache.size() * 2);
      it = cache.find(body.get());
    }
  }
  return it->second.folded;
}

// Folds title and detail before they are moved into the entry, since the moves leave the
// parameters empty.
Candidate plain(std::string kind, std::string key, std::string title, std::string detail, std::string route) {
  Candidate out;
  out.folded = kernel::foldText(title);
  out.foldedDetail = kernel::foldText(detail);
  out.collation = kernel::collationKey(title);
  out.entry = {std::move(kind), std::move(key), std::move(title), std::move(detail), std::move(route)};
  return out;
}

const PaletteIndex& paletteIndex(const kernel::State& state) {
  return state.memo<PaletteIndex>("todos:paletteIndex", [&state] {
    PaletteIndex index;
    auto& out = index.candidates;
    for (ListKind kind : {ListKind::kInbox, ListKind::kToday, ListKind::kEvening, ListKind::kUpcoming,
                          ListKind::kSomeday, ListKind::kAll, ListKind::kDone}) {
      // kAll is labelled "All tasks"; the other kinds use their fixed label.
      const std::string title = kind == ListKind::kAll ? "All tasks" : std::string(fixedLabel(kind));
      out.push_back(plain("View", std::string(kindName(kind)), title, "", listRoute(kind)));
    }
    const Organisation& organisation = organisationOf(state);
    for (const SavedView& view : organisation.views) out.push_back(plain("Saved view", view.id, view.name, "", view.href));
    for (const Area& area : organisation.areas) out.push_back(plain("Area", area.id, area.name, "", areaRoute(area.id)));

    // std::set keeps tags unique and sorted, so tag candidates come out alphabetically by byte
    // order.
    std::set<std::string> tags;
    const auto addTags = [&tags](const std::vector<std::string>& list) {
      for (const std::string& tag : list) tags.insert(tag);
    };
    for (const Area& area : organisation.areas) addTags(area.tags);
    for (const ListContext& project : listContexts(state).projects) {
      index.projects.emplace(project.id, std::pair{project.label, kernel::foldText(project.label)});
      // The slug is percent-encoded into the route.
      out.push_back(plain("Project", project.id, project.label, "", "#/todos/p/" + encodeComponent(project.slug)));
      if (const ProjectSettings* settings = organisation.project(project.id); settings != nullptr) {
        addTags(settings->tags);
        for (const ProjectHeading& heading : settings->headings) {
          // The key "projectId/headingId" keeps heading keys distinct across projects; the project
          // label as detail lets a project's name find its headings.
          out.push_back(plain("Heading", project.id + "/" + heading.id, heading.title, project.label,
                              headingRoute(project.slug, project.id, heading.id)));
        }
      }
    }
    const auto projectOf = [&](const std::string& id) -> const std::pair<std::string, std::string>* {
      if (id.empty()) return nullptr;
      auto found = index.projects.find(id);
      if (found == index.projects.end()) {
        const kernel::RecordPtr record = state.record(id);
        const bool project = record && kernel::stringField(*record, "type") == "project";
        std::string title = project ? kernel::displayTitle(record.get()) : std::string();
        std::string folded = kernel::foldText(title);
        found = index.projects.emplace(id, std::pair{std::move(title), std::move(folded)}).first;
      }
      return found->second.first.empty() ? nullptr : &found->second;
    };

    out.reserve(out.size() + todoIndex(state).size());
    for (const TodoEntry& todo : todoIndex(state)) {
      const TodoFacts& facts = todo.info->facts;
      if (facts.archived) continue;
      Candidate candidate;
      candidate.todo = todoText(todo.record);
      candidate.info = todo.info;
      candidate.done = facts.isDone();
      candidate.project = projectOf(facts.project);
      // Notes are attached only for a present, non-null body with non-empty text.
      if (const kernel::BodyPtr* body = state.bodies().find(facts.id); body != nullptr && *body && !(*body)->text.empty())
        candidate.notes = foldedNotes(*body);
      addTags(candidate.todo->tags);
      out.push_back(std::move(candidate));
    }
    // Tag keys are prefixed "tag:" and titles "#", so a tag named like a project still has its own
    // key.
    for (const std::string& tag : tags) out.push_back(plain("Tag", "tag:" + tag, "#" + tag, "", tagRoute(tag)));
    return index;
  });
}

const std::string& titleOf(const Candidate& candidate) {
  return candidate.todo ? candidate.todo->title : candidate.entry.title;
}
const std::string& foldedOf(const Candidate& candidate) {
  return candidate.todo ? candidate.todo->folded : candidate.folded;
}
const std::string& collationOf(const Candidate& candidate) {
  return candidate.todo ? candidate.todo->collation : candidate.collation;
}

const std::string& keyOf(const Candidate& candidate) {
  return candidate.info ? candidate.info->facts.id : candidate.entry.key;
}

PaletteEntry entryOf(const Candidate& candidate) {
  if (!candidate.todo) return candidate.entry;
  const std::string& id = candidate.info->facts.id;
  return {candidate.done ? "Completed task" : "Task", id, candidate.todo->title,
          candidate.project ? candidate.project->first : std::string(), "#/todos/" + encodeComponent(id)};
}

bool matches(const Candidate& candidate, const std::vector<std::string>& words) {
  const std::string& detail = candidate.project ? candidate.project->second : candidate.foldedDetail;
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    if (foldedOf(candidate).find(word) != std::string::npos) return true;
    if (detail.find(word) != std::string::npos) return true;
    if (!candidate.todo) return false;
    if (candidate.todo->checklist.find(word) != std::string::npos) return true;
    return candidate.notes && candidate.notes->find(word) != std::string::npos;
  });
}

// Trims ASCII whitespace at both ends, then keeps at most kPaletteQueryLength code points.
std::string trimmedQuery(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r\n\f\v");
  std::string trimmed = text.substr(begin, end - begin + 1);
  // The first 200 characters (code points; continuation bytes are not counted).
  std::size_t count = 0;
  for (std::size_t at = 0; at < trimmed.size(); ++at) {
    // Skips UTF-8 continuation bytes (10xxxxxx), so a multibyte character counts once and the cut
    // never splits one.
    if ((static_cast<unsigned char>(trimmed[at]) & 0xC0) == 0x80) continue;
    // When the 201st lead byte is reached (count was 200), the string is cut just before it,
    // keeping exactly 200 characters.
    if (count++ == kPaletteQueryLength) {
      trimmed.resize(at);
      break;
    }
  }
  return trimmed;
}

// Splits on the space character only; runs of spaces give no empty words, so "a  b " yields {"a",
// "b"}.
std::vector<std::string> wordsOf(const std::string& folded) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < folded.size()) {
    const std::size_t begin = folded.find_first_not_of(' ', at);
    if (begin == std::string::npos) break;
    // The min turns npos for the last word into the string's end.
    const std::size_t end = std::min(folded.find(' ', begin), folded.size());
    words.push_back(folded.substr(begin, end - begin));
    at = end;
  }
  return words;
}

std::vector<PaletteEntry> search(const kernel::State& state, const std::string& text) {
  const PaletteIndex& index = paletteIndex(state);
  std::vector<PaletteEntry> out;
  // All-whitespace input folds to an empty query and takes the listing branch.
  const std::string query = kernel::foldText(trimmedQuery(text));
  // Without a query, returns the first kPaletteLimit open candidates in index order, unranked.
  if (query.empty()) {
    for (const Candidate& candidate : index.candidates) {
      if (out.size() == kPaletteLimit) break;
      if (candidate.done) continue;
      out.push_back(entryOf(candidate));
    }
    return out;
  }
  const std::vector<std::string> words = wordsOf(query);
  struct Ranked {
    int rank;
    const Candidate* candidate;
  };
  std::vector<Ranked> ranked;
  for (const Candidate& candidate : index.candidates) {
    if (!matches(candidate, words)) continue;
    const std::string& folded = foldedOf(candidate);
    // Ranks by the whole folded query, spaces included. For the query "buy milk", folded titles
    // "buy milk", "buy milk today", "now buy milk" and "milk to buy" get ranks 0, 1, 2 and 3; the
    // last matched only word by word.
    const int rank = folded == query ? 0 : folded.starts_with(query) ? 1 : folded.find(query) != std::string::npos ? 2 : 3;
    ranked.push_back({rank, &candidate});
  }
  // Orders by rank, then collation key, then raw title bytes, then key, so ties resolve the same
  // way on every call.
  const auto less = [](const Ranked& a, const Ranked& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    const int byTitle = collationOf(*a.candidate).compare(collationOf(*b.candidate));
    if (byTitle != 0) return byTitle < 0;
    const int byText = titleOf(*a.candidate).compare(titleOf(*b.candidate));
    if (byText != 0) return byText < 0;
    return keyOf(*a.candidate) < keyOf(*b.candidate);
  };
  const std::size_t keep = std::min(ranked.size(), kPaletteLimit);
  // Only the first `keep` entries are sorted; with 300 matches, only the best 50 are ordered and
  // the rest are left unsorted.
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(), less);
  for (std::size_t i = 0; i < keep; ++i) out.push_back(entryOf(*ranked[i].candidate));
  return out;
}

}  // namespace

// The memo key holds the raw text, so " milk" and "milk" are cached separately though they give
// the same result.
const std::vector<PaletteEntry>& paletteSearch(const kernel::State& state, const std::string& text) {
  return state.memo<std::vector<PaletteEntry>>("todos:paletteSearch|" + text, [&] { return search(state, text); });
}

}  // namespace nuvra::todos
