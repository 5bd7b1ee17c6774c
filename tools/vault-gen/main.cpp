// vault_gen: writes a deterministic sample vault (plaintext version-2
// document) of a chosen size, built through the engine's operations.
//   vault_gen --todos N [--seed S] [--today YYYY-MM-DD] [--activity N] --out file.json
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/engine/vault_generator.h"
#include "core/kernel/op_error.h"

namespace {

// Exit code 2 marks a bad command line, kept apart from 1 for a generation or write failure.
int usage() {
  std::cerr << "usage: vault_gen --todos N [--seed S] [--today YYYY-MM-DD] [--activity N] --out FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  nuvra::engine::VaultRecipe recipe;
  std::string out;
  // Flags are read in pairs; a flag with no value after it or an unknown flag ends in usage.
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    // stoi and stoull throw on text that is not a number or is out of range, and that is reported
    // as usage.
    try {
      if (flag == "--todos") recipe.todos = std::stoi(value);
      else if (flag == "--seed") recipe.seed = std::stoull(value);
      else if (flag == "--today") recipe.today = value;
      else if (flag == "--activity") recipe.activityLimit = std::stoull(value);
      else if (flag == "--out") out = value;
      else return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }
  // --out is required; every other recipe field keeps its default when its flag is absent.
  if (out.empty()) return usage();
  try {
    // The timing covers generation only, not writing the file.
    const auto start = std::chrono::steady_clock::now();
    const nuvra::engine::GeneratedVault vault = nuvra::engine::generateVault(recipe);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ofstream file(out, std::ios::binary);
    file << vault.text;
    // An output file that failed to open leaves the stream failed too, so this one check covers
    // both opening and writing.
    if (!file.flush()) {
      std::cerr << "vault_gen: cannot write " << out << "\n";
      return 1;
    }
    // The summary goes to stderr.
    std::cerr << "vault_gen: " << out << ": " << vault.todos << " todos, " << vault.records << " records, "
              << vault.bodies << " bodies, " << vault.activity << " activity lines, " << vault.text.size()
              << " bytes, " << vault.operations << " operations in " << seconds << " s\n";
    return 0;
  } catch (const nuvra::ops::OpError& error) {
    std::cerr << "vault_gen: " << error.what() << "\n";
    return 1;
  }
}
