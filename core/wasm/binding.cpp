// The WebAssembly face of the engine: the page sends one protocol request as
// JSON text and receives the response as JSON text.
#include <emscripten/bind.h>

#include <string>

#include "core/engine/engine.h"

namespace {

class WasmEngine {
 public:
  std::string handle(const std::string& request) { return engine_.handle(request); }

 private:
  nuvra::engine::Engine engine_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(yoxa_core) {
  emscripten::class_<WasmEngine>("Engine")
      .constructor<>()
      .function("handle", &WasmEngine::handle);
}
