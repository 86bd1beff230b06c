/* Forced into every file of SDL's web build (tools/third-party/build-web-libs). SDL names the
 * JavaScript library functions its inline scripts call with EM_JS_DEPS, which Debian 12's
 * Emscripten does not have yet: there it names nothing, and the program's link names those
 * functions instead (DEFAULT_LIBRARY_FUNCS_TO_INCLUDE, window/ui/web/CMakeLists.txt). */
#ifndef EM_JS_DEPS
#define EM_JS_DEPS(tag, deps)
#endif
