// Where pages and folders may live: trees, locked and bound folders, home
// folders of page types, directory names and default folders.
#ifndef NUVRA_OPS_FOLDER_RULES_H_
#define NUVRA_OPS_FOLDER_RULES_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/indexes.h"
#include "core/kernel/registry.h"
#include "core/kernel/state.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {

bool isFolder(const kernel::RecordPtr& record);
// A locked folder's role sentence or "This folder is locked.", else null.
std::optional<std::string> lockedSentence(const Json& folder);
// The existing record a folder is bound to, or null.
kernel::RecordPtr boundRecord(const kernel::State& state, const Json& folder);
// Whether `folderId` is `ancestorId` or lies inside it.
bool folderWithin(const kernel::State& state, std::string_view folderId,
                  std::string_view ancestorId);
// "Notes" or "Wiki".
std::string treeName(std::string_view tree);
// The folder a page goes to, else null (the parent of a folder, or the
// folder of a page or note).
std::string folderOf(const Json& record);

// Throws OpError with `code` (field folder) when a page of `type` may not
// live in `folderId`.
void checkPlacement(const kernel::State& state, const kernel::Registry& registry,
                    std::string_view type, const std::string& folderId, ErrorCode code);

// Folders directly inside `parentId` (empty: the top level) of `tree`.
kernel::RecordList subfolders(const kernel::State& state, const std::string& parentId,
                              std::string_view tree);
// `base` made unique among the sibling folders' `dir` by -2, -3, ...
std::string uniqueDir(const kernel::State& state, std::string_view tree,
                      const std::string& parentId, const std::string& base,
                      std::string_view selfId);
// Where pages of a removed top-level folder go: the inbox or topics role
// folder, else the first unlocked top-level folder by title; `except` never.
kernel::RecordPtr defaultFolder(const kernel::State& state, std::string_view tree,
                                std::string_view except);

// The question the interface asks before folder.delete: "Delete Work?" or
// "Delete Work? Its 2 notes and 1 folder move to Notes › Inbox."
std::string folderDeleteQuestion(const kernel::State& state, const Json& folder);

class TxContext;
// Moves folder `id` into `parentId` by the folder move rules; returns the
// toast text. Shared by folder.move and page.move.
std::string moveFolderTo(TxContext& ctx, const kernel::Registry& registry, const std::string& id,
                         const Json& parent);
// Empties folder `folderId` of `tree` before it is removed: its subfolders
// move into `parentId` (empty: the top level), its pages and notes into
// `pageTarget`; refused with "No folder to move the pages to" when a page has
// nowhere to go. Shared by folder.delete and deleting a record that moves its
// bound folder's notes.
void moveFolderContents(TxContext& ctx, const std::string& folderId, const std::string& tree,
                        const std::string& parentId, const std::string& pageTarget);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_FOLDER_RULES_H_
