// Default options of the sanitizers, built into every program of a sanitized build (see
// sanitizers.cmake). Options given in the environment still win.

extern "C" {

// Stop at the first fault with a full report; leaks are faults too.
const char* __asan_default_options() {
  return "detect_leaks=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1:print_summary=1";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Memory that libraries we do not build keep to the end of the process: Qt's font cache
// and font database with fontconfig, FreeType and HarfBuzz under them, and OpenSSL's
// per-thread error state and TLS tables of Qt's network threads (seen now and then, when
// the process ends while such a thread has just finished a request). These libraries have
// no frame pointers, so a report's stack ends in them and only the library can be named;
// an object of ours that leaks is still reported, its allocation has our frames.
const char* __lsan_default_suppressions() {
  return "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libcrypto.so\n"
         "leak:libssl.so\n";
}

const char* __tsan_default_options() {
  return "halt_on_error=1:second_deadlock_stack=1";
}

// Qt is not built with ThreadSanitizer, so the locks inside it are invisible: a call handed
// to another thread through Qt's event queue (QMetaObject::invokeMethod) looks like a race
// between the worker that made it and the thread that runs it, and Qt's own threads seem to
// race on memory Qt allocates for itself. Reports with these in a stack are left out; a race
// in code a queued call runs is still reported, its stacks have our frames. Qt Gui scales and
// paints pictures on threads of its own pool, freeing there what it allocated elsewhere.
// GLib's type system, which Qt's network-information backend starts on a thread of its own
// at the first connectivity question, copies its tables between its own threads. On an X
// display, Qt's X11 plugin reads the events on a thread of its own through libxcb and hands
// them to the UI thread, which frees them, over a queue of its own atomics.
const char* __tsan_default_suppressions() {
  return "race:QMetaObject::invokeMethod\n"
         "called_from_lib:libQt6Core.so\n"
         "called_from_lib:libQt6Gui.so\n"
         "called_from_lib:libQt6XcbQpa.so\n"
         "race:libxcb.so\n"
         "race:libgobject-2.0.so\n"
         "race:libglib-2.0.so\n"
         "mutex:libglib-2.0.so\n";
}

}  // extern "C"
