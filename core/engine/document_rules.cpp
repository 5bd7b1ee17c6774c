#include "core/engine/document_rules.h"

#include <string>
#include <vector>

#include "core/kernel/op_error.h"
#include "core/todos/organisation_rules.h"
#include "core/todos/todo_rules.h"
#include "core/vault/record_rules.h"

namespace nuvra::engine {

vault::DocumentRules productDocumentRules() {
  vault::DocumentRules rules;
  rules.rules.push_back([](const Json& document) {
    std::vector<const Json*> records;
    records.reserve(document["recs"].size());
    for (const Json& record : document["recs"]) records.push_back(&record);
    for (const Json* record : records) todos::checkPlanningFields(*record);
    todos::checkTodoRecords(records);
  });
  return rules;
}

DocumentChecks productDocumentChecks() {
  DocumentChecks checks;
  checks.record = [](const Json& record) {
    std::string verdict = vault::validateRecord(record);
    if (!verdict.empty()) return "Invalid record: " + verdict;
    try {
      todos::checkPlanningFields(record);
    } catch (const ops::OpError& e) {
      return e.message();
    }
    return verdict;
  };
  checks.whole = [](const kernel::State& state) { todos::checkTodoRecords(state); };
  return checks;
}

}  // namespace nuvra::engine
