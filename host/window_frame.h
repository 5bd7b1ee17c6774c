// The window operations the frame command needs from the platform shell.
// Implemented by the real window and by a recording fake in tests.
#ifndef NUVRA_HOST_WINDOW_FRAME_H_
#define NUVRA_HOST_WINDOW_FRAME_H_

#include <functional>
#include <optional>
#include <string>

namespace nuvra::host {

enum class ResizeEdge { kNorth, kSouth, kEast, kWest, kNorthEast, kNorthWest, kSouthEast, kSouthWest };

// Each operation returns the platform's error text when it fails.
class WindowFrame {
 public:
  virtual ~WindowFrame() = default;
  virtual bool IsMaximized() const = 0;
  virtual std::optional<std::string> Minimize() = 0;
  virtual std::optional<std::string> Maximize() = 0;
  virtual std::optional<std::string> Restore() = 0;
  // Destroys the window without raising a close request.
  virtual std::optional<std::string> Destroy() = 0;
  // Hands the pointer to the system for a move or an edge resize.
  virtual std::optional<std::string> BeginMove() = 0;
  virtual std::optional<std::string> BeginResize(ResizeEdge edge) = 0;
  // Runs `then` once a requested state change has been applied (window
  // managers apply maximise and restore asynchronously), or at once.
  virtual void WhenSettled(std::function<void()> then) = 0;
};

}  // namespace nuvra::host

#endif  // NUVRA_HOST_WINDOW_FRAME_H_
