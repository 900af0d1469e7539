/*
 * Combines a processor check made once with a process-wide switch that starts on; the vector forms
 * run only while both hold.
 */
#include "platform/imageops/vector_kernels.h"

#include <atomic>

namespace quintaro {

namespace {
bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

std::atomic<bool>& Wanted() {
  // Relaxed access is enough: the flag publishes no other data.
  static std::atomic<bool> wanted{true};
  return wanted;
}
}  // namespace

bool VectorKernelsEnabled() { return CpuHasAvx2() && Wanted().load(std::memory_order_relaxed); }

void SetVectorKernelsEnabled(bool enabled) { Wanted().store(enabled, std::memory_order_relaxed); }

}  // namespace quintaro
