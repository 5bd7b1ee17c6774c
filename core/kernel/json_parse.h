// A JSON reader for large, well-formed texts such as a stored vault. It reads
// the common forms in one pass without copying strings character by
// character; anything it is not sure to read exactly as nlohmann's parser
// does (malformed input, duplicate keys, unusual nesting) is left to that
// parser, so the value and every error are the same as before.
#ifndef NUVRA_KERNEL_JSON_PARSE_H_
#define NUVRA_KERNEL_JSON_PARSE_H_

#include <optional>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::kernel {

// The value of `text`, or nothing when this reader leaves it to the full
// parser.
std::optional<Json> parseJsonFast(std::string_view text);

// Json::parse(text, nullptr, allowExceptions), reading through parseJsonFast
// first.
Json parseJson(std::string_view text, bool allowExceptions = true);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_JSON_PARSE_H_
