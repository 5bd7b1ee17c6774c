// Small readers for operation arguments and builders for the values the
// generic operations return, shared by their bodies.
#ifndef NUVRA_OPS_OP_ARGS_H_
#define NUVRA_OPS_OP_ARGS_H_

#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::ops {

// The member `key` of an object, or null when absent, null or undefined.
const Json* argMember(const Json& object, std::string_view key);
// The string member, or empty.
std::string argString(const Json& object, std::string_view key);
// Whether the member is present (null counts as present, undefined not).
bool hasArg(const Json& object, std::string_view key);

// {toast: {text, undo}} with an optional nav.
Json toastResult(const std::string& text, bool undo = true, const std::string& nav = {});

// Every run of white space as one space, ends trimmed.
std::string normalizeName(std::string_view name);

// Length in UTF-16 code units, as the page counts characters.
std::size_t textLength(std::string_view text);
// The first `units` UTF-16 code units of the text, never splitting a character.
std::string cutText(std::string_view text, std::size_t units);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_OP_ARGS_H_
