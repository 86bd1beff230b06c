// The whole game played with the pointer: the solver's way out, then the winning push and the
// congratulation box, closed as a player closes it. Played in two worlds: one where the system
// shows its box, and one without core fonts or zenity, where only the game's own box can show;
// at the end the game is terminated while its box is open.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlainWindow.h"
#include "Poll.h"
#include "RunningGame.h"
#include "WayOut.h"

namespace kostibal::e2e {
namespace {

// How a player closes the box.
enum class Close {
    FocusAndReturn,  // gives the box the keyboard, then presses Return
    Return,          // presses Return wherever the focus is: the box must have taken it
    ClickOk,         // clicks the box's OK button with the pointer
};

// A desktop the game may find itself on.
struct World {
    const char* Name;
    std::vector<std::string> ServerArguments;
    bool OwnBox;  // whether the game must fall back on its own box
    Close FirstPush;
    Close SecondPush;
    double Scale = 1;  // the desktop's, set through Xft.dpi
};

// Names the world in test output.
void PrintTo(const World& world, std::ostream* os) { *os << world.Name; }

class WinTest : public RunningGame, public ::testing::WithParamInterface<World> {
protected:
    std::vector<std::string> ServerArguments() const override { return GetParam().ServerArguments; }
    GameSession::Settings GameSettings() const override {
        GameSession::Settings settings;
        settings.Errors = Output::Capture;
        if (GetParam().OwnBox) {
            // No zenity to be found: SDL's only other box needs the core fonts.
            settings.Variables.emplace_back("PATH", "/nonexistent");
        }
        return settings;
    }
    std::string Screen() const override {
        return GetParam().Scale == 1 ? RunningGame::Screen() : "2048x1536x24";
    }
    // The desktop's density: the X server's where the game takes the X desktop's, else the
    // launcher's, set before the game starts and put back after it.
    int Dpi() const { return static_cast<int>(96 * GetParam().Scale); }
    std::string Resources() const override {
        return GetParam().Scale == 1 || !GameScalesToTheDesktop
                   ? std::string()
                   : "Xft.dpi:\t" + std::to_string(Dpi()) + "\n";
    }
    double Scale() const override { return GetParam().Scale; }
    void SetUp() override {
        if (GetParam().Scale != 1 && !GameScalesToTheDesktop) {
            SetLauncherDensity(Dpi());
        }
        RunningGame::SetUp();
    }
    void TearDown() override {
        if (GetParam().Scale != 1 && !GameScalesToTheDesktop) {
            EndGame();
            SetLauncherDensity(96);
        }
    }
    // The game's picture at its design size.
    Screenshot Design(const Screenshot& picture) const {
        return Scale() == 1 ? picture : Downsampled(picture, Scale());
    }
    // A slide of the piece called name, from its place in pieces.
    void Slide(std::map<std::string, Area>& pieces, const std::string& name, int32_t dLeft,
               int32_t dTop) {
        const PieceDrag drag = DragPastEdge(pieces, name, dLeft, dTop);
        DragDesign(drag.From, drag.To);
    }
    // Drags between points given in design pixels.
    void DragDesign(Point from, Point to) {
        const double s = Scale();
        Game().Drag(Button::Left, {ScaledLength(from.X, s), ScaledLength(from.Y, s)},
                    {ScaledLength(to.X, s), ScaledLength(to.Y, s)});
    }
    // Pushes Image1 down over the exit until the box shows, within GameLimit; returns the box's
    // window, 0 when none showed. Input made while a box is open is not for the board, and the
    // game drops what is still waiting once its box has closed; WaitForGameBack cannot tell that
    // moment exactly, so a push made just before it is dropped, rightly, and is made again.
    // However often it is made, one box shows: a push while the box is open is dropped with it
    // or, under the game's own box, ignored as a press during the slide that showed the box.
    WindowId PushUntilTheBoxShows();
};

constexpr const char* BoxTitle = "Od kostibalu:";

GameSession::Check CaptionIs(std::string caption) {
    return [caption = std::move(caption)](const std::string& seen, const Screenshot&) {
        return seen == caption ? std::string() : "caption is \"" + seen + "\"";
    };
}

// Polls for the box's window; 0 when none appeared within the limit.
WindowId WaitForBox(XConnection* x, milliseconds limit) {
    WindowId box = 0;
    PollUntil([&] { return (box = FindViewableWindow(x, BoxTitle)) != 0; }, limit,
              milliseconds(50));
    return box;
}

WindowId WinTest::PushUntilTheBoxShows() {
    WindowId box = 0;
    RepeatUntilShown([&] { DragDesign({204, 404}, {204, 520}); },
                     [&](milliseconds pace) {
                         return (box = WaitForBox(Xvfb().Connection(), pace)) != 0;
                     },
                     GameLimit);
    return box;
}

// Polls until no box is to be seen any more; false when one still is at the limit.
bool WaitForNoBox(XConnection* x) {
    return PollUntil([&] { return FindViewableWindow(x, BoxTitle) == 0; }, GameLimit,
                     milliseconds(20));
}

// What /proc says of a process: its state letter and its parent, or nothing once it is gone.
struct ProcessState {
    char State = '?';
    pid_t Parent = 0;
};

std::optional<ProcessState> ReadProcessState(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    // The command name in parentheses may hold spaces: the fields follow its last ')'.
    const size_t name = line.rfind(')');
    if (name == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(name + 1));
    ProcessState state;
    fields >> state.State >> state.Parent;
    return fields ? std::optional(state) : std::nullopt;
}

bool HasChildren(pid_t pid) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::optional<ProcessState> state = ReadProcessState(entry.path() / "stat");
        if (state && state->Parent == pid) {
            return true;
        }
    }
    return false;
}

