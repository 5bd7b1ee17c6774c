// The import of reviewed task rows as one undoable operation,
// `migration.import`: every selected row becomes a new todo, children are
// nested under their parents, and nothing runs if the vault changed since the
// file was reviewed.
#ifndef NUVRA_VAULT_CSV_IMPORT_H_
#define NUVRA_VAULT_CSV_IMPORT_H_

namespace nuvra::ops {
class OpRegistry;
}

namespace nuvra::vault {

void registerImportOps(ops::OpRegistry& registry);

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_CSV_IMPORT_H_
