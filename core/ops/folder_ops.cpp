// Folder operations: create, rename, move and delete.
#include <string>

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/text/normalize.h"
#include "core/ops/folder_rules.h"
#include "core/ops/generic_ops.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_support.h"

namespace nuvra::ops {
namespace {

using kernel::RecordPtr;
using kernel::stringField;

// A normalised folder name, refused when empty, with "/" or already used
// among the folders of `parentId`.
std::string folderName(const kernel::State& state, const Json& title, std::string_view tree,
                       const std::string& parentId, std::string_view selfId, ErrorCode takenCode) {
  // A non-string title is read as "", so it fails the empty check below as a normal refusal
  // instead of a JSON type error.
  const std::string name = normalizeName(title.is_string() ? title.get<std::string>() : "");
  if (name.empty()) invalid("Name can't be empty.", "title");
  if (name.find('/') != std::string::npos) invalid("Folder names can't contain /.", "title");
  // Clashes are detected on normalizeText of both names, not on the raw titles. For example, "
  // ideas " is first trimmed to "ideas", which then clashes with the existing folder Ideas (the
  // test expects kDuplicateTitle).
  const std::string key = kernel::normalizeText(name);
  for (const RecordPtr& sibling : subfolders(state, parentId, tree)) {
    // selfId skips the folder being renamed or moved, so keeping its own title is not a clash.
    // Create passes an empty selfId.
    if (stringField(*sibling, "id") == selfId) continue;
    if (kernel::normalizeText(stringField(*sibling, "title")) == key) {
      // The error code comes from the caller: create and rename pass kDuplicateTitle, moveFolderTo
      // passes kLocked.
      throw OpError(takenCode, "A folder called " + name + " exists here.", "title");
    }
  }
  return name;
}

// Refuses changes to a locked folder or one bound to a record.
void requireFree(const TxContext& ctx, const kernel::Registry& registry, const Json& folder,
                 const char* verb) {
  // The lock is checked first, so a folder that is both locked and bound reports the lock
  // sentence.
  if (auto sentence = lockedSentence(folder)) throw OpError(ErrorCode::kLocked, *sentence);
  if (const RecordPtr bound = boundRecord(*ctx.state(), folder)) {
    // verb starts the second sentence. For folder.delete on a folder bound to the project Garden
    // this gives "Belongs to Garden. Delete the project instead."
    throw OpError(ErrorCode::kLocked, "Belongs to " + titleOf(ctx, registry, bound) + ". " + verb +
                                          " the " + registry.lowerLabel(stringField(*bound, "type")) +
                                          " instead.");
  }
}

RecordPtr mustFolder(const TxContext& ctx, const Json& args) {
  // ctx.get may give null for an unknown id, and isFolder treats null as not a folder. So a
  // missing id and a non-folder id both end in kNotFound.
  const RecordPtr folder = ctx.get(argString(args, "id"));
  if (!isFolder(folder)) throw OpError(ErrorCode::kNotFound, "Folder not found.");
  return folder;
}

Json folderCreate(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const std::string tree = argString(args, "tree");
  // Only the two trees are accepted, because tree scopes the sibling names and dir values checked
  // below.
  if (tree != "notes" && tree != "wiki") invalid("Pick Notes or Wiki", "tree");
  const std::string id = argString(args, "id");
  // compare(0, 7, "folder:") tests for exactly that prefix; shorter ids fail the comparison.
  if (!kernel::isRecordId(id) || id.compare(0, 7, "folder:") != 0) invalid("Bad folder id", "id");
  std::string parent = argString(args, "parent");
  if (!parent.empty()) {
    // A given parent must be a folder of the same tree; parent is then reset to the stored id of
    // that record.
    const RecordPtr folder = ctx.get(parent);
    if (!isFolder(folder) || stringField(*folder, "tree") != tree) {
      invalid("Folders stay in " + treeName(tree) + ".", "parent");
    }
    parent = stringField(*folder, "id");
  }
  // A missing title becomes "" and is refused as empty. Uniqueness is checked among the folders
  // under parent, where "" means the top level.
  const std::string name = folderName(*ctx.state(), hasArg(args, "title") ? args["title"] : Json(""),
                                      tree, parent, "", ErrorCode::kDuplicateTitle);
  // dir is the slugified name made unique among the siblings; "Business" becomes "business" in the
  // tests. uniqueDir gets an empty selfId because the new folder is not yet among the siblings.
  const RecordPtr created = ctx.create(
      Json{{"id", id},
           {"type", "folder"},
           {"slug", kernel::idSuffix(id)},
           {"title", name},
           {"tree", tree},
           {"parent", parent.empty() ? Json(nullptr) : Json(parent)},
           {"dir", uniqueDir(*ctx.state(), tree, parent, kernel::slugify(name), "")},
           {"locked", false}});
  ctx.log("created", id, "Created folder " + name);
  // The result carries the route of the new folder so the interface can navigate to it; the tests
  // expect "#/notes/f/f1" for folder:f1.
  return toastResult("Created folder " + name, true, registry.route(created.get(), *ctx.state()));
}

Json folderRename(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr folder = mustFolder(ctx, args);
  requireFree(ctx, registry, *folder, "Rename");
  const std::string id = stringField(*folder, "id");
  const std::string name =
      folderName(*ctx.state(), hasArg(args, "title") ? args["title"] : Json(""),
                 stringField(*folder, "tree"), stringField(*folder, "parent"), id,
                 ErrorCode::kDuplicateTitle);
  const std::string old = stringField(*folder, "title");
  // The comparison is exact, so a change of case alone still counts as a rename, even though
  // folderName sees the two names as equal. An identical name writes no patch and no log entry and
  // returns null.
  if (name == old) return nullptr;
  ctx.patch(id, Json{{"title", name}});
  ctx.log("renamed", id, "Renamed " + old + " to " + name);
  return toastResult("Renamed to " + name);
}

Json folderMove(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr folder = mustFolder(ctx, args);
  // A missing parent becomes null, which moveFolderTo refuses, because a folder can't be moved to
  // the top level.
  return toastResult(moveFolderTo(ctx, registry, stringField(*folder, "id"),
                                  hasArg(args, "parent") ? args["parent"] : Json(nullptr)));
}

Json folderDelete(const kernel::Registry& registry, TxContext& ctx, const Json& args) {
  const RecordPtr folder = mustFolder(ctx, args);
  // All checks run before anything changes, so a refusal writes nothing.
  requireFree(ctx, registry, *folder, "Delete");
  const std::string id = stringField(*folder, "id");
  const std::string tree = stringField(*folder, "tree");
  const std::string parent = stringField(*folder, "parent");
  // The question is built before the contents move and the folder is removed, because it counts
  // the children and reads the parent.
  const std::string question = folderDeleteQuestion(*ctx.state(), *folder);
  // Pages go to the parent folder. A top-level folder's pages go to the tree's defaultFolder,
  // which excludes the folder being deleted. If there is none, pageTarget stays empty and
  // moveFolderContents refuses only when a page actually needs moving.
  std::string pageTarget = parent;
  if (pageTarget.empty()) {
    if (const RecordPtr fallback = defaultFolder(*ctx.state(), tree, id)) {
      pageTarget = stringField(*fallback, "id");
    }
  }
  // Subfolders move to parent, which is the top level when parent is empty.
  moveFolderContents(ctx, id, tree, parent, pageTarget);
  ctx.remove(id);
  // The question mark follows the title; a "?" inside the title stays.
  std::string line = question;
  // mark indexes the byte right after "Delete " and the title, where the question puts its "?".
  // For the title Ideas: 7 + 5 = 12, so "Delete Ideas? Its …" is logged as "Delete Ideas. Its …".
  // Both lengths are in UTF-8 bytes, so the index also holds for non-ASCII titles.
  const std::size_t mark = std::string("Delete ").size() + stringField(*folder, "title").size();
  if (mark < line.size() && line[mark] == '?') line[mark] = '.';
  ctx.log("deleted", id, line);
  // The parent is looked up again after the move. Navigation goes to that parent, or to "#/notes"
  // or "#/wiki" for a top-level folder.
  const RecordPtr parentFolder = parent.empty() ? nullptr : ctx.get(parent);
  const std::string nav =
      parentFolder ? registry.route(parentFolder.get(), *ctx.state()) : "#/" + tree;
  return toastResult("Deleted folder " + stringField(*folder, "title"), true, nav);
}

using Body = Json (*)(const kernel::Registry&, TxContext&, const Json&);

// The lambda captures registry by reference, so the registry must outlive every op registered with
// it. body is a plain function pointer and is copied into the lambda.
OpExec bind(const kernel::Registry& registry, Body body) {
  return [&registry, body](TxContext& ctx, const Json& args) { return body(registry, ctx, args); };
}

// plural(1, "note") gives "1 note"; plural(2, "folder") gives "2 folders"; zero takes the s too
// ("0 notes").
std::string plural(std::size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string moveFolderTo(TxContext& ctx, const kernel::Registry& registry, const std::string& id,
                         const Json& parent) {
  const RecordPtr folder = ctx.must(id);
  // The lock and binding are checked as in requireFree, but the bound case says the folder moves
  // with its record instead of naming a verb.
  if (auto sentence = lockedSentence(*folder)) throw OpError(ErrorCode::kLocked, *sentence);
  if (const RecordPtr bound = boundRecord(*ctx.state(), *folder)) {
    throw OpError(ErrorCode::kLocked,
                  "Belongs to " + titleOf(ctx, registry, bound) + ". It moves with it.");
  }
  // A null, non-string or empty parent is refused, so a folder can't be moved to the top level
  // this way. Every refusal in this function except "Already here." uses kLocked.
  if (!parent.is_string() || parent.get_ref<const std::string&>().empty()) {
    throw OpError(ErrorCode::kLocked, "Folders live inside Notes or Wiki.", "parent");
  }
  const RecordPtr target = ctx.get(parent.get<std::string>());
  if (!isFolder(target)) throw OpError(ErrorCode::kLocked, "Target folder not found.", "parent");
  const std::string tree = stringField(*folder, "tree");
  const std::string targetId = stringField(*target, "id");
  if (stringField(*target, "tree") != tree) {
    throw OpError(ErrorCode::kLocked, "Folders stay in " + treeName(tree) + ".", "parent");
  }
  // folderWithin(target, id) is true when the target is the folder itself or lies inside it.
  // Moving there would detach the subtree into a cycle; the test that moves folder:notes-ideas
  // into itself ends here.
  if (folderWithin(*ctx.state(), targetId, id)) {
    throw OpError(ErrorCode::kLocked, "A folder can't move into itself.", "parent");
  }
  // Moving to the current parent is refused as invalid rather than treated as a no-op.
  if (stringField(*folder, "parent") == targetId) invalid("Already here.", "parent");
  const std::string title = stringField(*folder, "title");
  // The title is checked against the target's subfolders; only the throw matters here, and the
  // returned name is discarded.
  folderName(*ctx.state(), Json(title), tree, targetId, id, ErrorCode::kLocked);
  // The folder keeps its own dir if that dir is free among the new siblings, otherwise it gets -2,
  // -3 and so on. Passing id as selfId keeps the folder from clashing with itself.
  ctx.patch(id, Json{{"parent", targetId},
                     {"dir", uniqueDir(*ctx.state(), tree, targetId, stringField(*folder, "dir"), id)}});
  const std::string targetTitle = stringField(*target, "title");
  ctx.log("moved", id, "Moved folder " + title + " to " + targetTitle);
  return "Moved " + title + " to " + targetTitle;
}

void moveFolderContents(TxContext& ctx, const std::string& folderId, const std::string& tree,
                        const std::string& parentId, const std::string& pageTarget) {
  // The children are copied into a list once, before any patch, so reparenting them doesn't change
  // what the loop walks.
  const kernel::RecordList inside = kernel::children(*ctx.state(), folderId);
  for (const RecordPtr& child : inside) {
    const std::string childId = stringField(*child, "id");
    if (isFolder(child)) {
      // A null parent stores the top level. Each subfolder keeps its dir if that dir is free under
      // the new parent.
      ctx.patch(childId, Json{{"parent", parentId.empty() ? Json(nullptr) : Json(parentId)},
                              {"dir", uniqueDir(*ctx.state(), tree, parentId,
                                                stringField(*child, "dir"), childId)}});
      continue;
    }
    // The check runs once per page, so a folder that holds only subfolders can be emptied with an
    // empty pageTarget.
    if (pageTarget.empty()) invalid("No folder to move the pages to");
    // Pages with a body facet keep their folder in body.folder, the others in a top-level folder
    // field, which is the same split folderOf reads. The whole body object is patched back with
    // the new folder set.
    if (kernel::hasFacet(*child, "body")) {
      Json body = (*child)["body"];
      body["folder"] = pageTarget;
      ctx.patch(childId, Json{{"body", body}});
    } else {
      ctx.patch(childId, Json{{"folder", pageTarget}});
    }
  }
}

std::string folderDeleteQuestion(const kernel::State& state, const Json& folder) {
  const std::string id = stringField(folder, "id");
  const std::string title = stringField(folder, "title");
  const std::string tree = stringField(folder, "tree");
  std::size_t pages = 0;
  std::size_t folders = 0;
  // Only direct children are counted, split into folders and everything else.
  for (const RecordPtr& child : kernel::children(state, id)) {
    if (isFolder(child)) {
      ++folders;
    } else {
      ++pages;
    }
  }
  // An empty folder gets the bare question, as in "Delete Sub?".
  if (pages == 0 && folders == 0) return "Delete " + title + "?";
  const RecordPtr parent = state.record(stringField(folder, "parent"));
  // Subfolders go to the parent's title, or to the tree name at the top level. Pages of a
  // top-level folder go to the default folder, shown as "Notes › Inbox".
  std::string folderDest = parent ? stringField(*parent, "title") : treeName(tree);
  std::string pageDest = folderDest;
  if (!parent) {
    if (const RecordPtr fallback = defaultFolder(state, tree, id)) {
      pageDest = treeName(tree) + " › " + stringField(*fallback, "title");
    }
  }
  const std::string pageCount = plural(pages, tree == "wiki" ? "page" : "note");
  const std::string folderCount = plural(folders, "folder");
  // One clause is used when both kinds share a destination or only one kind exists. The verb is
  // singular only when exactly one child moves: 2 notes and 0 folders give "Its 2 notes move to
  // …".
  if (pageDest == folderDest || pages == 0 || folders == 0) {
    std::string counts;
    if (pages > 0) counts = pageCount;
    if (folders > 0) counts += (counts.empty() ? "" : " and ") + folderCount;
    const std::string dest = pages > 0 ? pageDest : folderDest;
    return "Delete " + title + "? Its " + counts + (pages + folders == 1 ? " moves" : " move") +
           " to " + dest + ".";
  }
  // Otherwise two clauses are used. For top-level Ideas with 1 note and 1 folder: "Its 1 note
  // moves to Notes › Inbox and its 1 folder to Notes."
  return "Delete " + title + "? Its " + pageCount + (pages == 1 ? " moves" : " move") + " to " +
         pageDest + " and its " + folderCount + " to " + folderDest + ".";
}

void registerFolderOps(OpRegistry& ops, const kernel::Registry& registry) {
  // Only folder.create is registered as kOffline and is also open to agent-intake; its ids field
  // lists the "id" argument.
  OpDef create = makeOp("folder.create", "Create folder", OpMode::kOffline, true,
                        {"web", "cli", "agent-intake"}, bind(registry, folderCreate));
  create.ids = {"id"};
  ops.defineOp(std::move(create));
  ops.defineOp(makeOp("folder.rename", "Rename folder", OpMode::kOnline, true, {"web", "cli"},
                      bind(registry, folderRename)));
  ops.defineOp(makeOp("folder.move", "Move folder", OpMode::kOnline, true, {"web", "cli"},
                      bind(registry, folderMove)));
  ops.defineOp(makeOp("folder.delete", "Delete folder", OpMode::kOnline, true, {"web", "cli"},
                      bind(registry, folderDelete)));
}

void registerGenericOps(OpRegistry& ops, const kernel::Registry& registry) {
  // Registers the four groups in turn, binding the same registry reference into every op.
  registerItemOps(ops, registry);
  registerPageOps(ops, registry);
  registerRecordOps(ops, registry);
  registerFolderOps(ops, registry);
}

}  // namespace nuvra::ops
