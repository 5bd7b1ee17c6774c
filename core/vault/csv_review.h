// Reviewing a task file before import: every data row becomes a review row
// that says whether it is usable and whether it repeats a row or a todo, and
// the vault fingerprint pins the state the review was made against.
#ifndef NUVRA_VAULT_CSV_REVIEW_H_
#define NUVRA_VAULT_CSV_REVIEW_H_

#include <string>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::vault {

inline constexpr std::size_t kMaxImportRows = 500;

// Review rows in file order: {title, body, fields: {day, deadline}, key,
// parent, duplicate, problem, selected}. The page gives each row its fresh
// identifier. Refuses a malformed file or header with an `invalid` OpError.
Json reviewCsv(std::string_view text, const kernel::State& state);

// Throws the row validation's message for a row that cannot become a todo.
void validateReviewRow(const Json& row);

// The title, body, day and deadline of a row or a todo, as one comparable key.
std::string duplicateSignature(std::string_view title, std::string_view body,
                               std::string_view day, std::string_view deadline);

// A digest of every record with its body, in identifier order: equal exactly
// when the records and bodies are equal. Cached per state.
const std::string& vaultFingerprint(const kernel::State& state);

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_CSV_REVIEW_H_
