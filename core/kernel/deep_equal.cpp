/*
 * Compares JSON values by structure: arrays element by element in order, objects by key lookup so
 * key order is ignored, and other values with the library's ==.
 */
#include "core/kernel/deep_equal.h"

namespace nuvra::kernel {

bool deepEqual(const Json& a, const Json& b) {
  if (&a == &b) return true;
  if (a.is_array() != b.is_array() || a.is_object() != b.is_object()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!deepEqual(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    // Equal sizes plus every key of a being found in b means b has no extra keys.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a.items()) {
      const auto other = b.find(key);
      if (other == b.end() || !deepEqual(value, *other)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace nuvra::kernel
