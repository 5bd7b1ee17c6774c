#include "core/engine/document_rules.h"

#include <string>
#include <vector>

#include "core/kernel/op_error.h"
#include "core/todos/organisation_rules.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_rules.h"
#include "core/vault/record_rules.h"

namespace nuvra::engine {

vault::DocumentRules productDocumentRules() {
  vault::DocumentRules rules;
  rules.rules.push_back([](const Json& document) {
    // The todo checks ignore every other record, so they are handed the
    // todos alone, in document order (the first refusal is the same).
    std::vector<const Json*> todoRecords;
    for (const Json& record : document["recs"]) {
      todos::checkPlanningFields(record);
      if (todos::isTodoRecord(&record)) todoRecords.push_back(&record);
    }
    todos::checkTodoRecords(todoRecords);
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
