#pragma once
// A step, hook or notification that a caller may leave unset: calling an empty one does nothing.

#include <utility>

namespace quintaro {

template <typename F, typename... Args>
void CallIfSet(const F& step, Args&&... args) {
  if (step) step(std::forward<Args>(args)...);
}

}  // namespace quintaro
