/*
 * Maps each ErrorCode to the name the page sees and builds OpError, keeping the message both as
 * the runtime_error text and in message_.
 */
#include "core/kernel/op_error.h"

#include <utility>

namespace nuvra::ops {

// The return after the switch covers a value outside the enumerators, which falls back to invalid.
std::string_view codeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::kInvalid: return "invalid";
    case ErrorCode::kForbidden: return "forbidden";
    case ErrorCode::kNotFound: return "not-found";
    case ErrorCode::kLocked: return "locked";
    case ErrorCode::kConflict: return "conflict";
    case ErrorCode::kDuplicateTitle: return "duplicate-title";
    case ErrorCode::kNeedsConnection: return "needs-connection";
  }
  return "invalid";
}

// The base is built before the members, so runtime_error copies message before it is moved into
// message_.
OpError::OpError(ErrorCode code, std::string message,
                 std::optional<std::string> field,
                 std::optional<std::string> hint)
    : std::runtime_error(message),
      code_(code),
      message_(std::move(message)),
      field_(std::move(field)),
      hint_(std::move(hint)) {}

// Always throws, with no hint set.
void invalid(std::string message, std::optional<std::string> field) {
  throw OpError(ErrorCode::kInvalid, std::move(message), std::move(field));
}

}  // namespace nuvra::ops
