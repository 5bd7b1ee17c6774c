/*
 * Builds the type registry and the write-path document checks, registers every method and op group
 * at construction, keeps at most one open vault session, and dispatches JSON requests by method
 * name. handle parses a request and answers malformed ones with an "invalid" error. It then runs
 * the method's text form, whose output is spliced in raw, or its value form, wrapped by respond.
 * An OpError becomes code, message and an optional field and hint, while any other std::exception
 * gets the code "error".
 */
#include "core/engine/engine.h"

#include <exception>
#include <string>

#include "core/engine/document_rules.h"
#include "core/engine/method_modules.h"
#include "core/kernel/json_parse.h"
#include "core/kernel/json_text.h"
#include "core/ops/generic_ops.h"
#include "core/kernel/op_error.h"
#include "core/reminders/reminder_ops.h"
#include "core/todos/organisation_ops.h"
#include "core/todos/subtask_ops.h"
#include "core/todos/task_sets_ops.h"
#include "core/todos/todo_ops.h"
#include "core/todos/todo_rules.h"
#include "core/vault/csv_import.h"

namespace nuvra::engine {
namespace {

Json errorValue(std::string_view code, std::string_view message) {
  Json error = Json::object();
  error["code"] = code;
  error["message"] = message;
  return error;
}

// field and hint are added only when the OpError carries them.
Json errorValue(const ops::OpError& e) {
  Json error = errorValue(ops::codeName(e.code()), e.message());
  if (e.field()) error["field"] = *e.field();
  if (e.hint()) error["hint"] = *e.hint();
  return error;
}

std::string serialise(const Json& value) {
  return kernel::toJsonText(value);
}

}  // namespace

// types_ is passed to registerGenericOps, and checks_ is later handed to each VaultSession that
// open creates.
Engine::Engine() : types_(kernel::buildProductRegistry()), checks_(productDocumentChecks()) {
  registerAllMethods(methods_);
  ops::registerGenericOps(ops_, types_);
  ops::registerHistoryOps(ops_);
  todos::registerTodoModelOps(ops_);
  vault::registerImportOps(ops_);
  todos::registerTodoOps(ops_);
  todos::registerOrganisationOps(ops_);
  reminders::registerReminderOps(ops_);
  todos::registerTaskSetOps(ops_);
}

VaultSession& Engine::open(Json document) {
  session_.reset();  // the old vault's memory is free before the new one is built
  session_ = std::make_unique<VaultSession>(std::move(document), ops_, checks_);
  // The document passed the whole-document todo checks, so the first change
  // after the open is checked for what it changed.
  todos::markTodoChecksPassed(*session_->state());
  return *session_;
}

// With no vault open, every session-bound call is refused with kLocked.
VaultSession& Engine::session() {
  if (!session_) throw ops::OpError(ops::ErrorCode::kLocked, "Vault is locked");
  return *session_;
}

const MethodTable::Entry& Engine::method(std::string_view name) const {
  const MethodTable::Entry* entry = methods_.find(name);
  if (entry == nullptr) ops::invalid("Unknown method " + std::string(name));
  return *entry;
}

// The value form is preferred. A text-only method's output is parsed back into Json for direct
// callers.
Json Engine::call(std::string_view name, const Json& params) {
  const MethodTable::Entry& entry = method(name);
  if (entry.value) return entry.value(*this, params);
  return kernel::parseJson(*entry.text(*this, params));
}

std::string Engine::handle(std::string_view request) {
  Json response = Json::object();
  response["id"] = nullptr;
  // Parse failures come back as a discarded value instead of throwing. The depth check then tells
  // over-deep nesting apart from other malformed text.
  Json parsed = kernel::parseJson(request, /*allowExceptions=*/false);
  if (parsed.is_discarded() && kernel::nestsTooDeep(request)) {
    response["error"] = errorValue(
        "invalid", "Request nests deeper than " + std::to_string(kernel::kMaxJsonDepth) + " levels");
    return serialise(response);
  }
  if (parsed.is_discarded() || !parsed.is_object()) {
    response["error"] = errorValue("invalid", "Request is not a JSON object");
    return serialise(response);
  }
  // From here on, every error response echoes the request's id, whatever its JSON type.
  if (auto id = parsed.find("id"); id != parsed.end()) response["id"] = *id;
  auto method = parsed.find("method");
  if (method == parsed.end() || !method->is_string()) {
    response["error"] = errorValue("invalid", "Request has no method");
    return serialise(response);
  }
  auto params = parsed.find("params");
  // A missing params becomes an empty object, while a present params of any JSON type is passed on
  // unchanged.
  const Json empty = Json::object();
  try {
    const std::string& name = method->get_ref<const std::string&>();
    const Json& args = params == parsed.end() ? empty : *params;
    const MethodTable::Entry& entry = this->method(name);
    if (entry.text) {
      const std::shared_ptr<const std::string> result = entry.text(*this, args);
      // The text result is spliced in verbatim without being parsed or reserialised, so it must
      // already be valid JSON. The extra reserved byte is for the closing brace.
      std::string out = "{\"id\":" + serialise(response["id"]) + ",\"result\":";
      out.reserve(out.size() + result->size() + 1);
      out += *result;
      out += '}';
      return out;
    }
    return respond(response["id"], [&] { return entry.value(*this, args); });
  } catch (const ops::OpError& e) {
    response["error"] = errorValue(e);
  } catch (const std::exception& e) {
    response["error"] = errorValue("error", e.what());
  }
  return serialise(response);
}

// The same envelope as handle: "id" and then either "result" or "error", chosen by whether body
// throws.
std::string Engine::respond(const Json& id, const std::function<Json()>& body) {
  Json response = Json::object();
  response["id"] = id;
  try {
    response["result"] = body();
  } catch (const ops::OpError& e) {
    response["error"] = errorValue(e);
  } catch (const std::exception& e) {
    response["error"] = errorValue("error", e.what());
  }
  return serialise(response);
}

}  // namespace nuvra::engine
