// The encrypted envelope: what the local store keeps under `current` and what
// a backup file contains. Parsing checks its shape; decryption is the page's.
#ifndef NUVRA_VAULT_ENVELOPE_H_
#define NUVRA_VAULT_ENVELOPE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::vault {

inline constexpr std::size_t kMaxBackupChars = 8388608;
inline constexpr std::size_t kMaxDocumentBytes = 5242880;

// Checks an envelope's text for the application kind `kind` and returns the
// envelope object in its stored key order; refusals are `invalid` OpErrors.
Json parseEnvelope(std::string_view text, std::string_view kind);

// An envelope checked as parseEnvelope checks it, split for decryption: every
// field but the ciphertext, in stored key order, and the decoded ciphertext.
struct EnvelopeParts {
  Json head;
  std::string ciphertext;
};
EnvelopeParts readEnvelope(std::string_view text, std::string_view kind);

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_ENVELOPE_H_
