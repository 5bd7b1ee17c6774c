// The holder that publishes the current kernel state to every view: a new
// state object bumps `version`; publishing the same object again does nothing.
#ifndef NUVRA_KERNEL_STATE_HOLDER_H_
#define NUVRA_KERNEL_STATE_HOLDER_H_

#include <cstdint>

#include "core/kernel/state.h"

namespace nuvra::kernel {

class StateHolder {
 public:
  StateHolder() : state_(makeState()) {}

  const StatePtr& state() const { return state_; }
  std::uint64_t version() const { return version_; }

  // Holds `next` and returns true when it is a different object than the one
  // held; a null state is ignored.
  bool publish(const StatePtr& next) {
    if (!next || next == state_) return false;
    state_ = next;
    ++version_;
    return true;
  }

 private:
  StatePtr state_;
  std::uint64_t version_ = 0;
};

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_STATE_HOLDER_H_
