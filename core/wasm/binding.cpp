// The WebAssembly face of the engine: the page sends one protocol request as
// JSON text and receives the response as JSON text.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "core/engine/engine.h"

namespace {

class WasmEngine {
 public:
  std::string handle(const std::string& request) { return engine_.handle(request); }

  // The prepared plaintext document as a view into wasm memory (the page
  // copies it before the next call), or null when nothing is prepared.
  emscripten::val preparedDocument() {
    const std::string* text = nullptr;
    try {
      text = engine_.session().preparedDocument();
    } catch (const std::exception&) {
      return emscripten::val::null();
    }
    if (text == nullptr) return emscripten::val::null();
    return emscripten::val(emscripten::typed_memory_view(
        text->size(), reinterpret_cast<const unsigned char*>(text->data())));
  }

 private:
  nuvra::engine::Engine engine_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(yoxa_core) {
  emscripten::class_<WasmEngine>("Engine")
      .constructor<>()
      .function("handle", &WasmEngine::handle)
      .function("preparedDocument", &WasmEngine::preparedDocument);
}
