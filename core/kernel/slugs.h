// Free slugs and keys: a record's slug must be unique within its slug group,
// and handles (people, organisations) and tags (projects, places) unique
// among their kind, compared case-insensitively.
#ifndef NUVRA_KERNEL_SLUGS_H_
#define NUVRA_KERNEL_SLUGS_H_

#include <string>
#include <string_view>

#include "core/kernel/state.h"

namespace nuvra::kernel {

// `slug` (or "untitled" when empty) if no other record of the slug group of
// `type` holds it (item body slugs count too), else the first free slug-2,
// slug-3, ... The record `selfId` does not count.
std::string uniqueSlug(const State& state, std::string_view type, std::string_view slug,
                       std::string_view selfId = {});

// `base` (or "x" when empty) unless another record's `field` (handle or tag)
// holds it in any letter case, else the first free base-2, base-3, ...
std::string uniqueKey(const State& state, std::string_view field, std::string_view base,
                      std::string_view selfId = {});

// The base of a new record's key: slugify of the title's first word for a
// person, project or place; for an organisation slugify of the title without
// company suffixes (d.o.o., s.p., d.d., llc, ltd, inc).
std::string keyBase(std::string_view type, std::string_view title);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_SLUGS_H_
