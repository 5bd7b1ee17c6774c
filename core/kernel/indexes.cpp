/*
 * Builds lookup indexes over a State's records and answers queries from them. Each index is
 * computed in one forEach pass inside state.memo under a string key, so later queries on the same
 * state reuse it. aliasIds and slugs also take the parent state's memo when no record delta could
 * change them. Queries such as resolveRecord, itemBySlug and inbound read these indexes, and
 * inbound itself resolves targets through the alias index.
 */
#include "core/kernel/indexes.h"

#include <set>
#include <unordered_set>

namespace nuvra::kernel {
namespace {

using Groups = std::unordered_map<std::string, RecordList>;

// Static, so groupOf can return a reference for a missing key that outlives the call.
const RecordList& emptyList() {
  static const RecordList empty;
  return empty;
}

const RecordList& groupOf(const Groups& groups, const std::string& key) {
  const auto it = groups.find(key);
  return it == groups.end() ? emptyList() : it->second;
}

// A null value counts as absent, so "x": null reads like a missing key.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

using NameMap = std::unordered_map<std::string, std::string>;

// The extra identifiers records list under `ids`, each to the record that
// holds it, and every name listed at all (a name an existing record already
// has is listed but not taken).
struct AliasIds {
  std::shared_ptr<const NameMap> ids;
  // Kept even for names an existing record shadows, so reuse can tell when such a record appears
  // or disappears.
  std::shared_ptr<const std::unordered_set<std::string>> listed;
};

bool listsAliases(const RecordPtr& record) {
  if (!record) return false;
  const Json* ids = member(*record, "ids");
  return ids != nullptr && ids->is_array() && !ids->empty();
}

bool hasBody(const RecordPtr& record) { return record && hasFacet(*record, "body"); }

// True when no changed record since the parent state can alter the index
// `affects` describes: the parent's value still holds.
template <typename Affects>
bool untouched(const State& state, Affects&& affects) {
  // One affecting delta forces a rebuild; a state with no deltas reuses the parent value as is.
  for (const RecordDelta& delta : state.recordDeltas()) {
    if (affects(delta)) return false;
  }
  return true;
}

const NameMap& aliasIds(const State& state) {
  return *state.memo<AliasIds>("aliasIds", [&state] {
    // A change that neither lists aliases nor adds or removes a listed
    // name's record leaves the parent's index as it was.
    if (const auto* before = state.parentMemo<AliasIds>("aliasIds")) {
      if (untouched(state, [&](const RecordDelta& delta) {
            // Either side listing aliases, or a delta on a listed name, can change the map: adding
            // that record shadows the alias and removing it exposes it again.
            return listsAliases(delta.before) || listsAliases(delta.after) || before->listed->count(delta.id) > 0;
          })) {
        // Copying AliasIds copies its shared pointers, so both states share one map.
        return *before;
      }
    }
    auto ids = std::make_shared<NameMap>();
    auto listed = std::make_shared<std::unordered_set<std::string>>();
    state.recs().forEach([&](const std::string& id, const RecordPtr& record) {
      if (!listsAliases(record)) return;
      for (const Json& extra : *member(*record, "ids")) {
        if (!extra.is_string()) continue;
        const auto& name = extra.get_ref<const std::string&>();
        listed->insert(name);
        // A real record identifier takes precedence over an alias of the same name.
        if (state.recs().contains(name)) continue;
        (*ids)[name] = id;  // later records win
      }
    });
    return AliasIds{std::move(ids), std::move(listed)};
  }).ids;
}

// Each note's slug to the first record in order that has it.
const NameMap& slugs(const State& state) {
  using Shared = std::shared_ptr<const NameMap>;
  return *state.memo<Shared>("slugs", [&state] {
    if (const auto* before = state.parentMemo<Shared>("slugs")) {
      // Only records with a body carry slugs, so deltas on other records keep the parent map.
      if (untouched(state, [](const RecordDelta& delta) { return hasBody(delta.before) || hasBody(delta.after); })) {
        return *before;
      }
    }
    auto out = std::make_shared<NameMap>();
    state.recs().forEach([&](const std::string& id, const RecordPtr& record) {
      if (hasBody(record)) out->emplace(itemSlug(*record), id);  // the first one wins
    });
    return Shared(std::move(out));
  });
}

// The group key of a record in the children index; false when unlisted.
bool parentKey(const Json& record, std::string& key) {
  // The key is "=" plus the folder id, or empty for top level when the value is missing or not a
  // string; the prefix keeps a folder id "" apart from the top level.
  const auto set = [&key](const Json* value) {
    key = value != nullptr && value->is_string() ? "=" + value->get<std::string>() : "";
    return true;
  };
  // Checked in order: a folder's parent, then a folder key even when null (top level), then the
  // body's folder. A record matching none is left out of the children index.
  if (stringField(record, "type") == "folder") return set(member(record, "parent"));
  if (record.is_object() && record.contains("folder")) return set(member(record, "folder"));
  if (hasFacet(record, "body")) return set(member(record["body"], "folder"));
  return false;
}

struct Relation {
  const char* key;
  const char* from;
  const char* field;
};

// Each entry gives the index key, the source record type and the field path, where a "links."
// prefix reads inside the links object.
constexpr Relation kRelations[] = {
    {"item.people", "item", "links.people"},  {"item.project", "item", "links.project"},
    {"item.place", "item", "links.place"},    {"item.about", "item", "links.about"},
    {"person.org", "person", "org"},          {"project.client", "project", "client"},
    {"org.related", "org", "related"},
};

}  // namespace

const RecordList& recordsOfType(const State& state, const std::string& type) {
  // One pass buckets every record by its type string, and every later type query reads the same
  // map.
  const Groups& groups = state.memo<Groups>("byType", [&state] {
    Groups out;
    state.recs().forEach([&out](const std::string&, const RecordPtr& record) {
      out[stringField(*record, "type")].push_back(record);
    });
    return out;
  });
  return groupOf(groups, type);
}

const RecordList& recordsWithFacet(const State& state, const std::string& facet) {
  // Memoised per facet name and drawn only from items, so other types never appear.
  return state.memo<RecordList>("facet:" + facet, [&state, &facet] {
    RecordList out;
    for (const RecordPtr& item : recordsOfType(state, "item")) {
      if (hasFacet(*item, facet)) out.push_back(item);
    }
    return out;
  });
}

const RecordList& children(const State& state, const std::optional<std::string>& folderId) {
  const Groups& groups = state.memo<Groups>("children", [&state] {
    Groups out;
    state.recs().forEach([&out](const std::string&, const RecordPtr& record) {
      std::string key;
      if (parentKey(*record, key)) out[key].push_back(record);
    });
    return out;
  });
  // Mirrors parentKey: nullopt asks for "" and an id for "=" plus that id.
  return groupOf(groups, folderId ? "=" + *folderId : std::string());
}

RecordPtr resolveRecord(const State& state, std::string_view idOrAlias) {
  if (idOrAlias.empty()) return nullptr;
  // A real identifier wins before any alias lookup.
  if (RecordPtr record = state.record(idOrAlias)) return record;
  const NameMap& ids = aliasIds(state);
  const auto it = ids.find(std::string(idOrAlias));
  return it == ids.end() ? nullptr : state.record(it->second);
}

std::string resolveId(const State& state, std::string_view idOrAlias) {
  const RecordPtr record = resolveRecord(state, idOrAlias);
  // Returns the resolved record's own id field, so an alias yields the real identifier.
  return record ? stringField(*record, "id") : std::string();
}

RecordPtr itemBySlug(const State& state, std::string_view slug) {
  const NameMap& bySlug = slugs(state);
  const auto it = bySlug.find(std::string(slug));
  return it == bySlug.end() ? nullptr : state.record(it->second);
}

RecordPtr folderByRole(const State& state, const std::string& role) {
  // The memo also stores an empty pointer, so a missing role is not searched again on the same
  // state.
  const RecordPtr& found = state.memo<RecordPtr>("role:" + role, [&state, &role] {
    for (const RecordPtr& folder : recordsOfType(state, "folder")) {
      if (stringField(*folder, "role") == role) return folder;
    }
    return RecordPtr();
  });
  return found;
}

// A type not in the table gives null.
RecordPtr homeFolder(const State& state, std::string_view type) {
  static const std::pair<std::string_view, const char*> kRoles[] = {
      {"note", "inbox"}, {"topic", "topics"},       {"person", "people"},
      {"org", "orgs"},   {"place", "wiki-places"}, {"project", "wiki-projects"}};
  for (const auto& [name, role] : kRoles) {
    if (name == type) return folderByRole(state, role);
  }
  return nullptr;
}

RecordList folderChain(const State& state, std::string_view folderId) {
  RecordList chain;
  std::unordered_set<std::string> seen;
  std::string current(folderId);
  while (true) {
    RecordPtr folder = state.record(current);
    // Stops at a missing record, a non-folder or an id already seen; e.g. a with parent b and b
    // with parent a gives [b, a].
    if (!folder || stringField(*folder, "type") != "folder" || !seen.insert(current).second) {
      break;
    }
    // Inserting at the front puts the top-most folder first.
    chain.insert(chain.begin(), folder);
    current = stringField(*folder, "parent");
  }
  return chain;
}

std::vector<std::string> folderPath(const State& state, std::string_view folderId) {
  std::vector<std::string> path;
  for (const RecordPtr& folder : folderChain(state, folderId)) {
    std::string title = stringField(*folder, "title");
    path.push_back(title.empty() ? stringField(*folder, "dir") : title);
  }
  return path;
}

const InboundMap& inbound(const State& state) {
  return state.memo<InboundMap>("inbound", [&state] {
    InboundMap out;
    state.recs().forEach([&](const std::string& id, const RecordPtr& record) {
      const std::string type = stringField(*record, "type");
      for (const Relation& relation : kRelations) {
        if (type != relation.from) continue;
        std::string_view field = relation.field;
        const Json* value = nullptr;
        if (field.substr(0, 6) == "links.") {
          if (const Json* links = member(*record, "links")) value = member(*links, field.substr(6));
        } else {
          value = member(*record, field);
        }
        if (value == nullptr) continue;
        std::vector<std::string> targets;
        if (value->is_array()) {
          for (const Json& entry : *value) {
            // Non-string array entries are skipped.
            if (entry.is_string()) targets.push_back(entry.get<std::string>());
          }
        } else if (value->is_string()) {
          targets.push_back(value->get<std::string>());
        }
        std::set<std::string> seen;
        for (const std::string& raw : targets) {
          // Targets go through aliases so a reference by alias lands under the real id, and an
          // unresolved raw value stays as its own key.
          std::string target = resolveId(state, raw);
          if (target.empty()) target = raw;
          // Deduplicated per record and relation; e.g. people ["a", an alias of a] gives one
          // reference under a.
          if (!seen.insert(target).second) continue;
          out[target].push_back(InboundRef{id, relation.key, relation.field});
        }
      }
    });
    return out;
  });
}

}  // namespace nuvra::kernel