// Polls until the game is back in its own loop after a box: SDL may show the system's box from
// a child process of the game, whose window goes before the game has taken up its own loop
// again; input made in between would be taken as made while the box was open. Back means no
// such child left and the game asleep, waiting for input, twice in a row.
bool WaitForGameBack(GameSession& game) {
    const pid_t pid = game.Process().Pid();
    const std::filesystem::path stat = "/proc/" + std::to_string(pid) + "/stat";
    const auto deadline = Clock::now() + Stretched(GameLimit);
    int asleep = 0;
    while (asleep < 2) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(30));
        const std::optional<ProcessState> state = ReadProcessState(stat);
        const bool boxGone = !SystemBoxRunsInAChildProcess || !HasChildren(pid);
        asleep = state && state->State == 'S' && boxGone ? asleep + 1 : 0;
    }
    return true;
}

void RunXdotool(GameSession& game, std::vector<std::string> commands) {
    commands.insert(commands.begin(), KOSTIBAL_XDOTOOL);
    const CommandResult done = RunCommand(commands, game.ClientEnvironment(), milliseconds(5000));
    ASSERT_TRUE(done.Exit.Exited && done.Exit.Code == 0) << done.Exit.Describe();
}

// Looks at the box that appeared, then closes it the player's way.
void LookAtAndClose(GameSession& game, XConnection* x, WindowId box, const World& world,
                    Close how) {
    std::optional<Screenshot> picture;
    // The box may take a moment to draw itself after it is mapped. The game's own is as large
    // as the board, so its button is found in the box seen at design size: in the picture the
    // wait stopped on.
    PollUntil(
        [&] {
            picture = GrabWindow(x, box);
            if (picture && world.OwnBox && world.Scale != 1) {
                picture = Downsampled(*picture, world.Scale);
            }
            return !world.OwnBox || (picture && FindOwnOkButton(*picture));
        },
        GameLimit, milliseconds(50));
    ASSERT_TRUE(picture) << "the box cannot be read";
    const std::optional<Area> ok = FindOwnOkButton(*picture);
    if (world.OwnBox) {
        ASSERT_TRUE(ok) << "the box shows no OK button of the game's own";
        EXPECT_GT(InkIn(*picture, {0, 0, picture->Width(), ok->Top}), 20)
            << "the box shows no text above its button";
    } else {
        EXPECT_FALSE(ok) << "the game's own box appeared where the system's should have";
    }
    switch (how) {
        case Close::FocusAndReturn:
            RunXdotool(game, {"windowfocus", "--sync", std::to_string(box), "key", "Return"});
            break;
        case Close::Return: RunXdotool(game, {"key", "Return"}); break;
        case Close::ClickOk: {
            ASSERT_TRUE(ok);
            const Point centre{ScaledLength(ok->Centre().X, world.Scale),
                               ScaledLength(ok->Centre().Y, world.Scale)};
            RunXdotool(game, {"mousemove", "--window", std::to_string(box),
                              std::to_string(centre.X), std::to_string(centre.Y), "sleep", "0.05",
                              "mousedown", "1", "sleep", "0.05", "mouseup", "1"});
            break;
        }
    }
}

// The box, centred on the screen, leaves the board's left column free: covered by another
// window and uncovered again while the box is open, the column is drawn anew by the game.
void CoverTheLeftColumnWhileTheBoxIsOpen(GameSession& game, XConnection* x,
                                         const std::map<std::string, Area>& pieces, double scale) {
    const Point origin = game.ScreenOrigin();
    {
        const Area column = ScaledArea({0, 0, 110, 508}, scale);
        PlainWindow cover(x, {origin.X, origin.Y, column.Width, column.Height},
                          Rgb::Hex(0xFF00FF));
        ASSERT_TRUE(cover.Map());
        cover.Fill(column, Rgb::Hex(0xFF00FF));
    }
    EXPECT_EQ(game.WaitUntil([&](const std::string&, const Screenshot& seen) {
        const Screenshot picture = scale == 1 ? seen : Downsampled(seen, scale);
        for (const StartPiece& piece : StartPieces) {
            const Area& at = pieces.at(std::string(piece.Name));
            if (at.Left == 4) {
                if (std::string wrong = CheckPiece(picture, at, piece.Colours, piece.Name);
                    !wrong.empty()) {
                    return wrong;
                }
            }
        }
        return std::string();
    }),
              "");
}

