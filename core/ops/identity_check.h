// People and organisations must not hold official identity numbers: passport
// and identity-card numbers, tax and registration numbers, SI VAT identifiers
// and personal registration numbers (EMŠO) with valid check digits.
#ifndef NUVRA_OPS_IDENTITY_CHECK_H_
#define NUVRA_OPS_IDENTITY_CHECK_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::ops {

inline constexpr std::string_view kIdNumbersMessage = "ID numbers aren't stored in Zarn";

// Whether `text` contains an identity number in English or Slovenian form.
bool containsIdentityNumber(std::string_view text);

// Whether 13 digits pass the EMŠO test (day, month and check digit).
bool isValidEmso(std::string_view digits);

// The first top-level field of a person or organisation record holding an
// identity number in any string at any depth (an organisation's taxId is
// exempt), or nullopt.
std::optional<std::string> identityNumberField(const Json& record);

// Throws OpError invalid with the message above and that field.
void checkIdentityNumbers(const Json& record);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_IDENTITY_CHECK_H_
