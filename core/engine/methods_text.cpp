// Methods over the core's text functions: normalisation, slugs, search
// folding and the Slovenian collation.
#include <string>

#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"
#include "core/ops/op_error.h"

namespace nuvra::engine {

void registerTextMethods(MethodTable& table) {
  table.add("kernel.normalizeText", [](Engine&, const Json& params) {
    return Json(kernel::normalizeText(requireString(params, "text")));
  });
  table.add("kernel.nfd", [](Engine&, const Json& params) {
    return Json(kernel::nfd(std::string_view(requireString(params, "text"))));
  });
  table.add("kernel.toLowerCase", [](Engine&, const Json& params) {
    return Json(kernel::toLowerJs(std::string_view(requireString(params, "text"))));
  });
  table.add("kernel.slugify", [](Engine&, const Json& params) {
    const std::string text = requireString(params, "text");
    const std::int64_t maxLength = optionalInteger(params, "maxLength").value_or(60);
    if (maxLength < 0) ops::invalid("Parameter maxLength must not be negative", "maxLength");
    return Json(kernel::slugify(text, static_cast<std::size_t>(maxLength)));
  });
}

}  // namespace nuvra::engine
