// The product's rules for whole documents: every stored record's own rules
// and the to-do rules that span records (hierarchy, prerequisites).
#ifndef NUVRA_ENGINE_DOCUMENT_RULES_H_
#define NUVRA_ENGINE_DOCUMENT_RULES_H_

#include "core/engine/vault_session.h"
#include "core/vault/document_check.h"

namespace nuvra::engine {

// For checking a document as a whole (opening, validating, migrating).
vault::DocumentRules productDocumentRules();

// The same rules for the write path, which checks only what changed.
DocumentChecks productDocumentChecks();

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_DOCUMENT_RULES_H_
