/*
 * Decides whether a vault document may be used. A version-2 document is checked in a fixed order
 * that stops at the first refusal: its top-level shape, then each record's required strings, id
 * uniqueness and verdict, then each body, then the caller's whole-document rules. Any other
 * document goes to the earlier format's checks. migrateDocument then converts it, for the to-do
 * kind only, and checks the result as a version-2 document. Every refusal comes from ops::invalid.
 */
#include "core/vault/document_check.h"

#include <string>
#include <unordered_set>

#include "core/kernel/state.h"
#include "core/kernel/json_member.h"
#include "core/kernel/op_error.h"
#include "core/vault/default_document.h"
#include "core/vault/legacy.h"
#include "core/vault/record_rules.h"

namespace nuvra::vault {
namespace {

const Json* find(const Json& object, std::string_view key) { return kernel::memberOf(object, key); }

// The comparison is numeric, so 2.0 counts as version 2 just as 2 does.
bool isVersion2(const Json& document) {
  if (!document.is_object()) return false;
  const Json* version = find(document, "version");
  return version != nullptr && version->is_number() && *version == kDocumentVersion;
}

bool hasShape(const Json& document) {
  if (!isVersion2(document)) return false;
  const Json* recs = find(document, "recs");
  const Json* bodies = find(document, "bodies");
  const Json* activity = find(document, "activity");
  const Json* meta = find(document, "meta");
  const Json* prefs = find(document, "prefs");
  // The record limit is tested here, before any record is read, so an oversized array is refused
  // as a whole rather than record by record.
  if (recs == nullptr || !recs->is_array() || recs->size() > kMaxRecords) return false;
  if (bodies == nullptr || !bodies->is_array() || activity == nullptr || !activity->is_array()) return false;
  if (meta == nullptr || !meta->is_object()) return false;
  const Json* schema = find(*meta, "schemaVersion");
  if (schema == nullptr || !schema->is_number() || *schema != kSchemaVersion) return false;
  return prefs != nullptr && prefs->is_object();
}

bool isString(const Json& object, const char* key) {
  const Json* value = find(object, key);
  return value != nullptr && value->is_string();
}

// Body text length as JavaScript counts it (UTF-16 code units); a text of at
// most `limit` bytes is within the limit without counting.
bool bodyFits(const std::string& text) {
  // Each UTF-16 unit takes at least one UTF-8 byte, so a byte count within the limit already
  // bounds the unit count.
  if (text.size() <= kernel::kMaxBodyUnits) return true;
  std::size_t units = 0;
  for (unsigned char c : text) {
    // Every byte that isn't a continuation byte starts a character and counts one unit. A lead
    // byte of 0xF0 or above starts a four-byte character, which JavaScript stores as a surrogate
    // pair, so it counts a second unit. For example, 250001 such characters make 500002 units.
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;
  }
  return units <= kernel::kMaxBodyUnits;
}

}  // namespace

void checkDocument(const Json& document, const DocumentRules& rules) {
  if (!hasShape(document)) ops::invalid("Invalid Zarn vault");

  const Json& recs = document["recs"];
  // The views point into the id strings of `document`, which outlives the set. The bodies loop
  // below uses the same set to find each body's record.
  std::unordered_set<std::string_view> ids;
  ids.reserve(recs.size() * 2);
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const Json& record = recs[i];
    if (!record.is_object() || !isString(record, "id") || !isString(record, "type") || !isString(record, "slug") ||
        !ids.insert(record["id"].get_ref<const std::string&>()).second) {
      ops::invalid("Invalid record");
    }
    // The index passed is the record's position in recs. A non-empty verdict becomes part of the
    // refusal text.
    const std::string verdict = rules.recordVerdict ? rules.recordVerdict(i, record) : validateRecord(record);
    if (!verdict.empty()) ops::invalid("Invalid record: " + verdict);
  }

  for (const Json& body : document["bodies"]) {
    if (!body.is_array() || body.size() != 2 || !body[0].is_string() || !body[1].is_string() ||
        ids.count(body[0].get_ref<const std::string&>()) == 0 || !bodyFits(body[1].get_ref<const std::string&>())) {
      ops::invalid("Invalid body");
    }
  }

  // Rules run only after every record and body has passed, in the order they were added.
  for (const DocumentRule& rule : rules.rules) rule(document);
}

void validateDocument(const Json& document, std::string_view kind, const DocumentRules& rules) {
  if (isVersion2(document)) {
    checkDocument(document, rules);
  } else {
    checkLegacyDocument(document, kind);
  }
}

Json migrateDocument(Json document, std::string_view kind, int localOffsetMinutes,
                     const DocumentRules& rules) {
  if (isVersion2(document)) {
    checkDocument(document, rules);
    return document;
  }
  // The earlier format's checks run before the kind test, so a malformed legacy document of any
  // kind gets their refusal instead of the kind refusal.
  checkLegacyDocument(document, kind);
  // Only to-do vaults of the earlier format convert into this one.
  if (kind != "todo") ops::invalid("Unsupported backup for this app");
  Json converted = convertLegacyDocument(document, localOffsetMinutes);
  checkDocument(converted, rules);
  return converted;
}

}  // namespace nuvra::vault
