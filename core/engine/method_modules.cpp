#include "core/engine/method_modules.h"

namespace nuvra::engine {

void registerAllMethods(MethodTable& table) {
  registerEngineMethods(table);
  registerKernelMethods(table);
  registerTextMethods(table);
}

}  // namespace nuvra::engine
