#pragma once
// Some image operations carry a vector (AVX2) form of their inner loops beside the
// plain one. The vector form is chosen at run time when the processor has it; both
// compute the same bytes, which the tests check by switching the vector form off.

namespace quintaro {

// True when the vector forms run: the processor supports AVX2 and they are not switched off.
bool VectorKernelsEnabled();

// Switches the vector forms off (or back on where the processor has them). For tests
// and benchmarks; not meant to be flipped while an operation runs.
void SetVectorKernelsEnabled(bool enabled);

}  // namespace quintaro
