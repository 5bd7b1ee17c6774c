// Every subsystem's method registration, called once by the Engine constructor.
#ifndef NUVRA_ENGINE_METHOD_MODULES_H_
#define NUVRA_ENGINE_METHOD_MODULES_H_

#include "core/engine/method_table.h"

namespace nuvra::engine {

// Calls each registration below on the given table. Calling it a second time on the same table
// throws, since the dates methods would be added again.
void registerAllMethods(MethodTable& table);

// Each of these adds one subsystem's methods to the table. A name that any of them shares with
// another throws std::logic_error when the second one is added.
void registerEngineMethods(MethodTable& table);
void registerVaultMethods(MethodTable& table);
void registerSessionMethods(MethodTable& table);
void registerKernelMethods(MethodTable& table);
void registerTextMethods(MethodTable& table);
void registerDatesMethods(MethodTable& table);
void registerOpsMethods(MethodTable& table);
void registerTodosMethods(MethodTable& table);
void registerRepeatMethods(MethodTable& table);
void registerQuickAddMethods(MethodTable& table);
void registerRemindersMethods(MethodTable& table);
void registerTaskSetMethods(MethodTable& table);
void registerViewsMethods(MethodTable& table);
void registerRecordsMethods(MethodTable& table);
void registerRowMethods(MethodTable& table);
void registerDetailMethods(MethodTable& table);

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_METHOD_MODULES_H_
