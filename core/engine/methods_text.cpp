// Methods over the core's text functions: normalisation, slugs, search
// folding and the Slovenian collation.
#include <string>
#include <vector>

#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/text/collate.h"
#include "core/kernel/text/fold.h"
#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"

namespace nuvra::engine {

// Each method reads its parameters with the require and optional helpers, which refuse a missing
// or wrongly typed value before any text function runs; results are wrapped in Json for the reply.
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
    // maxLength defaults to 60 when absent. It is checked for a negative value before the cast to
    // size_t, where -1 would wrap to a huge limit. For example, "abc def" with 4 gives "abc".
    const std::int64_t maxLength = optionalInteger(params, "maxLength").value_or(60);
    if (maxLength < 0) ops::invalid("Parameter maxLength must not be negative", "maxLength");
    return Json(kernel::slugify(text, static_cast<std::size_t>(maxLength)));
  });
  table.add("kernel.fold", [](Engine&, const Json& params) {
    return Json(kernel::foldText(requireString(params, "text")));
  });
  table.add("kernel.foldMatches", [](Engine&, const Json& params) {
    const std::string text = requireString(params, "text");
    const std::string query = requireString(params, "query");
    Json matches = Json::array();
    for (const kernel::TextMatch& m : kernel::findFoldedMatches(text, query)) {
      // Each match becomes a pair [begin, end] of offsets counted in UTF-16 units, so an empty
      // query or no hit answers an empty array.
      matches.push_back(Json::array({m.utf16Begin, m.utf16End}));
    }
    return matches;
  });
  table.add("kernel.compare", [](Engine&, const Json& params) {
    return Json(kernel::compareSl(requireString(params, "a"), requireString(params, "b")));
  });
  table.add("kernel.sort", [](Engine&, const Json& params) {
    const Json& texts = requireParam(params, "texts");
    // A non-array and any non-string element give the same error naming texts, so the whole list
    // is checked before anything is sorted.
    if (!texts.is_array()) ops::invalid("Parameter texts must be an array of strings", "texts");
    std::vector<std::string> list;
    list.reserve(texts.size());
    for (const Json& t : texts) {
      if (!t.is_string()) ops::invalid("Parameter texts must be an array of strings", "texts");
      list.push_back(t.get<std::string>());
    }
    return Json(kernel::sortSl(std::move(list)));
  });
}

}  // namespace nuvra::engine
