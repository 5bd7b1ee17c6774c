#include "core/engine/document_rules.h"

#include <exception>
#include <string>
#include <vector>

#include "core/kernel/op_error.h"
#include "core/todos/hierarchy.h"
#include "core/todos/organisation_rules.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_rules.h"
#include "core/vault/record_rules.h"

namespace nuvra::engine {

vault::DocumentRules productDocumentRules() {
  vault::DocumentRules rules;
  rules.rules.push_back([](const Json& document) {
    // One walk over the records for the planning fields and each todo's own
    // rules, as the two passes they stand for would judge: any record's
    // planning-field refusal comes before every todo's refusal, so the first
    // todo refusal waits until the walk is done. The link checks then see
    // the todos alone, in document order.
    const Json& recs = document["recs"];
    std::vector<const Json*> todoRecords;
    todoRecords.reserve(recs.size());
    std::exception_ptr todoRefusal;
    for (const Json& record : recs) {
      todos::checkPlanningFields(record);
      if (!todos::isTodoRecord(&record)) continue;
      todoRecords.push_back(&record);
      if (todoRefusal) continue;
      try {
        todos::validateTodo(record);
      } catch (...) {
        todoRefusal = std::current_exception();
      }
    }
    if (todoRefusal) std::rethrow_exception(todoRefusal);
    todos::checkTodoLinks(todoRecords);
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
