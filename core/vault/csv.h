// Reading comma-separated task files: quoted fields with doubled quotes and
// line breaks, blank rows skipped, at most 500 data rows under one header.
#ifndef NUVRA_VAULT_CSV_H_
#define NUVRA_VAULT_CSV_H_

#include <string>
#include <string_view>
#include <vector>

namespace nuvra::vault {

using CsvRow = std::vector<std::string>;

inline constexpr std::size_t kMaxCsvChars = 1000000;
inline constexpr std::size_t kMaxCsvRows = 501;

// Parses `text` into rows of cells; every refusal is an `invalid` OpError
// with the message the import screen shows.
std::vector<CsvRow> parseCsv(std::string_view text, char separator = ',');

}  // namespace nuvra::vault

#endif  // NUVRA_VAULT_CSV_H_
