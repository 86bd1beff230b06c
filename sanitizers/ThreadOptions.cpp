// ThreadSanitizer's settings, compiled into every executable of the thread-sanitized build.
// TSAN_OPTIONS still overrides them for a run by hand.

// A race is a failure: the test that shows it ends there, with its report.
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}
