// The registry of operation definitions by name. The engine owns one; each
// subsystem registers its operations into it at start-up.
#ifndef NUVRA_OPS_OP_REGISTRY_H_
#define NUVRA_OPS_OP_REGISTRY_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/op_def.h"

namespace nuvra::ops {

class OpRegistry {
 public:
  // Registers `def`. A second definition of a name, or a malformed name,
  // throws std::logic_error ("op <name> defined twice").
  void defineOp(OpDef def);

  // The definition, or null.
  const OpDef* opDef(std::string_view name) const;

  std::vector<std::string> names() const;

 private:
  std::map<std::string, OpDef, std::less<>> defs_;
};

// Whether `name` is one to three dot-separated words, the first lower-case
// letters, the rest letters.
bool isOpName(std::string_view name);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_OP_REGISTRY_H_
