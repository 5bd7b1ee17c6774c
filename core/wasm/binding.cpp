// The WebAssembly face of the engine: the page sends one protocol request as
// JSON text and receives the response as JSON text. The large texts of
// opening a vault (the stored envelope, the decrypted document) come in as
// UTF-8 bytes instead, written straight into an input buffer in wasm memory,
// so they are neither escaped into a request nor copied a character at a
// time by the binding's string conversion; the envelope's ciphertext comes
// back decoded, as bytes.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <string>
#include <utility>

#include "core/engine/engine.h"
#include "core/kernel/json_parse.h"
#include "core/kernel/op_error.h"
#include "core/vault/envelope.h"

namespace {

// A fresh Uint8Array holding a copy of `bytes`.
emscripten::val copyOut(const std::string& bytes) {
  emscripten::val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
  return emscripten::val::global("Uint8Array").new_(view);
}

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

  // The input buffer of the next readEnvelope or openDocument, `size` bytes,
  // as a view into wasm memory: the page fills it before any other call.
  emscripten::val inputBuffer(std::size_t size) {
    input_.assign(size, '\0');
    return emscripten::val(emscripten::typed_memory_view(input_.size(), reinterpret_cast<unsigned char*>(input_.data())));
  }

  // Checks the envelope text in the input buffer (UTF-8) for `kind` as
  // `vault.parseEnvelope` does. Answers {answer, ciphertext}: the response
  // text, whose result is the envelope without its ciphertext, and a copy of
  // the decoded ciphertext (null when refused).
  emscripten::val readEnvelope(const std::string& kind) {
    const std::string text = takeInput();
    std::string ciphertext;
    bool read = false;
    std::string answer = engine_.respond(nullptr, [&] {
      nuvra::vault::EnvelopeParts parts = nuvra::vault::readEnvelope(text, kind);
      ciphertext = std::move(parts.ciphertext);
      read = true;
      return std::move(parts.head);
    });
    emscripten::val out = emscripten::val::object();
    out.set("answer", answer);
    out.set("ciphertext", read ? copyOut(ciphertext) : emscripten::val::null());
    return out;
  }

  // `engine.open` with the document in the input buffer (UTF-8); `params`
  // are the method's other parameters as JSON text. Answers the response text.
  std::string openDocument(const std::string& params) {
    std::string document = takeInput();
    return engine_.respond(nullptr, [&] {
      nuvra::Json args = nuvra::kernel::parseJson(params, false);
      if (!args.is_object()) nuvra::ops::invalid("Parameters are not a JSON object");
      args["documentText"] = std::move(document);
      return engine_.call("engine.open", args);
    });
  }

 private:
  // The input buffer, emptied (and its memory let go) as it is read.
  std::string takeInput() {
    std::string input;
    input.swap(input_);
    return input;
  }

  nuvra::engine::Engine engine_;
  std::string input_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(yoxa_core) {
  emscripten::class_<WasmEngine>("Engine")
      .constructor<>()
      .function("handle", &WasmEngine::handle)
      .function("preparedDocument", &WasmEngine::preparedDocument)
      .function("inputBuffer", &WasmEngine::inputBuffer)
      .function("readEnvelope", &WasmEngine::readEnvelope)
      .function("openDocument", &WasmEngine::openDocument);
}
