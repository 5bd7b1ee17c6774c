#include "core/kernel/indexes.h"

#include <set>
#include <unordered_set>

namespace nuvra::kernel {
namespace {

using Groups = std::unordered_map<std::string, RecordList>;

const RecordList& emptyList() {
  static const RecordList empty;
  return empty;
}

const RecordList& groupOf(const Groups& groups, const std::string& key) {
  const auto it = groups.find(key);
  return it == groups.end() ? emptyList() : it->second;
}

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

struct Aliases {
  std::unordered_map<std::string, std::string> ids;
  std::unordered_map<std::string, std::string> slugs;
};

const Aliases& aliases(const State& state) {
  return state.memo<Aliases>("aliases", [&state] {
    Aliases out;
    state.recs().forEach([&](const std::string& id, const RecordPtr& record) {
      if (const Json* ids = member(*record, "ids"); ids != nullptr && ids->is_array()) {
        for (const Json& extra : *ids) {
          if (!extra.is_string()) continue;
          const auto& name = extra.get_ref<const std::string&>();
          if (state.recs().contains(name)) continue;
          out.ids[name] = id;  // later records win
        }
      }
      if (hasFacet(*record, "body")) {
        out.slugs.emplace(itemSlug(*record), id);  // the first one wins
      }
    });
    return out;
  });
}

// The group key of a record in the children index; false when unlisted.
bool parentKey(const Json& record, std::string& key) {
  const auto set = [&key](const Json* value) {
    key = value != nullptr && value->is_string() ? "=" + value->get<std::string>() : "";
    return true;
  };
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

constexpr Relation kRelations[] = {
    {"item.people", "item", "links.people"},  {"item.project", "item", "links.project"},
    {"item.place", "item", "links.place"},    {"item.about", "item", "links.about"},
    {"person.org", "person", "org"},          {"project.client", "project", "client"},
    {"org.related", "org", "related"},
};

}  // namespace

const RecordList& recordsOfType(const State& state, const std::string& type) {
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
  return groupOf(groups, folderId ? "=" + *folderId : std::string());
}

RecordPtr resolveRecord(const State& state, std::string_view idOrAlias) {
  if (idOrAlias.empty()) return nullptr;
  if (RecordPtr record = state.record(idOrAlias)) return record;
  const auto& ids = aliases(state).ids;
  const auto it = ids.find(std::string(idOrAlias));
  return it == ids.end() ? nullptr : state.record(it->second);
}

std::string resolveId(const State& state, std::string_view idOrAlias) {
  const RecordPtr record = resolveRecord(state, idOrAlias);
  return record ? stringField(*record, "id") : std::string();
}

RecordPtr itemBySlug(const State& state, std::string_view slug) {
  const auto& slugs = aliases(state).slugs;
  const auto it = slugs.find(std::string(slug));
  return it == slugs.end() ? nullptr : state.record(it->second);
}

RecordPtr folderByRole(const State& state, const std::string& role) {
  const RecordPtr& found = state.memo<RecordPtr>("role:" + role, [&state, &role] {
    for (const RecordPtr& folder : recordsOfType(state, "folder")) {
      if (stringField(*folder, "role") == role) return folder;
    }
    return RecordPtr();
  });
  return found;
}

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
    if (!folder || stringField(*folder, "type") != "folder" || !seen.insert(current).second) {
      break;
    }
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
            if (entry.is_string()) targets.push_back(entry.get<std::string>());
          }
        } else if (value->is_string()) {
          targets.push_back(value->get<std::string>());
        }
        std::set<std::string> seen;
        for (const std::string& raw : targets) {
          std::string target = resolveId(state, raw);
          if (target.empty()) target = raw;
          if (!seen.insert(target).second) continue;
          out[target].push_back(InboundRef{id, relation.key, relation.field});
        }
      }
    });
    return out;
  });
}

}  // namespace nuvra::kernel
