// Derived views of a kernel state: records by type and facet, folder
// children and chains, additional identifiers, slugs and inbound relations.
// Each is built in one pass on first request and cached per state object.
#ifndef NUVRA_KERNEL_INDEXES_H_
#define NUVRA_KERNEL_INDEXES_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kernel/state.h"

namespace nuvra::kernel {

using RecordList = std::vector<RecordPtr>;

// Records of `type` in state order.
const RecordList& recordsOfType(const State& state, const std::string& type);

// Items having `facet` (see hasFacet) in state order.
const RecordList& recordsWithFacet(const State& state, const std::string& facet);

// Records directly inside a folder; nullopt asks for the top level.
const RecordList& children(const State& state, const std::optional<std::string>& folderId);

// getRecord, or else the record listing `idOrAlias` among its `ids`.
RecordPtr resolveRecord(const State& state, std::string_view idOrAlias);
// The identifier of resolveRecord, or empty when nothing resolves.
std::string resolveId(const State& state, std::string_view idOrAlias);

// The item with a body whose itemSlug is `slug` (the first in state order).
RecordPtr itemBySlug(const State& state, std::string_view slug);

// The first folder whose `role` is `role`.
RecordPtr folderByRole(const State& state, const std::string& role);
// The folder new pages of `type` go to, by the type's home role.
RecordPtr homeFolder(const State& state, std::string_view type);

// The folder and its ancestors, top-most first; a cycle ends the walk.
RecordList folderChain(const State& state, std::string_view folderId);
// Titles of folderChain (a folder without a title gives its `dir`).
std::vector<std::string> folderPath(const State& state, std::string_view folderId);

// One record pointing at another through a declared relation.
struct InboundRef {
  std::string from;
  std::string rel;
  std::string field;
};
using InboundMap = std::unordered_map<std::string, std::vector<InboundRef>>;

// Target identifier -> the references to it, in state order.
const InboundMap& inbound(const State& state);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_INDEXES_H_
