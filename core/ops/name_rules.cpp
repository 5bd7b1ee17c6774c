/*
 * Turns titles into names and enforces naming rules. itemName collapses white space and refuses an
 * empty result. pageName adds a 200-unit length limit and requires the name to be unique, compared
 * after normalizeText, among the pages and body-bearing items in the same folder scope. When the
 * name is taken it throws duplicate-title with a free name as the hint.
 */
#include "core/ops/name_rules.h"

#include <optional>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/text/normalize.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

// The name a page or note is known by, or empty for other records.
std::string pageNameOf(const Json& record) {
  // Page types are known by their title; an item with a body facet by itemTitle. Anything else has
  // no page name and never collides.
  if (kernel::isPageType(kernel::stringField(record, "type"))) {
    return kernel::stringField(record, "title");
  }
  if (kernel::hasFacet(record, "body")) return kernel::itemTitle(record);
  return "";
}

}  // namespace

std::string itemName(const Json& title) {
  const std::string name = normalizeName(title.is_string() ? title.get<std::string>() : "");
  if (name.empty()) invalid("Name can't be empty", "title");
  return name;
}

std::string pageName(const kernel::State& state, const kernel::Registry& registry,
                     const Json& title, std::string_view selfId, const std::string& folderId) {
  const std::string name = itemName(title);
  if (textLength(name) > 200) invalid("Name is too long", "title");
  const std::optional<std::string> scope =
      folderId.empty() ? std::nullopt : std::optional<std::string>(folderId);
  // An empty folderId becomes nullopt, which selects the top-level records.
  const kernel::RecordList& siblings = kernel::children(state, scope);
  const auto holder = [&](const std::string& candidate) -> kernel::RecordPtr {
    const std::string wanted = kernel::normalizeText(candidate);
    for (const kernel::RecordPtr& record : siblings) {
      // The record with selfId is skipped, so a record never collides with its own name.
      if (kernel::stringField(*record, "id") == selfId) continue;
      const std::string other = pageNameOf(*record);
      if (!other.empty() && kernel::normalizeText(other) == wanted) return record;
    }
    return nullptr;
  };
  const kernel::RecordPtr other = holder(name);
  if (!other) return name;
  const kernel::RecordPtr folder = folderId.empty() ? nullptr : state.record(folderId);
  const std::string folderTitle = folder ? kernel::stringField(*folder, "title") : "";
  // For example, if "Plan" is taken in folder "Trip", the hint is "Plan · Trip". If that is taken
  // too, it tries "Plan 2", "Plan 3" and so on, until no sibling holds the name.
  std::string hint = name + " · " + (folderTitle.empty() ? std::string("new") : folderTitle);
  for (int n = 2; holder(hint); ++n) hint = name + " " + std::to_string(n);
  const std::string type = kernel::stringField(*other, "type");
  // Items are called notes here; other types use the registry's lower-case label.
  const std::string kind = type == "item" ? "note" : registry.lowerLabel(type);
  throw OpError(ErrorCode::kDuplicateTitle,
                "A " + kind + " called " + pageNameOf(*other) + " exists", "title", hint);
}

}  // namespace nuvra::ops
