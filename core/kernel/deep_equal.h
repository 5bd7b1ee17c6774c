// Structural equality of JSON values used for change detection and undo:
// key order does not matter, and numbers compare by value.
#ifndef NUVRA_KERNEL_DEEP_EQUAL_H_
#define NUVRA_KERNEL_DEEP_EQUAL_H_

#include "core/kernel/json.h"

namespace nuvra::kernel {

// An absent key and an undefined one are the same thing in a Json object, so
// objects are equal when they hold the same keys with deepEqual values.
bool deepEqual(const Json& a, const Json& b);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_DEEP_EQUAL_H_
