// A deterministic sample vault of a chosen size, built by running the
// engine's own operations, for benchmarks and their fixtures.
#ifndef NUVRA_ENGINE_VAULT_GENERATOR_H_
#define NUVRA_ENGINE_VAULT_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace nuvra::engine {

struct VaultRecipe {
  int todos = 1000;
  std::uint64_t seed = 1;
  // The day the vault is "used" on: plans, deadlines and reminders lie
  // around it, and the operations run on the days before it.
  std::string today = "2026-03-10";
  // At most this many activity lines are kept, the newest (0 keeps all);
  // lets the largest vaults fit the document limit.
  std::size_t activityLimit = 0;
};

struct GeneratedVault {
  std::string text;  // the version-2 document as stored plaintext
  std::size_t records = 0;
  std::size_t todos = 0;  // records with a task facet
  std::size_t bodies = 0;
  std::size_t activity = 0;
  std::size_t operations = 0;  // operations run to build it
};

// Builds the vault; the same recipe gives the same bytes. The document has
// passed the document checks. Throws ops::OpError when an operation is
// refused or the document breaks a limit.
GeneratedVault generateVault(const VaultRecipe& recipe);

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_VAULT_GENERATOR_H_
