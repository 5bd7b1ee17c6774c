// The earlier storage format of the same product ({version: 1, items}): its
// checks and its conversion into a version-2 document.
#ifndef NUVRA_VAULT_LEGACY_H_
#define NUVRA_VAULT_LEGACY_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::vault {

// Throws an `invalid` OpError with the first failing check's message.
void checkLegacyDocument(const Json& document, std::string_view kind);

// A date-time as JavaScript reads ISO text, as a UTC instant
// `YYYY-MM-DDTHH:MM:SS`; nothing when it is not one. Text with a zone is
// moved to UTC; a date-time without a zone is local time and a bare date UTC,
// as in JavaScript, so `localOffsetMinutes` (local minus UTC) is needed.
std::optional<std::string> legacyInstantUtc(std::string_view text, int localOffsetMinutes);

// Converts a checked legacy document of kind `todo` into a version-2 document
// (not yet run through the document checks). `localOffsetMinutes` is the
// page's offset of local time from UTC, used to write `updated` as local
// wall-clock time.
Json convertLegacyDocument(const Json& document, int localOffsetMinutes);

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_LEGACY_H_
