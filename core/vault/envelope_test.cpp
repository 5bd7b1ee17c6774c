/*
 * Tests envelope parsing: the key order of the result, the split into head and decoded ciphertext,
 * a table of single-field changes with the refusal each gives, and inputs that aren't envelopes at
 * all, including oversized text and numbers out of range.
 */
#include "core/vault/envelope.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/op_error.h"

namespace nuvra::vault {
namespace {

// 16, 12 and 16 zero bytes in Base64.
constexpr const char* kSalt = "AAAAAAAAAAAAAAAAAAAAAA==";
constexpr const char* kIv = "AAAAAAAAAAAAAAAA";
constexpr const char* kCipher = "AAAAAAAAAAAAAAAAAAAAAA==";

// The envelope is built as text so each field is the string or number a stored envelope holds; it
// passes every check.
Json validEnvelope() {
  return Json::parse(std::string(R"({"version":1,"app":"todo","kdf":"PBKDF2-SHA256","iterations":600000,"salt":")") +
                     kSalt + R"(","iv":")" + kIv + R"(","ciphertext":")" + kCipher + R"("})");
}

// Returns the refusal message for `text` as a to-do envelope, or the empty string when it is
// accepted.
std::string refusal(const std::string& text) {
  try {
    parseEnvelope(text, "todo");
  } catch (const ops::OpError& e) {
    return e.message();
  }
  return "";
}

TEST(ParseEnvelope, ReturnsTheEnvelopeInStoredKeyOrder) {
  Json shuffled = Json::object();
  Json valid = validEnvelope();
  // The keys are inserted in another order; parsing must give back the stored order.
  for (const char* key : {"ciphertext", "salt", "app", "version", "iv", "kdf", "iterations"}) shuffled[key] = valid[key];
  EXPECT_EQ(parseEnvelope(shuffled.dump(), "todo").dump(), valid.dump());
}

TEST(ReadEnvelope, SplitsTheCheckedEnvelopeIntoHeadAndDecodedCiphertext) {
  Json shuffled = Json::object();
  Json valid = validEnvelope();
  valid["ciphertext"] = "AAECAwQFBgcICQoLDA0ODxAR";  // bytes 0 to 17
  for (const char* key : {"ciphertext", "salt", "app", "version", "iv", "kdf", "iterations"}) shuffled[key] = valid[key];
  EnvelopeParts parts = readEnvelope(shuffled.dump(), "todo");
  Json head = valid;
  head.erase("ciphertext");
  EXPECT_EQ(parts.head.dump(), head.dump());
  std::string expected;
  // The decoded ciphertext must be the raw bytes, 18 of them, above the 16-byte minimum.
  for (char byte = 0; byte < 18; ++byte) expected += byte;
  EXPECT_EQ(parts.ciphertext, expected);
  Json extra = valid;
  extra["extra"] = 1;
  // An extra key is refused on this path too, since both functions share the same checks.
  EXPECT_THROW(readEnvelope(extra.dump(), "todo"), ops::OpError);
}

struct Case {
  const char* name;
  const char* key;
  Json value;
  const char* message;
};

class ParseEnvelopeRefusal : public ::testing::TestWithParam<Case> {};

TEST_P(ParseEnvelopeRefusal, Says) {
  Json envelope = validEnvelope();
  // Each case changes or adds one key of an otherwise valid envelope.
  envelope[GetParam().key] = GetParam().value;
  EXPECT_EQ(refusal(envelope.dump()), GetParam().message) << GetParam().name;
}

// The fixed-value cases fail before the key set is looked at. The extra key then fails the key-set
// check. The rest pass both and fail on Base64 decoding or decoded size.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseEnvelopeRefusal,
    ::testing::Values(
        Case{"other app", "app", "notes", "Unsupported backup for this app"},
        Case{"other version", "version", 2, "Unsupported backup for this app"},
        Case{"other kdf", "kdf", "scrypt", "Unsupported backup for this app"},
        Case{"fewer iterations", "iterations", 100000, "Unsupported backup for this app"},
        Case{"extra key", "note", "hello", "Unexpected backup fields"},
        Case{"salt of 15 bytes", "salt", "AAAAAAAAAAAAAAAAAAAA", "Invalid encrypted vault"},
        Case{"iv of 13 bytes", "iv", "AAAAAAAAAAAAAAAAAA==", "Invalid encrypted vault"},
        Case{"ciphertext shorter than a tag", "ciphertext", "AAAAAAAAAAAAAAAAAAAA", "Invalid encrypted vault"},
        Case{"not base64", "salt", "AAAAAAAAAAAAAAAAAAAAA-==", "Invalid encrypted vault"},
        Case{"three padding characters", "iv", "AAAAAAAAAAAAAAA===", "Invalid encrypted vault"},
        Case{"salt not a string", "salt", 16, "Invalid encrypted vault"}));

TEST(ParseEnvelope, RefusesWhatIsNotAnEnvelope) {
  // An array has no fields, so it fails the fixed-value test rather than the key test.
  EXPECT_EQ(refusal("[1]"), "Unsupported backup for this app");
  EXPECT_EQ(refusal("null"), "Unsupported backup for this app");
  // Incomplete JSON is refused with the parser's own message, whatever its text.
  EXPECT_FALSE(refusal("{\"version\":").empty());
  // 8388609 characters is one over the limit, so the text is refused before parsing, even though
  // it is only spaces.
  EXPECT_EQ(refusal(std::string(8388609, ' ')), "Backup exceeds 8 MB");
}

TEST(ParseEnvelope, RefusesAMissingKey) {
  Json envelope = validEnvelope();
  // Every fixed value is still right, so the missing key is caught by the key-set comparison.
  envelope.erase("iv");
  EXPECT_EQ(refusal(envelope.dump()), "Unexpected backup fields");
}

}  // namespace
}  // namespace nuvra::vault

namespace nuvra::vault {
namespace {

TEST(ParseEnvelope, ANumberOutOfRangeIsARefusalNotACrash) {
  // The parser's exception becomes an OpError, both at top level and inside an object.
  EXPECT_THROW(parseEnvelope("1e99999", "todo"), ops::OpError);
  EXPECT_THROW(parseEnvelope(R"({"version":1e400})", "todo"), ops::OpError);
}

}  // namespace
}  // namespace nuvra::vault
