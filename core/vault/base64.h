// Base64 in the standard alphabet, as envelopes store salt, IV and ciphertext.
#ifndef NUVRA_VAULT_BASE64_H_
#define NUVRA_VAULT_BASE64_H_

#include <optional>
#include <string>
#include <string_view>

namespace nuvra::vault {

// Decodes letters, digits, '+' and '/' followed by at most two '='; returns
// nothing for any other text or an impossible length.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_BASE64_H_
