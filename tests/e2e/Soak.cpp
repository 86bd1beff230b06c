// The soak: the real game on a virtual display, played for a long while with real pointer events.
// 2,000 scripted slides (the solver's way out and back again, over and over), then 20,000 random
// pointer events. Throughout, the game must stay up, every cell of the board read back from the
// screen must be wholly one piece or empty, and the resident memory may grow by no more than
// 512 KiB after the first 100 slides. Prints the figures; exits non-zero on a fault.
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "GameSession.h"
#include "PieceDrag.h"
#include "Solver.h"
#include "VirtualDisplay.h"

namespace kostibal::e2e {
namespace {

constexpr int ScriptedSlides = 2000;
constexpr int RandomEvents = 20000;
constexpr int SlidesBeforeBaseline = 100;
constexpr long AllowedGrowthKiB = 512;
// Slides between two readings of the whole board.
constexpr int SlidesPerCheck = 25;
constexpr int EventsPerBatch = 500;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The game's resident set, from /proc.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    Fail("no VmRSS for process " + std::to_string(pid));
}

// What a cell of the picture shows: one of the four tile kinds, or nothing of any; "mixed" when
// it shows parts of two kinds or a tile's colour in part of it only.
std::string CellContent(const Screenshot& picture, int32_t column, int32_t row) {
    static const std::pair<const char*, TileColours> kinds[] = {
        {"yellow", Yellow}, {"red", Red}, {"blue", Blue}, {"green", Green}};
    const auto kindOf = [&](Rgb c) -> const char* {
        for (const auto& [name, colours] : kinds) {
            if (c == colours.Face || c == colours.Dark || c == colours.Light) {
                return name;
            }
        }
        return nullptr;
    };
    const int32_t left = 4 + column * 100, top = 4 + row * 100;
    const char* first = kindOf(picture.At(left, top));
    for (int32_t y = top; y < top + 100; ++y) {
        for (int32_t x = left; x < left + 100; ++x) {
            if (kindOf(picture.At(x, y)) != first) {
                return "mixed";
            }
        }
    }
    return first != nullptr ? first : "empty";
}

// Complaints about the board as drawn: every cell wholly one piece or empty, and as many cells
// of each kind as the pieces cover.
std::string CheckCells(const Screenshot& picture) {
    std::map<std::string, int> cells;
    std::ostringstream wrong;
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            const std::string content = CellContent(picture, column, row);
            ++cells[content];
            if (content == "mixed") {
                wrong << "cell (" << column << ", " << row << ") is not wholly one piece or empty\n";
            }
        }
    }
    const std::map<std::string, int> expected{
        {"yellow", 4}, {"red", 8}, {"blue", 4}, {"green", 2}, {"empty", 2}};
    if (wrong.str().empty() && cells != expected) {
        wrong << "the cells show " << cells["yellow"] << " yellow, " << cells["red"] << " red, "
              << cells["blue"] << " blue, " << cells["green"] << " green, " << cells["empty"]
              << " empty\n";
    }
    return wrong.str();
}

void RunXdotool(GameSession& game, const std::vector<std::string>& commands) {
    std::vector<std::string> argv{KOSTIBAL_XDOTOOL};
    argv.insert(argv.end(), commands.begin(), commands.end());
    const CommandResult done = RunCommand(argv, game.ClientEnvironment(), milliseconds(120000));
    if (done.TimedOut || !done.Exit.Exited || done.Exit.Code != 0) {
        Fail("xdotool failed: " + done.Exit.Describe());
    }
}

// The game still up, its caption counting count slides and its cells consistent.
void Check(GameSession& game, const std::string& after, std::optional<int> count) {
    if (auto ended = game.Process().Poll()) {
        Fail("the game ended " + after + ": " + ended->Describe());
    }
    const std::string complaint = game.WaitUntil(
        [&](const std::string& caption, const Screenshot& picture) -> std::string {
            // No count in the caption until the first slide.
            const std::string expected =
                count && *count > 0 ? "Kostibal: " + std::to_string(*count) : "Kostibal";
            if (count && caption != expected) {
                return "caption is \"" + caption + "\", expected \"" + expected + "\"";
            }
            if (!count && caption.rfind("Kostibal", 0) != 0) {
                return "caption is \"" + caption + "\"";
            }
            return CheckCells(picture);
        });
    if (!complaint.empty()) {
        Fail(after + ": " + complaint);
    }
}

