// The rules each stored record must meet for its type, checked when a vault
// is opened and after every write. Pure functions of the record's JSON, so a
// caller may keep the result beside an immutable record.
#ifndef NUVRA_VAULT_RECORD_RULES_H_
#define NUVRA_VAULT_RECORD_RULES_H_

#include <string>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::vault {

// Every problem of `record`, in field order, each written
// "dotted.path: short description" (`task.status: status done must match
// done`, `emails: only one entry can be primary`). A record whose type the
// kernel does not know gives the single problem "unknown type <type>".
// Assumes `id`, `type` and `slug` were already found to be strings.
std::vector<std::string> recordProblems(const Json& record);

// The verdict on one record: empty when it is valid, otherwise the text that
// follows "Invalid record: " — "unknown type <type>" or the first three
// problems joined by "; ".
std::string validateRecord(const Json& record);

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_RECORD_RULES_H_
