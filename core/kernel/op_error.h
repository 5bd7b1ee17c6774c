// OpError: the one error of the application. Every refusal of an operation
// or an engine method is an OpError with one of seven codes. It lives in the
// lowest layer that throws it (records and change sets refuse with it too);
// its namespace stays `ops`, where the operations and the page know it from.
#ifndef NUVRA_KERNEL_OP_ERROR_H_
#define NUVRA_KERNEL_OP_ERROR_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nuvra::ops {

enum class ErrorCode {
  kInvalid,
  kForbidden,
  kNotFound,
  kLocked,
  kConflict,
  kDuplicateTitle,
  kNeedsConnection,
};

// The code as the page sees it: "invalid", "not-found", "duplicate-title"...
std::string_view codeName(ErrorCode code);

class OpError : public std::runtime_error {
 public:
  OpError(ErrorCode code, std::string message,
          std::optional<std::string> field = std::nullopt,
          std::optional<std::string> hint = std::nullopt);

  ErrorCode code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::optional<std::string>& field() const { return field_; }
  const std::optional<std::string>& hint() const { return hint_; }

 private:
  ErrorCode code_;
  std::string message_;
  std::optional<std::string> field_;
  std::optional<std::string> hint_;
};

// Shorthand for the most common refusal.
[[noreturn]] void invalid(std::string message,
                          std::optional<std::string> field = std::nullopt);

}  // namespace nuvra::ops

#endif  // NUVRA_KERNEL_OP_ERROR_H_
