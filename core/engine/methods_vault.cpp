// Methods of the vault: envelopes, document checks and migration, and the
// CSV task import.
#include "core/engine/document_rules.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/op_error.h"
#include "core/engine/engine.h"
#include "core/engine/vault_session.h"
#include "core/vault/csv.h"
#include "core/vault/csv_review.h"
#include "core/vault/default_document.h"
#include "core/vault/document_check.h"
#include "core/vault/envelope.h"

namespace nuvra::engine {
namespace {

// Requires an integer offsetMinutes within one day either way (±1440), so the narrowing to int
// cannot lose value; 5000 is refused with the field named.
int offsetParam(const Json& params) {
  const std::int64_t offset = requireInteger(params, "offsetMinutes");
  if (offset < -1440 || offset > 1440) {
    ops::invalid("Parameter offsetMinutes must be between -1440 and 1440", "offsetMinutes");
  }
  return static_cast<int>(offset);
}

}  // namespace

void registerVaultMethods(MethodTable& table) {
  table.add("vault.defaultDocument", [](Engine&, const Json&) { return vault::defaultDocument(); });
  table.add("vault.parseEnvelope", [](Engine&, const Json& params) {
    return vault::parseEnvelope(requireString(params, "text"), requireString(params, "kind"));
  });
  table.add("vault.validate", [](Engine&, const Json& params) {
    // validateDocument reports a bad document by throwing, which reaches the caller as an invalid
    // error, so reaching the return means the document passed and the answer is true.
    vault::validateDocument(requireParam(params, "document"), requireString(params, "kind"), productDocumentRules());
    return Json(true);
  });
  table.add("vault.migrate", [](Engine&, const Json& params) {
    // Migration checks against the same product rules as validate, and the offset shifts
    // timestamps: with 120, an updated stamp moves two hours later.
    return vault::migrateDocument(requireParam(params, "document"), requireString(params, "kind"),
                                  offsetParam(params), productDocumentRules());
  });
  table.add("csv.parse", [](Engine&, const Json& params) {
    // The separator defaults to a comma and must be exactly one byte, because parseCsv takes a
    // single char; a multi-byte character is refused too, with no field named.
    std::string separator = optionalString(params, "separator").value_or(",");
    if (separator.size() != 1) ops::invalid("Invalid separator");
    return Json(vault::parseCsv(requireString(params, "text"), separator[0]));
  });
  table.add("csv.review", [](Engine& engine, const Json& params) {
    // Rows and fingerprint come from the same state object, so the fingerprint describes the vault
    // the rows were reviewed against.
    const kernel::State& state = *engine.session().state();
    return Json{{"rows", vault::reviewCsv(requireString(params, "text"), state)},
                {"fingerprint", vault::vaultFingerprint(state)}};
  });
  table.add("vault.fingerprint", [](Engine& engine, const Json&) {
    return Json(vault::vaultFingerprint(*engine.session().state()));
  });
}

}  // namespace nuvra::engine
