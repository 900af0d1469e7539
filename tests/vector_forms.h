#pragma once
// Tests of a vector form of a loop compare it with the plain form on this processor. Where the
// processor lacks the instructions the test is skipped and says why; the plain form is tested
// against its reference in tests of its own, which always run.

#include <gtest/gtest.h>

// In a test body: skips it unless `available`, naming the `instructions` that are missing.
#define SKIP_WITHOUT_VECTOR_FORM(available, instructions)                                   \
  do {                                                                                       \
    if (!(available))                                                                        \
      GTEST_SKIP() << "this processor lacks " instructions ", so only the plain form runs"; \
  } while (false)

// True when this processor has the named x86 instructions ("avx2", "avx512vbmi", ...).
#if defined(__x86_64__) || defined(__i386__)
#define PROCESSOR_HAS(feature) __builtin_cpu_supports(feature)
#else
#define PROCESSOR_HAS(feature) false
#endif
