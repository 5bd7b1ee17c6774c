/*
 * Implements the folder placement rules declared in folder_rules.h as read-only queries over a
 * kernel::State. Each function only looks records up and either returns an answer or throws
 * OpError; none of them patches anything. Folders are records of type "folder" carrying tree,
 * parent, dir, locked, role and bind fields. folderChain walks ancestors for the containment
 * checks, and subfolders gathers siblings for the name and dir uniqueness checks. The ops call
 * these before writing, so a refusal comes before any change.
 */
#include "core/ops/folder_rules.h"

#include "core/kernel/record.h"
#include "core/kernel/text/collate.h"
#include "core/ops/op_args.h"

namespace nuvra::ops {

using kernel::RecordPtr;
using kernel::stringField;

// A null record counts as not a folder, so the results of ctx.get and state.record can be passed
// in unchecked.
bool isFolder(const RecordPtr& record) {
  return record && stringField(*record, "type") == "folder";
}

std::optional<std::string> lockedSentence(const Json& folder) {
  const Json* locked = argMember(folder, "locked");
  // Only a JSON true locks the folder; a missing field or false leaves it unlocked.
  if (locked == nullptr || *locked != true) return std::nullopt;
  // A role with its own sentence takes precedence over the generic text; the tests expect
  // "Captures land here." for the notes inbox.
  if (auto sentence = kernel::folderRoleSentence(stringField(folder, "role"))) return sentence;
  return std::string("This folder is locked.");
}

RecordPtr boundRecord(const kernel::State& state, const Json& folder) {
  const std::string bind = stringField(folder, "bind");
  // An empty bind means the folder is unbound, and no lookup is made.
  return bind.empty() ? nullptr : state.record(bind);
}

bool folderWithin(const kernel::State& state, std::string_view folderId,
                  std::string_view ancestorId) {
  // The chain includes the folder itself: the self-move refusal in the tests depends on this
  // returning true when both ids are equal.
  for (const RecordPtr& folder : kernel::folderChain(state, folderId)) {
    if (stringField(*folder, "id") == ancestorId) return true;
  }
  return false;
}

// Any tree other than "wiki" is named Notes.
std::string treeName(std::string_view tree) { return tree == "wiki" ? "Wiki" : "Notes"; }

std::string folderOf(const Json& record) {
  // Reads the same places that moveFolderContents writes: a folder's parent, a body-facet page's
  // body.folder, otherwise the top-level folder field.
  if (stringField(record, "type") == "folder") return stringField(record, "parent");
  if (kernel::hasFacet(record, "body")) return stringField(record["body"], "folder");
  return stringField(record, "folder");
}

void checkPlacement(const kernel::State& state, const kernel::Registry& registry,
                    std::string_view type, const std::string& folderId, ErrorCode code) {
  const RecordPtr folder = state.record(folderId);
  if (!isFolder(folder)) throw OpError(code, "Folder not found.", "folder");
  const kernel::TypeDef* def = registry.typeDef(type);
  // A type with no TypeDef is placed as if it belonged to the notes tree.
  const std::string tree = def != nullptr ? def->tree : "notes";
  if (stringField(*folder, "tree") != tree) {
    throw OpError(code, tree == "wiki" ? "Wiki pages stay in the Wiki." : "Notes stay in Notes.",
                  "folder");
  }
  if (type == "topic") {
    // A topic may not sit anywhere under the people, orgs, wiki-places or wiki-projects role
    // folders. Every folder in the target's chain is checked, not just the target itself.
    for (const RecordPtr& step : kernel::folderChain(state, folderId)) {
      const std::string role = stringField(*step, "role");
      if (role == "people" || role == "orgs" || role == "wiki-places" || role == "wiki-projects") {
        throw OpError(code, "Wiki pages go in Business, Places, Topics or your own folders.",
                      "folder");
      }
    }
  }
  // These four types must sit in their home folder or below it. The refusal spells out the home
  // folder's path joined with " › ", after the type's plural label.
  if (type == "person" || type == "org" || type == "place" || type == "project") {
    const RecordPtr home = kernel::homeFolder(state, type);
    if (!home) throw OpError(code, "Home folder missing.", "folder");
    const std::string homeId = stringField(*home, "id");
    if (!folderWithin(state, folderId, homeId)) {
      std::string path;
      for (const std::string& part : kernel::folderPath(state, homeId)) {
        path += (path.empty() ? "" : " › ") + part;
      }
      throw OpError(code, (def ? def->plural : std::string(type)) + " live in " + path + ".",
                    "folder");
    }
  }
}

kernel::RecordList subfolders(const kernel::State& state, const std::string& parentId,
                              std::string_view tree) {
  kernel::RecordList out;
  // A linear scan over every folder, kept only when both parent and tree match.
  for (const RecordPtr& folder : kernel::recordsOfType(state, "folder")) {
    if (stringField(*folder, "parent") == parentId && stringField(*folder, "tree") == tree) {
      out.push_back(folder);
    }
  }
  return out;
}

std::string uniqueDir(const kernel::State& state, std::string_view tree,
                      const std::string& parentId, const std::string& base,
                      std::string_view selfId) {
  const kernel::RecordList siblings = subfolders(state, parentId, tree);
  const auto taken = [&](const std::string& dir) {
    for (const RecordPtr& folder : siblings) {
      if (stringField(*folder, "id") != selfId && stringField(*folder, "dir") == dir) return true;
    }
    return false;
  };
  // base itself is tried first, then base-2, base-3 and so on, until no other sibling uses the
  // name. With "garden" and "garden-2" taken, the result is "garden-3".
  std::string dir = base.empty() ? "untitled" : base;
  for (int n = 2; taken(dir); ++n) dir = base + "-" + std::to_string(n);
  return dir;
}

RecordPtr defaultFolder(const kernel::State& state, std::string_view tree,
                        std::string_view except) {
  // The role folder (topics for the Wiki, inbox for Notes) is used only if it isn't except and
  // belongs to the same tree.
  const RecordPtr role = kernel::folderByRole(state, tree == "wiki" ? "topics" : "inbox");
  if (role && stringField(*role, "id") != except && stringField(*role, "tree") == tree) {
    return role;
  }
  RecordPtr best;
  for (const RecordPtr& folder : subfolders(state, "", tree)) {
    // Otherwise the result is the lowest title by compareSl among unlocked top-level folders,
    // skipping except. On equal titles the first one seen is kept, and the result is null if no
    // folder qualifies.
    if (stringField(*folder, "id") == except || lockedSentence(*folder)) continue;
    if (!best || kernel::compareSl(stringField(*folder, "title"), stringField(*best, "title")) < 0) {
      best = folder;
    }
  }
  return best;
}

}  // namespace nuvra::ops
