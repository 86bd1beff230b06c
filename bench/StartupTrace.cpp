// A start-up tracer, preloaded (LD_PRELOAD) into an unchanged program: it times each call the
// program makes into SDL, SDL_ttf, fontconfig and Xlib during its start, and writes them to the
// file KOSTIBAL_STARTUP_TRACE names when the program ends. StartupPhases.cpp reads them back.
//
// Calls from other threads are marked as made beside the main one. Only calls through the
// program's own dynamic links are seen: what a library does inside
// (SDL loading Mesa for the window's framebuffer, say) is timed as part of the call that made
// it do so. Calls after the program first waits for an event are no part of its start and are
// not recorded.
#include <SDL.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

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

template <typename Function>
Function Next(const char* name) {
    void* next = dlsym(RTLD_NEXT, name);
    if (next == nullptr) {
        std::fprintf(stderr, "startup trace: cannot find %s: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(next);
}

}  // namespace

// Defines name with the library's own signature: the call is timed and passed on.
#define KOSTIBAL_TRACED(result, name, parameters, arguments)   \
    extern "C" result name parameters {                        \
        static const auto next = Next<decltype(&name)>(#name); \
        const Span span(#name);                                \
        return next arguments;                                 \
    }

KOSTIBAL_TRACED(int, SDL_Init, (Uint32 flags), (flags))
KOSTIBAL_TRACED(int, TTF_Init, (), ())
KOSTIBAL_TRACED(SDL_Window*, SDL_CreateWindow,
                (const char* title, int x, int y, int w, int h, Uint32 flags),
                (title, x, y, w, h, flags))
KOSTIBAL_TRACED(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
                (window, index, flags))
KOSTIBAL_TRACED(int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h),
                (renderer, w, h))
KOSTIBAL_TRACED(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
KOSTIBAL_TRACED(void, SDL_ShowWindow, (SDL_Window * window), (window))
KOSTIBAL_TRACED(int, SDL_GetWindowBordersSize,
                (SDL_Window * window, int* top, int* left, int* bottom, int* right),
                (window, top, left, bottom, right))
KOSTIBAL_TRACED(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
KOSTIBAL_TRACED(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
KOSTIBAL_TRACED(SDL_Texture*, SDL_CreateTextureFromSurface,
                (SDL_Renderer * renderer, SDL_Surface* surface), (renderer, surface))
KOSTIBAL_TRACED(int, SDL_UpperBlitScaled,
                (SDL_Surface * source, const SDL_Rect* from, SDL_Surface* target, SDL_Rect* to),
                (source, from, target, to))
KOSTIBAL_TRACED(int, SDL_PollEvent, (SDL_Event * event), (event))
KOSTIBAL_TRACED(TTF_Font*, TTF_OpenFontIndex, (const char* file, int points, long index),
                (file, points, index))
KOSTIBAL_TRACED(SDL_Surface*, TTF_RenderUTF8_Blended,
                (TTF_Font * font, const char* text, SDL_Color ink), (font, text, ink))
KOSTIBAL_TRACED(int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 code), (font, code))
KOSTIBAL_TRACED(FcBool, FcInit, (), ())
KOSTIBAL_TRACED(FcPattern*, FcNameParse, (const FcChar8* name), (name))
KOSTIBAL_TRACED(FcBool, FcConfigSubstitute,
                (FcConfig * config, FcPattern* pattern, FcMatchKind kind), (config, pattern, kind))
KOSTIBAL_TRACED(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* pattern, FcResult* result),
                (config, pattern, result))
KOSTIBAL_TRACED(Display*, XOpenDisplay, (const char* name), (name))
KOSTIBAL_TRACED(XrmDatabase, XrmGetStringDatabase, (const char* resources), (resources))
KOSTIBAL_TRACED(int, XCloseDisplay, (Display * display), (display))

// The first wait for an event ends the start: the program has drawn and has nothing left to do.
extern "C" int SDL_WaitEvent(SDL_Event* event) {
    static const auto next = Next<decltype(&SDL_WaitEvent)>("SDL_WaitEvent");
    if (OnMainThread()) {
        const long long now = MonotonicNs();
        const long long cpu = CpuNs();
        trace.Add({"SDL_WaitEvent", now, now, cpu, cpu, true});
        trace.Idle = true;
    }
    return next(event);
}
