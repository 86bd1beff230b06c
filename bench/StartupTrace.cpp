// A start-up tracer, linked into a copy of a program made from the program's own objects: it
// times each call the program makes into SDL, SDL_ttf, fontconfig and Xlib during its start,
// and writes them to the file KOSTIBAL_STARTUP_TRACE names when the program ends.
// StartupPhases.cpp reads them back.
//
// The linker hands each traced call to this file (--wrap), which passes it on to the library:
// SDL 3 is linked into the program itself where the release has none, and no tracer preloaded
// could come between a program and a library linked into it. Calls from other threads are
// marked as made beside the main one. What a library does inside (SDL loading Mesa for the
// window's framebuffer, say) is timed as part of the call that made it do so. Calls after the
// program first waits for an event are no part of its start and are not recorded.
#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <fontconfig/fontconfig.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

// One call: when it began and ended, and the processor time its thread had used by then, which
// a busy machine does not inflate as it does the wall clock's; and whether the program's main
// thread made it, or one working beside it.
struct Call {
    const char* Name;
    long long BeganNs;
    long long EndedNs;
    long long CpuBeganNs;
    long long CpuEndedNs;
    bool Main;
};

long long Now(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

long long MonotonicNs() { return Now(CLOCK_MONOTONIC); }
long long CpuNs() { return Now(CLOCK_THREAD_CPUTIME_ID); }

bool OnMainThread() { return gettid() == getpid(); }

// Filled by every thread of the program until its main thread first waits for an event.
struct Trace {
    long long LoadedNs = MonotonicNs();
    long long LoadedCpuNs = CpuNs();
    std::array<Call, 4096> Calls{};
    std::atomic<std::size_t> Count = 0;
    std::atomic<bool> Idle = false;

    void Add(const Call& call) {
        if (Idle) {
            return;
        }
        const std::size_t slot = Count++;
        if (slot < Calls.size()) {
            Calls[slot] = call;
        }
    }

    ~Trace() {
        const char* path = std::getenv("KOSTIBAL_STARTUP_TRACE");
        if (path == nullptr) {
            return;
        }
        if (std::FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "loaded %lld %lld\n", LoadedNs, LoadedCpuNs);
            for (std::size_t i = 0; i < std::min<std::size_t>(Count, Calls.size()); ++i) {
                const Call& call = Calls[i];
                std::fprintf(file, "%s %lld %lld %lld %lld %s\n", call.Name, call.BeganNs,
                             call.EndedNs, call.CpuBeganNs, call.CpuEndedNs,
                             call.Main ? "main" : "beside");
            }
            std::fclose(file);
        }
    }
};

Trace trace;
// Calls made inside a traced call are that call's time, not calls of their own.
thread_local int depth = 0;

// Times one call from its construction to its destruction.
class Span {
public:
    explicit Span(const char* name) : name_(name), began_(MonotonicNs()), cpuBegan_(CpuNs()) {
        ++depth;
    }
    ~Span() {
        if (--depth == 0) {
            trace.Add({name_, began_, MonotonicNs(), cpuBegan_, CpuNs(), OnMainThread()});
        }
    }
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

private:
    const char* name_;
    long long began_;
    long long cpuBegan_;
};

// The library's own function; a program that calls it must have linked its library.
template <typename Function>
Function* Real(Function* real, const char* name) {
    if (real == nullptr) {
        std::fprintf(stderr, "startup trace: %s is called but its library is not linked\n", name);
        std::abort();
    }
    return real;
}

}  // namespace

