// Rewrites the generic calls the interface sends for items (prop.set, link,
// unlink, reminder.fire with a todo) into the specific operations that carry
// them out; every other call passes through unchanged.
#ifndef NUVRA_OPS_TRANSLATE_H_
#define NUVRA_OPS_TRANSLATE_H_

#include <string>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::ops {

struct OpCall {
  std::string op;
  Json args;
};

// The calls that carry out `op` with `args` on `state`: none, one, or the
// call itself. Throws OpError for refusals found while translating.
std::vector<OpCall> translateCall(const kernel::State& state, const std::string& op,
                                  const Json& args);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_TRANSLATE_H_
