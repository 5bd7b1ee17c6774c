// The document a new vault starts from: the seed folders, the owner's person
// record and the settings record, with empty bodies, activity and prefs.
#ifndef NUVRA_VAULT_DEFAULT_DOCUMENT_H_
#define NUVRA_VAULT_DEFAULT_DOCUMENT_H_

#include "core/kernel/json.h"

namespace nuvra::vault {

inline constexpr int kDocumentVersion = 2;
inline constexpr int kSchemaVersion = 4;

Json defaultDocument();

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_DEFAULT_DOCUMENT_H_
