/*
 * Picks display colours for projects and places. A project's stored colour wins when it is one of
 * the nine allowed. Otherwise a palette entry is chosen by hashing the project's id with FNV-1a
 * over UTF-16 units, so the colour stays stable without being stored. leastUsedColor counts the
 * colours of open projects to suggest the palette entry used least.
 */
#include "core/todos/colors.h"

#include <algorithm>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/text/unicode.h"

namespace nuvra::todos {

bool isStoredColor(std::string_view color) {
  // These three may be stored but are not in the palette, so leastUsedColor never counts them.
  if (color == "amber" || color == "green" || color == "gray") return true;
  return std::find(kProjectPalette.begin(), kProjectPalette.end(), color) != kProjectPalette.end();
}

std::uint32_t fnv1a32Utf16(std::string_view text) {
  // These are the standard 32-bit FNV offset basis and prime; each unit is XORed in, then
  // multiplied.
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::uint32_t unit) {
    hash ^= unit;
    hash *= 16777619u;
  };
  for (char32_t c : kernel::decodeUtf8(text)) {
    // Code points beyond U+FFFF are hashed as their surrogate pair. For U+1F600, v is 0xF600,
    // which gives 0xD83D and then 0xDE00.
    if (c >= 0x10000) {
      const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
      mix(0xD800 + (v >> 10));
      mix(0xDC00 + (v & 0x3FF));
    } else {
      mix(static_cast<std::uint32_t>(c));
    }
  }
  return hash;
}

std::string_view hashedColor(std::string_view key) {
  // The hash is taken modulo the six palette entries.
  return kProjectPalette[fnv1a32Utf16(key) % kProjectPalette.size()];
}

std::string projectColor(const Json& project) {
  const std::string stored = kernel::stringField(project, "color");
  // An unknown stored value such as "neon" falls back to the hash of the id.
  if (isStoredColor(stored)) return stored;
  return std::string(hashedColor(kernel::stringField(project, "id")));
}

std::string placeColor(const Json& place) { return kernel::stringField(place, "color"); }

std::string leastUsedColor(const kernel::State& state) {
  std::array<int, kProjectPalette.size()> counts{};
  for (const kernel::RecordPtr& project : kernel::recordsOfType(state, "project")) {
    if (kernel::stringField(*project, "status") == "Done") continue;
    const auto archived = project->find("archived");
    // A project counts as archived when the field is present, non-null and not false.
    if (archived != project->end() && !archived->is_null() && *archived != false) continue;
    const std::string color = projectColor(*project);
    const auto at = std::find(kProjectPalette.begin(), kProjectPalette.end(), color);
    // Colours outside the palette (amber, green, gray) match no slot and are not counted.
    if (at != kProjectPalette.end()) ++counts[at - kProjectPalette.begin()];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i) {
    // The strict comparison keeps the earliest entry on a tie, so with no open projects the result
    // is blue.
    if (counts[i] < counts[best]) best = i;
  }
  return std::string(kProjectPalette[best]);
}

}  // namespace nuvra::todos