TEST_P(WinTest, WayOutGreetsTheWinningPushAndPlayGoesOn) {
    const auto moves = SolveToExit();
    ASSERT_TRUE(moves.has_value());
    std::map<std::string, Area> pieces;
    ASSERT_EQ(
        PlayWayOut(
            *moves, pieces, [this](const PieceDrag& drag) { DragDesign(drag.From, drag.To); },
            [this](const std::string& caption) { return Game().WaitUntil(CaptionIs(caption)); }),
        "");
    const size_t count = moves->size();
    const std::string counted = "Kostibal: " + std::to_string(count);
    const Area over{104, 304, 200, 200};
    ASSERT_EQ(CheckPiece(Design(*Game().Grab()), over, Yellow, "Image1"), "");

    for (int push = 1; push <= 2; ++push) {
        SCOPED_TRACE(push);
        // The push down over the exit: greeted, refused, not counted.
        const WindowId box = PushUntilTheBoxShows();
        ASSERT_NE(box, 0u) << "no window titled \"" << BoxTitle << "\" appeared";
        if (GetParam().OwnBox && push == 1) {
            CoverTheLeftColumnWhileTheBoxIsOpen(Game(), Xvfb().Connection(), pieces, Scale());
        }
        LookAtAndClose(Game(), Xvfb().Connection(), box, GetParam(),
                       push == 1 ? GetParam().FirstPush : GetParam().SecondPush);
        if (HasFatalFailure()) {
            return;
        }
        // As a player does, the next move waits until the box has gone: presses made while
        // it is still open are not for the board (under Wine it lingers a moment after OK).
        ASSERT_TRUE(WaitForNoBox(Xvfb().Connection())) << "the box is still open after OK";
        ASSERT_TRUE(WaitForGameBack(Game())) << "the game has not come back from its box";
        ASSERT_EQ(Game().WaitUntil([&](const std::string& caption, const Screenshot& picture) {
            if (caption != counted) {
                return "caption is \"" + caption + "\"";
            }
            return CheckPiece(Design(picture), over, Yellow, "Image1");
        }),
                  "");
    }
    // Play goes on: the last slide of the way out, undone, counts.
    const SolverMove& last = moves->back();
    Slide(pieces, last.Piece, -last.DLeft, -last.DTop);
    ASSERT_EQ(Game().WaitUntil(CaptionIs("Kostibal: " + std::to_string(count + 1))), "");

    // Terminated while the box is open: the game's own box goes with the game at once; the
    // system's box holds the game until it is closed, and the game then goes at once. Windows
    // has no clean ending on a signal, and the window behind its box takes no close request.
    if (!GameEndsCleanlyOnSignals) {
        EXPECT_EQ(GameErr(Game().Process()), "") << Game().Process().CapturedErr();
        return;
    }
    Slide(pieces, last.Piece, last.DLeft, last.DTop);
    ASSERT_EQ(Game().WaitUntil(CaptionIs("Kostibal: " + std::to_string(count + 2))), "");
    const WindowId box = PushUntilTheBoxShows();
    ASSERT_NE(box, 0u) << "no window titled \"" << BoxTitle << "\" appeared";
    // Waits are bounded generously, as checks that nothing hangs; the benchmarks time the end.
    Game().Process().Signal(SIGTERM);
    std::optional<ExitStatus> status;
    if (GetParam().OwnBox) {
        status = Game().Process().WaitFor(GameLimit);
        ASSERT_TRUE(status) << "the game still runs " << Stretched(GameLimit).count()
                            << " ms after SIGTERM, under its own box";
    } else {
        // The request waits in the queue behind the box; Return closes the box.
        status = Game().Process().Poll();
        if (!status) {
            RunXdotool(Game(), {"windowfocus", "--sync", std::to_string(box), "key", "Return"});
            status = Game().Process().WaitFor(GameLimit);
        }
        ASSERT_TRUE(status) << "the game still runs " << Stretched(GameLimit).count()
                            << " ms after its box was closed, SIGTERM pending";
    }
    EXPECT_TRUE(status->Exited && status->Code == 0) << status->Describe();
    EXPECT_EQ(GameErr(Game().Process()), "") << Game().Process().CapturedErr();
}

// The system's box everywhere; the game's own where the system's can be missing; and a desktop
// at 150 %, with the game's own box where there is one, which follows the board's scale.
std::vector<World> Worlds() {
    std::vector<World> worlds{
        {"SystemBox", {}, false, Close::FocusAndReturn, Close::FocusAndReturn}};
    if (SystemBoxCanBeMissing) {
        worlds.push_back({"OwnBox", {"-fp", "built-ins"}, true, Close::Return, Close::ClickOk});
    }
    if (SystemBoxCanBeMissing) {
        worlds.push_back({"ScaledOwnBox", {"-fp", "built-ins"}, true, Close::Return,
                          Close::ClickOk, 1.5});
    } else {
        worlds.push_back({"Scaled", {}, false, Close::FocusAndReturn, Close::FocusAndReturn, 1.5});
    }
    return worlds;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WinTest, ::testing::ValuesIn(Worlds()),
                         [](const ::testing::TestParamInfo<World>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
