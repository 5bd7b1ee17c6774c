// The operations that move todos within the subtask tree, `nuvra.subtask`
// and `nuvra.subtaskAdd`. The engine registers them at start-up.
#ifndef NUVRA_TODOS_SUBTASK_OPS_H_
#define NUVRA_TODOS_SUBTASK_OPS_H_

namespace nuvra::ops {
class OpRegistry;
}

namespace nuvra::todos {

void registerTodoModelOps(ops::OpRegistry& registry);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_SUBTASK_OPS_H_
