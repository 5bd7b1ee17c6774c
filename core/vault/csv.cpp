/*
 * Splits CSV text into rows of string cells with a one-pass reader that tracks whether it is
 * inside quotes or just after a closing quote. parseCsv first limits the size, checks the
 * separator and drops a byte order mark. It then demands a header plus at least one more row and
 * the same column count in every row. Errors go through ops::invalid.
 */
#include "core/vault/csv.h"

#include <utility>

#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"

namespace nuvra::vault {
namespace {

class CsvReader {
 public:
  explicit CsvReader(char separator) : separator_(separator) {}

  // Quotes open only at the start of a field. A doubled quote inside them yields one quote, and
  // after the closing quote only a separator or a line end may follow. For example, "a""b",c gives
  // the cells a"b and c.
  std::vector<CsvRow> read(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (inQuotes_) {
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field_.push_back('"');
          ++i;
        } else if (c == '"') {
          inQuotes_ = false;
          afterQuote_ = true;
        } else {
          field_.push_back(c);
        }
      } else if (c == separator_) {
        endField();
      } else if (c == '\n' || c == '\r') {
        // CRLF counts as one line break, and a lone CR or LF also ends the row.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        endRow();
      } else if (c == '"' && field_.empty() && !afterQuote_) {
        inQuotes_ = true;
      } else if (afterQuote_) {
        ops::invalid("Unexpected text after a quoted field");
      } else if (c == '"') {
        ops::invalid("Invalid CSV quote");
      } else {
        field_.push_back(c);
      }
    }
    if (inQuotes_) ops::invalid("A quoted CSV field is unfinished");
    // Ending the row here keeps a last line that has no newline. A trailing newline leaves an
    // empty row, which endRow drops.
    endRow();
    return std::move(rows_);
  }

 private:
  void endField() {
    row_.push_back(std::move(field_));
    field_.clear();
    afterQuote_ = false;
  }

  // A row whose cells are all blank is dropped. The row limit is checked after each kept row is
  // added.
  void endRow() {
    endField();
    bool keep = false;
    for (const std::string& cell : row_) keep = keep || !kernel::isBlank(cell);
    if (keep) {
      rows_.push_back(std::move(row_));
      if (rows_.size() > kMaxCsvRows) ops::invalid("Choose at most 500 rows");
    }
    row_.clear();
  }

  char separator_;
  std::string field_;
  CsvRow row_;
  std::vector<CsvRow> rows_;
  bool inQuotes_ = false;
  bool afterQuote_ = false;
};

}  // namespace

std::vector<CsvRow> parseCsv(std::string_view text, char separator) {
  // Size is measured in UTF-16 units, not bytes.
  if (kernel::utf16Length(text) > kMaxCsvChars) ops::invalid("Choose a CSV smaller than 1 MB");
  if (separator != ',' && separator != ';' && separator != '\t') ops::invalid("Invalid separator");
  // A leading byte order mark is dropped before reading, so a quoted first
  // header cell after it still opens its quotes.
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<CsvRow> rows = CsvReader(separator).read(text);
  if (rows.size() < 2) ops::invalid("Include a header and at least one transaction");
  for (const CsvRow& row : rows) {
    // Every row must match the header's width.
    if (row.size() != rows.front().size()) ops::invalid("All rows must have the same number of columns");
  }
  return rows;
}

}  // namespace nuvra::vault
