// Finding records by a typed name, as the relation picker does: every record
// that can be linked is indexed by its title, words, related titles, aliases,
// handles and tags, and contact details, then scored against the query.
#ifndef NUVRA_TODOS_RECORD_SEARCH_H_
#define NUVRA_TODOS_RECORD_SEARCH_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/kernel/state.h"

namespace nuvra::todos {

struct RecordHit {
  std::string id;
  std::string title;
  // The record's kind as the picker names it: todo, note, event, or the type.
  std::string kind;
  int score = 0;
};

struct RecordSearch {
  std::string query;
  // Kinds the caller accepts (todo, note, project, place, person, org, ...);
  // empty accepts every searchable record.
  std::vector<std::string> kinds;
  std::size_t limit = 8;
};

// The best matches, highest score first, then by title in Slovenian
// collation. A leading "@" keeps to people and organisations, a leading "#"
// to projects and places. Archived records only match by title; done todos
// and folders rank lower.
std::vector<RecordHit> searchRecords(const kernel::State& state, const RecordSearch& search);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_RECORD_SEARCH_H_
