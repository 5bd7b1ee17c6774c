// JSON text exactly as the page's JSON.stringify writes the same value:
// compact, insertion order, JavaScript number forms and string escapes.
#ifndef NUVRA_KERNEL_JSON_TEXT_H_
#define NUVRA_KERNEL_JSON_TEXT_H_

#include <string>

#include "core/kernel/json.h"

namespace nuvra::kernel {

// The value as JSON text. Non-finite numbers become null, as in JavaScript.
// Bytes that are not UTF-8 are written as U+FFFD; an encoded lone surrogate
// (ED A0..BF xx) is written as its \udxxx escape.
std::string toJsonText(const Json& value);

// Appends the text of `value` to `out`.
void appendJsonText(const Json& value, std::string& out);

// A double as JavaScript's Number.prototype.toString writes it.
std::string jsNumberText(double value);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_JSON_TEXT_H_
