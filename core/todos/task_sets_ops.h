// The task-set operations: nuvra.template (save or remove a set),
// nuvra.instantiate (fresh copies of a set) and nuvra.template.reviewed
// (copies of a set as the user reviewed it, optionally planned on one day).
#ifndef NUVRA_TODOS_TASK_SETS_OPS_H_
#define NUVRA_TODOS_TASK_SETS_OPS_H_

namespace nuvra::ops {
class OpRegistry;
}

namespace nuvra::todos {

void registerTaskSetOps(ops::OpRegistry& registry);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TASK_SETS_OPS_H_
