// How long a step's redraw and the start-up take, drawn by SDL's software renderer offscreen.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Unit1.h"

namespace {

using kostibal::TForm1;
using kostibal::ui::Application;

// One step of a slide: the piece moves 5 pixels and the whole board is drawn and presented.
// Unpaced: SDL 3 holds each present of a renderer that cannot wait for the display, as this
// one offscreen, to the display's rate, which would be all that this measured.
void BM_StepRedrawAndPresent(benchmark::State& state) {
    Application app;
    TForm1 form1(app);
    form1.Show();
    if (!SDL_SetRenderVSync(form1.Form().Renderer(), 0)) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    kostibal::Piece& piece = *form1.Board().FindPiece("Image7");
    int32_t offset = 0;
    for (auto _ : state) {
        const kostibal::Rect previous = piece.Bounds();
        piece.Top = 304 + offset;
        offset = (offset + 5) % 100;
        form1.PieceMoved(piece, previous);
        form1.RepaintNow(piece);
    }
}
BENCHMARK(BM_StepRedrawAndPresent)->Unit(benchmark::kMicrosecond);

// From nothing to the first presented frame: SDL started, window and controls built, shown.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Application app;
        TForm1 form1(app);
        form1.Show();
        benchmark::DoNotOptimize(form1.Form().FramesPresented());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Straight into the window's own framebuffer, not through a GL texture behind it.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
