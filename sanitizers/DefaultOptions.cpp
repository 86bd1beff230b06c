// The sanitizers' settings, compiled into every executable of the sanitized build.
//
// The runtimes ask for these before they read ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS,
// which still override them for a run by hand.

extern "C" {

#ifdef KOSTIBAL_LLVM_SYMBOLIZER
#define KOSTIBAL_SYMBOLIZER_OPTION ":external_symbolizer_path=" KOSTIBAL_LLVM_SYMBOLIZER
#else
#define KOSTIBAL_SYMBOLIZER_OPTION ""
#endif

const char* __asan_default_options() {
    return "detect_stack_use_after_return=1:check_initialization_order=1:"
           "strict_init_order=1:detect_leaks=1" KOSTIBAL_SYMBOLIZER_OPTION;
}

// Leaks of system libraries that are theirs to keep are suppressed by library, each with its
// reason, in the file named here; a leak in our own code still fails. A suppressed leak is not
// worth a line on standard error.
const char* __lsan_default_options() {
    return "suppressions=" KOSTIBAL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1" KOSTIBAL_SYMBOLIZER_OPTION;
}

}  // extern "C"
