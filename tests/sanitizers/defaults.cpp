// Default options of the sanitizers, built into every program of a sanitized build (see
// sanitizers.cmake). Options given in the environment still win.

extern "C" {

// Stop at the first fault with a full report; leaks are faults too.
const char* __asan_default_options() {
  return "detect_leaks=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1:print_summary=1";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

const char* __lsan_default_suppressions() { return ""; }

const char* __tsan_default_options() {
  return "halt_on_error=1:second_deadlock_stack=1";
}

const char* __tsan_default_suppressions() { return ""; }

}  // extern "C"
