// The operations that edit the to-do organisation settings: nuvra.area,
// nuvra.projectOrganization, nuvra.heading, nuvra.taskOrganization,
// nuvra.view, nuvra.review and nuvra.notifications.
#ifndef NUVRA_TODOS_ORGANISATION_OPS_H_
#define NUVRA_TODOS_ORGANISATION_OPS_H_

namespace nuvra::ops {
class OpRegistry;
class TxContext;
}  // namespace nuvra::ops

namespace nuvra::todos {

struct Organisation;

void registerOrganisationOps(ops::OpRegistry& registry);

// Validates `organisation` (first broken rule's message) and writes it back
// whole into `settings:main`. For the task-set operations too.
void writeOrganisation(ops::TxContext& ctx, const Organisation& organisation);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_ORGANISATION_OPS_H_
