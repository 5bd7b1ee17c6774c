// A JSON reader for large, well-formed texts such as a stored vault. It reads
// the common forms in one pass without copying strings character by
// character; anything it is not sure to read exactly as nlohmann's parser
// does (malformed input, duplicate keys) is left to that parser, so the value
// and every error are the same as before. Every text is refused when it nests
// deeper than kMaxJsonDepth: the values it would make are copied, compared
// and written out recursively, and a deep enough one overflows the stack.
#ifndef NUVRA_KERNEL_JSON_PARSE_H_
#define NUVRA_KERNEL_JSON_PARSE_H_

#include <optional>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::kernel {

// The deepest nesting of arrays and objects any parsed text may have; the
// outermost array or object is level 1.
inline constexpr int kMaxJsonDepth = 256;

// Whether arrays and objects in `text` nest deeper than kMaxJsonDepth,
// counting brackets outside strings; also for malformed texts.
bool nestsTooDeep(std::string_view text);

// The value of `text`, or nothing when this reader leaves it to the full
// parser (or refuses it as nesting too deep).
std::optional<Json> parseJsonFast(std::string_view text);

// Json::parse(text, nullptr, allowExceptions), reading through parseJsonFast
// first. A text nesting deeper than kMaxJsonDepth is refused without
// parsing it further: discarded, or Json::parse_error when exceptions are
// allowed.
Json parseJson(std::string_view text, bool allowExceptions = true);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_JSON_PARSE_H_
