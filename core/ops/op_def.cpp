/*
 * Converts an Actor to and from JSON, names it through the kernel, and makes fresh identifiers
 * from the environment's clock and random source.
 */
#include "core/ops/op_def.h"

#include "core/kernel/ids.h"
#include "core/kernel/record.h"

namespace nuvra::ops {

Json actorToJson(const Actor& actor) {
  Json out = Json::object();
  out["who"] = actor.who;
  // An empty device is left out, so reading the JSON back with actorFromJson gives an empty device
  // again.
  if (!actor.device.empty()) out["device"] = actor.device;
  return out;
}

Actor actorFromJson(const Json& value) {
  Actor actor;
  // A non-object gives the default Actor, and a missing or non-string member keeps its default.
  if (!value.is_object()) return actor;
  if (auto who = value.find("who"); who != value.end() && who->is_string()) {
    actor.who = who->get<std::string>();
  }
  if (auto device = value.find("device"); device != value.end() && device->is_string()) {
    actor.device = device->get<std::string>();
  }
  return actor;
}

std::string actorName(const Actor& actor) { return kernel::actorName(actor.who, actor.device); }

std::string Env::newId() const {
  // With no random source, nullopt is passed, just as when the source fails.
  return kernel::newId(nowMs, randomBytes ? randomBytes() : std::nullopt);
}

}  // namespace nuvra::ops
