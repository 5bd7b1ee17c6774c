// Methods of the capture parser: parsing a typed line against the open vault,
// accepting a person suggestion and taking a chip back into the title.
#include <cstdint>
#include <string>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/quickadd.h"

namespace nuvra::engine {
namespace {

// The open vault's state, or an empty one while the vault is locked.
kernel::StatePtr stateOrEmpty(Engine& engine) {
  // Only the locked error is turned into an empty state; any other error is rethrown unchanged.
  try {
    return engine.session().state();
  } catch (const ops::OpError& e) {
    if (e.code() != ops::ErrorCode::kLocked) throw;
    // A function-local static is built once and shared by every call made while locked, so parsing
    // sees no records instead of failing.
    static const kernel::StatePtr kEmpty = kernel::makeState();
    return kEmpty;
  }
}

std::size_t offsetParam(const Json& params, std::string_view name) {
  // Negatives are refused before the cast, because -1 cast to size_t would wrap to the largest
  // offset.
  const std::int64_t value = requireInteger(params, name);
  if (value < 0) ops::invalid("Parameter " + std::string(name) + " must not be negative", std::string(name));
  return static_cast<std::size_t>(value);
}

}  // namespace

void registerQuickAddMethods(MethodTable& table) {
  table.add("quickadd.parse", [](Engine& engine, const Json& params) {
    const std::string text = requireString(params, "text");
    const std::string today = requireString(params, "today");
    // The day is checked before the state is read, so a bad day fails even while the vault is
    // locked.
    if (!todos::isRealDay(today)) ops::invalid("Parameter today must be a real day", "today");
    // Holding the StatePtr keeps the state alive while the parser reads it through the raw
    // pointer.
    const kernel::StatePtr state = stateOrEmpty(engine);
    return todos::quickAddToJson(todos::parseQuickAdd(text, today, state.get()));
  });
  // accept and takeBack never use the engine; they rewrite the given text from offsets alone.
  table.add("quickadd.accept", [](Engine&, const Json& params) {
    const Json& given = requireParam(params, "suggestion");
    if (!given.is_object()) ops::invalid("Parameter suggestion must be an object", "suggestion");
    todos::QuickAddSuggestion suggestion;
    // Start, end and insert are read from inside the suggestion object, so their errors name the
    // inner field, such as "start".
    suggestion.start = offsetParam(given, "start");
    suggestion.end = offsetParam(given, "end");
    suggestion.insert = requireString(given, "insert");
    return Json(todos::acceptSuggestion(requireString(params, "text"), suggestion));
  });
  table.add("quickadd.takeBack", [](Engine&, const Json& params) {
    const Json& chip = requireParam(params, "chip");
    if (!chip.is_object()) ops::invalid("Parameter chip must be an object", "chip");
    return Json(todos::takeBackChip(requireString(params, "text"), offsetParam(chip, "start"),
                                    offsetParam(chip, "end")));
  });
}

}  // namespace nuvra::engine
