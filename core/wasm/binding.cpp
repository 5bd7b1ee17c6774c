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

  // The same for a request already encoded as UTF-8 bytes (a Uint8Array):
  // the bytes are copied into wasm memory at once, where a JavaScript string
  // argument would be encoded character by character. A vault being opened
  // makes a request of several megabytes.
  std::string handleBytes(const emscripten::val& bytes) {
    const auto length = bytes["length"].as<std::size_t>();
    std::string request(length, '\0');
    emscripten::val(emscripten::typed_memory_view(length, reinterpret_cast<unsigned char*>(request.data())))
        .call<void>("set", bytes);
    return engine_.handle(request);
  }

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
      .function("handleBytes", &WasmEngine::handleBytes)
      .function("preparedDocument", &WasmEngine::preparedDocument);
}
