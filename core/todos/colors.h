// Display colours of projects and places: a stored colour wins, otherwise a
// palette entry picked by hashing the project's identifier, so a project
// keeps its colour across sessions without storing one.
#ifndef NUVRA_TODOS_COLORS_H_
#define NUVRA_TODOS_COLORS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

inline constexpr std::array<std::string_view, 6> kProjectPalette = {
    "blue", "plum", "crimson", "brown", "teal", "orange"};

// The nine colours a record may store (the palette plus amber, green, gray).
bool isStoredColor(std::string_view color);

// 32-bit FNV-1a over the UTF-16 code units of `text`.
std::uint32_t fnv1a32Utf16(std::string_view text);

// The palette colour the hash of `key` picks.
std::string_view hashedColor(std::string_view key);

// A project's stored colour when it is one of the nine, else hashedColor(id).
std::string projectColor(const Json& project);

// A place is shown in its stored colour (empty when it has none).
std::string placeColor(const Json& place);

// The palette colour least used by open projects (neither Done nor
// archived); the earliest on a tie, `blue` when there are none.
std::string leastUsedColor(const kernel::State& state);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_COLORS_H_
