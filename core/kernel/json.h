// The value type of the core: an ordered JSON object keeps insertion order,
// so records and documents serialise in the order the page would write them.
#ifndef NUVRA_KERNEL_JSON_H_
#define NUVRA_KERNEL_JSON_H_

#include <nlohmann/json.hpp>

namespace nuvra {

using Json = nlohmann::ordered_json;

}  // namespace nuvra

#endif  // NUVRA_KERNEL_JSON_H_
