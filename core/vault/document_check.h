// Whether a vault document may be opened or saved: the checks of a version-2
// document, the choice between them and the earlier format's checks, and the
// conversion of an earlier document into a checked version-2 one.
#ifndef NUVRA_VAULT_DOCUMENT_CHECK_H_
#define NUVRA_VAULT_DOCUMENT_CHECK_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::vault {

inline constexpr std::size_t kMaxRecords = 20000;

// The verdict on the record at `index` of `recs`, as validateRecord gives it
// (empty when valid). The engine passes one that reads a result kept beside
// each immutable record, so unchanged records are not checked again.
using RecordVerdict = std::function<std::string(std::size_t index, const Json& record)>;

// A rule over the whole document, run after the record and body checks; it
// throws an OpError with its own message when the document breaks it.
using DocumentRule = std::function<void(const Json& document)>;

// What the document check needs besides the document. An empty
// `recordVerdict` checks every record afresh with validateRecord.
struct DocumentRules {
  RecordVerdict recordVerdict;
  std::vector<DocumentRule> rules;
};

// The checks of a version-2 document, in order, stopping at the first
// failure: its shape ("Invalid Zarn vault"), each record ("Invalid record",
// or "Invalid record: " and the record's verdict), each body ("Invalid body"),
// then `rules.rules` in order. Refusals are `invalid` OpErrors.
void checkDocument(const Json& document, const DocumentRules& rules = {});

// A version-2 document goes through checkDocument; anything else through the
// checks of the earlier format for application kind `kind`.
void validateDocument(const Json& document, std::string_view kind, const DocumentRules& rules = {});

// A checked version-2 document: a version-2 input is only checked; anything
// else must pass the earlier format's checks and is converted, with
// `localOffsetMinutes` (local time minus UTC) giving local wall-clock times,
// and the result checked in turn.
Json migrateDocument(Json document, std::string_view kind, int localOffsetMinutes,
                     const DocumentRules& rules = {});

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_DOCUMENT_CHECK_H_
