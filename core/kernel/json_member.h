// Reading one key of a JSON object. An ordered object keeps its keys in
// insertion order and finds a key by walking them; comparing lengths before
// bytes skips the comparison of almost every key, which matters where every
// record of a large vault is read field by field (the document checks at
// open and save).
#ifndef NUVRA_KERNEL_JSON_MEMBER_H_
#define NUVRA_KERNEL_JSON_MEMBER_H_

#include <cstring>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::kernel {

// The value under `key`, or nullptr when `object` is not an object or has no
// such key.
inline const Json* memberOf(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  for (const auto& entry : object.get_ref<const Json::object_t&>()) {
    if (entry.first.size() == key.size() && std::memcmp(entry.first.data(), key.data(), key.size()) == 0) {
      return &entry.second;
    }
  }
  return nullptr;
}

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_JSON_MEMBER_H_
