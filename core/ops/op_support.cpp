/*
 * Helpers shared by operation bodies. They spot externally sourced events, fetch the `id` argument
 * as a record that must be an item, render display titles from the transaction's current state and
 * fill an OpDef from its common fields.
 */
#include "core/ops/op_support.h"

#include "core/kernel/record.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {

bool isExternalEvent(const Json& record) {
  const Json* time = argMember(record, "time");
  // An item counts as external only when it has a time object whose source is not `zarn`. An item
  // without a time object never counts.
  return kernel::stringField(record, "type") == "item" && time != nullptr && time->is_object() &&
         kernel::stringField(*time, "source") != "zarn";
}

kernel::RecordPtr mustItem(const TxContext& ctx, const kernel::Registry& registry,
                           const Json& args) {
  // ctx.must deals with a missing id first. Only an existing record of another type reaches the
  // invalid error, whose message uses its display title.
  kernel::RecordPtr record = ctx.must(argString(args, "id"));
  if (kernel::stringField(*record, "type") != "item") {
    invalid(titleOf(ctx, registry, record) + " isn't a todo, event or note");
  }
  return record;
}

std::string titleOf(const TxContext& ctx, const kernel::Registry& registry,
                    const kernel::RecordPtr& record) {
  return registry.displayTitle(record.get(), *ctx.state(), ctx.today());
}

OpDef makeOp(std::string name, std::string label, OpMode mode, bool undoable,
             std::initializer_list<const char*> roles, OpExec exec) {
  OpDef def;
  def.name = std::move(name);
  def.label = std::move(label);
  def.mode = mode;
  def.undoable = undoable;
  // bulk, protectedOp and ids keep their defaults. Callers set them afterwards, as registerPageOps
  // does with ids for page.create.
  for (const char* role : roles) def.roles.emplace_back(role);
  def.exec = std::move(exec);
  return def;
}

}  // namespace nuvra::ops
