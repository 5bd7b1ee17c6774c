// libFuzzer target: Engine::handle over the line protocol. The input is a
// series of request lines sent to one engine that starts with the default
// vault open (so operations, views and the prepare/adopt cycle are reached as
// well as the methods that need no vault). Every line gets exactly one
// response: a JSON object with `id` and either `result` or `error`; handle
// never throws, crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/engine/engine.h"
#include "core/kernel/json.h"
#include "core/kernel/json_text.h"
#include "core/vault/default_document.h"

namespace {

[[noreturn]] void fail(std::string_view request, std::string_view response, const char* what) {
  std::fprintf(stderr, "%s\nrequest: %.*s\nresponse: %.*s\n", what, static_cast<int>(request.size()),
               request.data(), static_cast<int>(response.size()), response.data());
  std::abort();
}

void check(std::string_view request, const std::string& response) {
  const nuvra::Json parsed = nuvra::Json::parse(response, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) fail(request, response, "response is not a JSON object");
  if (!parsed.contains("id")) fail(request, response, "response has no id");
  if (parsed.contains("result") == parsed.contains("error")) {
    fail(request, response, "response needs exactly one of result and error");
  }
  if (const auto error = parsed.find("error"); error != parsed.end()) {
    if (!error->is_object() || !error->contains("code") || !(*error)["code"].is_string() ||
        !error->contains("message") || !(*error)["message"].is_string()) {
      fail(request, response, "error is not {code, message}");
    }
  }
}

const std::string& openLine() {
  static const std::string line =
      R"({"id":0,"method":"engine.open","params":{"documentText":)" +
      nuvra::kernel::toJsonText(nuvra::Json(nuvra::kernel::toJsonText(nuvra::vault::defaultDocument()))) + "}}";
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nuvra::engine::Engine engine;
  check(openLine(), engine.handle(openLine()));
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    check(line, engine.handle(line));
  }
  return 0;
}
