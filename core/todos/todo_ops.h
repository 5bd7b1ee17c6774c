// The todo operations: adding, editing, completing, reopening, moving,
// planning, reminding, removing from Todos and recovering todos, and the
// `nuvra.` planning operations. The engine registers them at start-up.
#ifndef NUVRA_TODOS_TODO_OPS_H_
#define NUVRA_TODOS_TODO_OPS_H_

namespace nuvra::ops {
class OpRegistry;
}

namespace nuvra::todos {

void registerTodoOps(ops::OpRegistry& registry);

// The parts, registered by registerTodoOps.
void registerTodoScheduleOps(ops::OpRegistry& registry);
void registerPlanningOps(ops::OpRegistry& registry);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_OPS_H_
