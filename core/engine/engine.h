// Engine: the one door between the page and the core. It holds an open vault
// (saved document, current kernel state, operation registry, journal) and
// answers named methods with JSON values.
#ifndef NUVRA_ENGINE_ENGINE_H_
#define NUVRA_ENGINE_ENGINE_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/engine/method_table.h"
#include "core/engine/vault_session.h"
#include "core/kernel/json.h"
#include "core/kernel/registry.h"
#include "core/ops/op_registry.h"

namespace nuvra::engine {

inline constexpr std::string_view kEngineVersion = YOXA_VERSION;

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one method. Refusals are thrown as ops::OpError; an unknown method
  // is refused as `invalid`.
  Json call(std::string_view method, const Json& params);

  // One protocol request in, one response out, both as JSON text:
  // {"id", "method", "params"} -> {"id", "result"} or {"id", "error"}.
  // Never throws: malformed input gets an error response.
  std::string handle(std::string_view request);
  // The response to a request with `id` whose result `body` computes, in the
  // protocol's shape; a refusal `body` throws becomes the error response.
  // For callers that hand over large inputs as bytes instead of JSON text.
  std::string respond(const Json& id, const std::function<Json()>& body);

  const MethodTable& methods() const { return methods_; }
  // The method registered under `name`; refused as `invalid` when none is.
  const MethodTable::Entry& method(std::string_view name) const;
  // The sealed type registry and the operations, which consult it.
  const kernel::Registry& types() const { return types_; }
  ops::OpRegistry& ops() { return ops_; }

  // Opens `document` (already checked and converted) as the current vault,
  // replacing any open one.
  VaultSession& open(Json document);
  // The open vault; refused as `locked` "Vault is locked" when none is open.
  VaultSession& session();
  void close() { session_.reset(); }
  // The checks every outgoing document passes.
  const DocumentChecks& documentChecks() const { return checks_; }

 private:
  MethodTable methods_;
  kernel::Registry types_;  // before ops_: operation bodies refer to it
  ops::OpRegistry ops_;
  DocumentChecks checks_;
  std::unique_ptr<VaultSession> session_;
};

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_ENGINE_H_