// Defines the linker's stand-in for name, which times the call and passes it on; it must take
// and give what the library's own declares. The library's own is bound weakly: a program that
// lacks a library never calls into it, and its copy links no more than the program does.
#define KOSTIBAL_TRACED(result, name, parameters, arguments)                                  \
    extern "C" decltype(name) __real_##name __attribute__((weak));                            \
    extern "C" result __wrap_##name parameters {                                              \
        const Span span(#name);                                                               \
        return Real(__real_##name, #name) arguments;                                          \
    }                                                                                         \
    static_assert(std::is_same_v<decltype(&__wrap_##name), decltype(&name)>,                  \
                  #name " is traced with another signature than the library's")

KOSTIBAL_TRACED(bool, SDL_Init, (SDL_InitFlags flags), (flags));
KOSTIBAL_TRACED(bool, TTF_Init, (), ());
KOSTIBAL_TRACED(SDL_Window*, SDL_CreateWindow,
                (const char* title, int w, int h, SDL_WindowFlags flags), (title, w, h, flags));
KOSTIBAL_TRACED(SDL_Window*, SDL_CreateWindowWithProperties, (SDL_PropertiesID props), (props));
KOSTIBAL_TRACED(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, const char* name),
                (window, name));
KOSTIBAL_TRACED(bool, SDL_SetRenderVSync, (SDL_Renderer * renderer, int vsync),
                (renderer, vsync));
KOSTIBAL_TRACED(bool, SDL_SetRenderLogicalPresentation,
                (SDL_Renderer * renderer, int w, int h, SDL_RendererLogicalPresentation mode),
                (renderer, w, h, mode));
KOSTIBAL_TRACED(bool, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon),
                (window, icon));
KOSTIBAL_TRACED(bool, SDL_ShowWindow, (SDL_Window * window), (window));
KOSTIBAL_TRACED(bool, SDL_GetWindowBordersSize,
                (SDL_Window * window, int* top, int* left, int* bottom, int* right),
                (window, top, left, bottom, right));
KOSTIBAL_TRACED(bool, SDL_SetWindowPosition, (SDL_Window * window, int x, int y),
                (window, x, y));
KOSTIBAL_TRACED(bool, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer));
KOSTIBAL_TRACED(SDL_Texture*, SDL_CreateTextureFromSurface,
                (SDL_Renderer * renderer, SDL_Surface* surface), (renderer, surface));
KOSTIBAL_TRACED(bool, SDL_BlitSurfaceScaled,
                (SDL_Surface * source, const SDL_Rect* from, SDL_Surface* target,
                 const SDL_Rect* to, SDL_ScaleMode mode),
                (source, from, target, to, mode));
KOSTIBAL_TRACED(bool, SDL_PollEvent, (SDL_Event * event), (event));
KOSTIBAL_TRACED(TTF_Font*, TTF_OpenFontWithProperties, (SDL_PropertiesID props), (props));
KOSTIBAL_TRACED(SDL_Surface*, TTF_RenderText_Blended,
                (TTF_Font * font, const char* text, size_t length, SDL_Color ink),
                (font, text, length, ink));
KOSTIBAL_TRACED(bool, TTF_FontHasGlyph, (TTF_Font * font, Uint32 code), (font, code));
KOSTIBAL_TRACED(FcBool, FcInit, (), ());
KOSTIBAL_TRACED(FcPattern*, FcNameParse, (const FcChar8* name), (name));
KOSTIBAL_TRACED(FcBool, FcConfigSubstitute,
                (FcConfig * config, FcPattern* pattern, FcMatchKind kind),
                (config, pattern, kind));
KOSTIBAL_TRACED(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* pattern, FcResult* result),
                (config, pattern, result));
KOSTIBAL_TRACED(Display*, XOpenDisplay, (const char* name), (name));
KOSTIBAL_TRACED(XrmDatabase, XrmGetStringDatabase, (const char* resources), (resources));
KOSTIBAL_TRACED(int, XCloseDisplay, (Display * display), (display));

// The first wait for an event ends the start: the program has drawn and has nothing left to do.
extern "C" decltype(SDL_WaitEvent) __real_SDL_WaitEvent __attribute__((weak));
extern "C" bool __wrap_SDL_WaitEvent(SDL_Event* event) {
    if (OnMainThread()) {
        const long long now = MonotonicNs();
        const long long cpu = CpuNs();
        trace.Add({"SDL_WaitEvent", now, now, cpu, cpu, true});
        trace.Idle = true;
    }
    return Real(__real_SDL_WaitEvent, "SDL_WaitEvent")(event);
}
