/*
 * Checks the text of an encrypted envelope for one application kind. It returns the envelope
 * either as a reordered object or split into header fields and decoded ciphertext. checkEnvelope
 * runs its checks in a fixed order: length, JSON syntax, the four fixed header values, the exact
 * key set, then the Base64 fields and their decoded sizes. Both public functions run it and then
 * copy the header fields in kHeadKeys order.
 */
#include "core/vault/envelope.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/kernel/json_parse.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/vault/base64.h"

namespace nuvra::vault {
namespace {

// With atLeast false the decoded size must equal `size`; with atLeast true, `size` is a minimum.
std::optional<std::string> decodedTo(const Json& value, std::size_t size, bool atLeast) {
  if (!value.is_string()) return std::nullopt;
  auto bytes = decodeBase64(value.get_ref<const std::string&>());
  if (!bytes || (atLeast ? bytes->size() < size : bytes->size() != size)) return std::nullopt;
  return bytes;
}

// The parsed envelope after every check, with its decoded ciphertext.
struct Checked {
  Json envelope;
  std::string ciphertext;
};

Checked checkEnvelope(std::string_view text, std::string_view kind) {
  // The length counts UTF-16 units, as a JavaScript string's length does, and is tested before any
  // parsing.
  if (kernel::utf16Length(text) > kMaxBackupChars) ops::invalid("Backup exceeds 8 MB");
  Json envelope;
  try {
    envelope = kernel::parseJson(text);
  } catch (const Json::exception& e) {
    // Syntax errors and numbers out of range alike.
    ops::invalid(e.what());
  }
  // A missing key and a non-object envelope both read as a null value, which fails every
  // comparison below. So an array or null text is refused as unsupported.
  auto field = [&](const char* key) -> const Json& {
    static const Json kMissing;
    if (!envelope.is_object()) return kMissing;
    auto it = envelope.find(key);
    return it == envelope.end() ? kMissing : *it;
  };
  if (field("version") != 1 || field("app") != kind || field("kdf") != "PBKDF2-SHA256" ||
      field("iterations") != 600000) {
    ops::invalid("Unsupported backup for this app");
  }
  // The envelope must be an object here, since a non-object fails the version test above.
  // Comparing sorted keys refuses both extra and missing keys.
  std::vector<std::string> keys;
  for (const auto& item : envelope.items()) keys.push_back(item.key());
  std::sort(keys.begin(), keys.end());
  static const std::vector<std::string> kExpected = {"app", "ciphertext", "iterations", "iv",
                                                    "kdf", "salt", "version"};
  if (keys != kExpected) ops::invalid("Unexpected backup fields");
  std::optional<std::string> ciphertext;
  if (!decodedTo(field("salt"), 16, false) || !decodedTo(field("iv"), 12, false) ||
      !(ciphertext = decodedTo(field("ciphertext"), 16, true))) {
    ops::invalid("Invalid encrypted vault");
  }
  return {std::move(envelope), std::move(*ciphertext)};
}

constexpr const char* kHeadKeys[] = {"version", "app", "kdf", "iterations", "salt", "iv"};

}  // namespace

Json parseEnvelope(std::string_view text, std::string_view kind) {
  Checked checked = checkEnvelope(text, kind);
  Json ordered = Json::object();
  // Header keys go in first, in kHeadKeys order, and ciphertext last, so the result's key order
  // doesn't depend on the input's.
  for (const char* key : kHeadKeys) ordered[key] = checked.envelope[key];
  ordered["ciphertext"] = std::move(checked.envelope["ciphertext"]);
  return ordered;
}

EnvelopeParts readEnvelope(std::string_view text, std::string_view kind) {
  Checked checked = checkEnvelope(text, kind);
  EnvelopeParts parts{Json::object(), std::move(checked.ciphertext)};
  for (const char* key : kHeadKeys) parts.head[key] = checked.envelope[key];
  return parts;
}

}  // namespace nuvra::vault
