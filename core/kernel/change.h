// A change to one record or one body text, and the ordered change set that
// operations produce and states apply.
#ifndef NUVRA_KERNEL_CHANGE_H_
#define NUVRA_KERNEL_CHANGE_H_

#include <memory>
#include <string>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::kernel {

enum class ChangeKind { kRec, kBody };

// `before`/`after` null means the record or body did not exist / is removed.
// A body value is a Json string.
struct Change {
  ChangeKind kind = ChangeKind::kRec;
  std::string id;
  std::shared_ptr<const Json> before;
  std::shared_ptr<const Json> after;
};

using ChangeSet = std::vector<Change>;

// {kind: "rec"|"body", id, before, after} with null for absent values.
Json changeToJson(const Change& change);
Json changesToJson(const ChangeSet& changes);

// Reads the shape above back; throws OpError `invalid` for a malformed entry.
Change changeFromJson(const Json& value);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_CHANGE_H_
