/*
 * Fills one method table by calling each subsystem's registration in turn. Because the table
 * throws on a repeated name, no two subsystems may register the same method.
 */
#include "core/engine/method_modules.h"

namespace nuvra::engine {

void registerAllMethods(MethodTable& table) {
  registerEngineMethods(table);
  registerVaultMethods(table);
  registerSessionMethods(table);
  registerKernelMethods(table);
  registerTextMethods(table);
  registerDatesMethods(table);
  registerOpsMethods(table);
  registerTodosMethods(table);
  registerRepeatMethods(table);
  registerQuickAddMethods(table);
  registerRemindersMethods(table);
  registerTaskSetMethods(table);
  registerViewsMethods(table);
  registerRecordsMethods(table);
  registerRowMethods(table);
  registerDetailMethods(table);
}

}  // namespace nuvra::engine