int Soak() {
    const auto way = SolveToExit();
    if (!way) {
        Fail("the solver finds no way out");
    }
    // Out and back: the way out, then each of its slides undone in reverse order.
    std::vector<SolverMove> round = *way;
    for (auto move = way->rbegin(); move != way->rend(); ++move) {
        round.push_back({move->Piece, -move->DLeft, -move->DTop});
    }
    std::map<std::string, Area> pieces;
    for (const StartPiece& piece : StartPieces) {
        pieces[std::string(piece.Name)] = piece.Bounds;
    }

    VirtualDisplay display({}, "1024x768x24");
    GameSession::Settings settings;
    settings.Errors = Output::Capture;
    GameSession game(display, settings);
    const Point origin = game.ScreenOrigin();
    const auto moveTo = [&](std::vector<std::string>& c, int32_t x, int32_t y) {
        c.insert(c.end(), {"mousemove", std::to_string(origin.X + x), std::to_string(origin.Y + y)});
    };
    Check(game, "at the start", 0);

    long baseline = 0;
    int slides = 0;
    const auto started = Clock::now();
    while (slides < ScriptedSlides) {
        const SolverMove& move = round[static_cast<std::size_t>(slides) % round.size()];
        const PieceDrag drag = DragPastEdge(pieces, move.Piece, move.DLeft, move.DTop);
        // Short pauses, so that the game takes each as an event of its own, as from a hand.
        std::vector<std::string> c;
        moveTo(c, drag.From.X, drag.From.Y);
        c.insert(c.end(), {"sleep", "0.02", "mousedown", "1", "sleep", "0.02"});
        moveTo(c, drag.From.X + (drag.To.X - drag.From.X) / 2,
               drag.From.Y + (drag.To.Y - drag.From.Y) / 2);
        c.insert(c.end(), {"sleep", "0.02"});
        moveTo(c, drag.To.X, drag.To.Y);
        c.insert(c.end(), {"sleep", "0.02", "mouseup", "1"});
        RunXdotool(game, c);
        ++slides;
        // A press while a slide runs is ignored: the next slide waits until this one counted.
        const std::string counted = "Kostibal: " + std::to_string(slides);
        const std::string complaint =
            game.WaitUntil([&](const std::string& caption, const Screenshot&) {
                return caption == counted ? std::string()
                                          : "caption is \"" + caption + "\", expected \"" +
                                                counted + "\"";
            });
        if (!complaint.empty()) {
            Fail("slide " + std::to_string(slides) + " (" + Describe(move) + "): " + complaint);
        }
        if (slides % SlidesPerCheck == 0) {
            Check(game, "after " + std::to_string(slides) + " slides", slides);
        }
        if (baseline == 0 && slides >= SlidesBeforeBaseline) {
            baseline = ResidentKiB(game.Process().Pid());
        }
    }
    const double slideSeconds =
        std::chrono::duration<double>(Clock::now() - started).count();
    const long afterSlides = ResidentKiB(game.Process().Pid());
    std::printf("soak: %d slides in %.0f s; resident %ld KiB after %d slides, %ld KiB after %d\n",
                slides, slideSeconds, baseline, SlidesBeforeBaseline, afterSlides, slides);

    // Anything at all: motion anywhere in and around the window, any of the three buttons
    // pressed and released in any order.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int32_t> xs(-60, ClientWidth + 60), ys(-60, ClientHeight + 60);
    std::uniform_int_distribution<int> kind(0, 9), button(1, 3);
    int events = 0;
    while (events < RandomEvents) {
        std::vector<std::string> c;
        for (int i = 0; i < EventsPerBatch; ++i) {
            const int k = kind(random);
            if (k < 6) {
                moveTo(c, xs(random), ys(random));
            } else {
                c.insert(c.end(), {k < 8 ? "mousedown" : "mouseup", std::to_string(button(random))});
            }
            if (i % 20 == 19) {
                c.insert(c.end(), {"sleep", "0.02"});
            }
        }
        c.insert(c.end(), {"mouseup", "1", "mouseup", "2", "mouseup", "3", "sleep", "0.2"});
        RunXdotool(game, c);
        events += EventsPerBatch;
        Check(game, "after " + std::to_string(events) + " random events", std::nullopt);
    }
    const long atEnd = ResidentKiB(game.Process().Pid());
    std::printf("soak: %d random pointer events; resident %ld KiB at the end, %+ld KiB since "
                "slide %d (allowed %ld)\n",
                events, atEnd, atEnd - baseline, SlidesBeforeBaseline, AllowedGrowthKiB);
    if (afterSlides - baseline > AllowedGrowthKiB || atEnd - baseline > AllowedGrowthKiB) {
        Fail("resident memory grew by more than " + std::to_string(AllowedGrowthKiB) + " KiB");
    }
    game.Process().Signal(SIGTERM);
    const std::optional<ExitStatus> status = game.Process().WaitFor(milliseconds(1000));
    if (!status || !status->Exited || status->Code != 0) {
        Fail("the game did not end cleanly on SIGTERM: " +
             (status ? status->Describe() : std::string("still running")));
    }
    if (!game.Process().CapturedErr().empty()) {
        Fail("the game wrote to standard error:\n" + game.Process().CapturedErr());
    }
    return 0;
}

}  // namespace
}  // namespace kostibal::e2e

int main() {
    try {
        return kostibal::e2e::Soak();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soak: %s\n", error.what());
        return 1;
    }
}
