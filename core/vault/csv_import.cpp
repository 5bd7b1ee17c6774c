#include "core/vault/csv_import.h"

#include <map>
#include <set>
#include <string>

#include "core/ops/op_def.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/runner.h"
#include "core/ops/tx_context.h"
#include "core/vault/csv_review.h"

namespace nuvra::vault {
namespace {

// Called only on keys that the earlier checks have proved are present strings, so `at` and
// `get_ref` find what they expect.
const std::string& textOf(const Json& row, const char* key) {
  return row.at(key).get_ref<const std::string&>();
}

Json importRows(ops::TxContext& ctx, const Json& args) {
  // The fingerprint must equal the current one. A review made against an older state is refused
  // before any row is read.
  const auto expected = args.find("expected");
  if (expected == args.end() || !expected->is_string() ||
      expected->get_ref<const std::string&>() != vaultFingerprint(*ctx.state())) {
    ops::invalid("The vault changed. Read the file again before importing.");
  }

  const auto rowsIt = args.find("rows");
  const bool listed = rowsIt != args.end() && rowsIt->is_array() && !rowsIt->empty() &&
                      rowsIt->size() <= kMaxImportRows;
  // Identities are checked only when the list passed the size test. A missing, non-string or
  // repeated id gets the same message as a bad row count.
  std::set<std::string> ids;
  if (listed) {
    for (const Json& row : *rowsIt) {
      const auto id = row.is_object() ? row.find("id") : row.end();
      if (id == row.end() || !id->is_string() || !ids.insert(id->get<std::string>()).second) {
        ops::invalid("Select 1–500 records with fresh identities");
      }
    }
  }
  if (!listed) ops::invalid("Select 1–500 records with fresh identities");
  const Json& rows = *rowsIt;

  for (const Json& row : rows) {
    try {
      validateReviewRow(row);
    } catch (const ops::OpError&) {
      ops::invalid("Invalid reviewed record");
    }
    const auto problem = row.find("problem");
    const bool clean = problem == row.end() || (problem->is_string() && problem->get_ref<const std::string&>().empty());
    // A row is refused if it carries a non-empty problem or if its id already names a record. The
    // review's duplicate flag is not checked here, so a flagged duplicate can still be imported.
    if (!clean || ctx.state()->record(textOf(row, "id"))) ops::invalid("Invalid reviewed record");
  }

  std::map<std::string, std::string> idByKey;
  for (const Json& row : rows) {
    if (!idByKey.emplace(textOf(row, "key"), textOf(row, "id")).second) ops::invalid("Repeated task keys");
  }
  for (const Json& row : rows) {
    const std::string& parent = textOf(row, "parent");
    if (!parent.empty() && idByKey.count(parent) == 0) {
      ops::invalid("Select each parent with its children, or omit the child");
    }
  }

  for (const Json& row : rows) {
    // Empty cells add nothing: an empty note would still give the todo a body.
    Json fields = {{"text", row.at("title")}};
    if (!textOf(row, "body").empty()) fields["notes"] = row.at("body");
    for (const char* key : {"day", "deadline"}) {
      const auto value = row.at("fields").find(key);
      if (value != row.at("fields").end() && !value->get_ref<const std::string&>().empty()) {
        fields[key] = *value;
      }
    }
    ops::execNested(ctx, "todo.add", Json{{"id", row.at("id")}, {"fields", std::move(fields)}});
  }
  for (const Json& row : rows) {
    const std::string& parent = textOf(row, "parent");
    if (parent.empty()) continue;
    ops::execNested(ctx, "nuvra.subtask",
                    Json{{"ids", Json::array({row.at("id")})}, {"parent", idByKey.at(parent)}});
  }
  return Json{{"toast",
               {{"text", "Imported " + std::to_string(rows.size()) + " reviewed records"}, {"undo", true}}}};
}

}  // namespace

// The op runs offline, can be undone, and is offered only to the "web" role.
void registerImportOps(ops::OpRegistry& registry) {
  ops::OpDef def;
  def.name = "migration.import";
  def.label = "Import reviewed local records";
  def.mode = ops::OpMode::kOffline;
  def.undoable = true;
  def.roles = {"web"};
  def.exec = importRows;
  registry.defineOp(std::move(def));
}

}  // namespace nuvra::vault
