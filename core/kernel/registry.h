// The registry of feature modules and record types: what a type is called,
// where its records open, whether they may be deleted and which properties
// they carry. Modules register in a fixed order, then the registry is sealed.
#ifndef NUVRA_KERNEL_REGISTRY_H_
#define NUVRA_KERNEL_REGISTRY_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::kernel {

// One typed property of a record type, as the editors and prop.set see it.
struct PropDef {
  std::string key;
  std::string label;
  std::string kind;  // text, longtext, email, phone, url, number, money, date, ...
  std::vector<std::string> to;       // relation target types
  bool many = false;
  std::vector<std::string> options;  // select choices
  std::string dynamicOptions;        // "categories": the settings categories
  bool readonly = false;
  std::string unit;
  std::string placeholder;
  bool context = true;  // false: never offered as a to-do's context
};

using RouteHook = std::function<std::string(const Json& record, const State& state)>;
class Registry;
// Deletable hooks get the registry to word sentences about other records.
using SentenceHook = std::function<std::optional<std::string>(
    const Registry& registry, const Json& record, const State& state)>;
using TitleHook =
    std::function<std::string(const Json& record, const State& state, std::string_view today)>;
using LockedHook = std::function<std::optional<std::string>(
    const Json& record, const State& state, std::string_view key, std::string_view today)>;

struct TypeDef {
  std::string type;
  std::string kind;  // record, page or system
  std::string label;
  std::string plural;
  std::string icon;
  std::vector<PropDef> fields;
  std::vector<std::string> shown;
  std::string nav;
  int searchRank = -1;
  std::string context;  // "never" when not a to-do's context
  std::string tree;     // page types: notes or wiki
  std::string homeRole;
  RouteHook route;
  SentenceHook deletable;
  TitleHook title;
  TitleHook subtitle;
  LockedHook locked;

  const PropDef* field(std::string_view key) const;
};

// Dated entries of a module for a range of days.
using Timeline =
    std::function<Json(const State& state, std::string_view from, std::string_view to)>;
// One summary figure {order, ...} of a module.
using StatPart = std::function<Json(const State& state, std::string_view today)>;
// Every module's parts for one key, sorted by `order`, the first 4.
using StatParts = std::function<Json(const State& state, std::string_view today)>;

struct FeatureModule {
  std::string id;
  std::vector<std::string> depends;
  std::string vault;
  std::vector<TypeDef> types;
  Timeline timeline;
  std::map<std::string, StatPart> statParts;
};

class Registry {
 public:
  // Throws std::logic_error after sealing ("registry: sealed, ..."), for a
  // repeated module id or for a type already registered.
  void defineFeature(FeatureModule module);
  void seal() { sealed_ = true; }
  bool sealed() const { return sealed_; }

  const TypeDef* typeDef(std::string_view type) const;
  const std::vector<FeatureModule>& modules() const { return modules_; }

  // Both throw std::logic_error before sealing.
  std::vector<Timeline> timelines() const;
  StatParts statParts(const std::string& key) const;

  // The route of a record; a missing record or a type without a route gives
  // `#/inbox`.
  std::string route(const Json* record, const State& state) const;
  // Null, or why the record cannot be deleted.
  std::optional<std::string> deletable(const Json& record, const State& state) const;
  // Null, or why `key` of the record cannot be changed.
  std::optional<std::string> locked(const Json& record, const State& state, std::string_view key,
                                    std::string_view today) const;
  // displayTitle with the type's own title hook as the fallback.
  std::string displayTitle(const Json* record, const State& state,
                           std::string_view today = {}) const;
  // The type's label in lower case, or the type name itself.
  std::string lowerLabel(std::string_view type) const;

 private:
  void requireSealed() const;

  bool sealed_ = false;
  std::vector<FeatureModule> modules_;
  std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> types_;
};

// The sealed registry of this product's modules, in registration order.
Registry buildProductRegistry();

// The sentence of a folder role ("Captures land here."), or null.
std::optional<std::string> folderRoleSentence(std::string_view role);

// The nine record colours in the order they are offered.
const std::vector<std::string>& recordColours();

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_REGISTRY_H_
