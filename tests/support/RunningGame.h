// The fixture of the game tests: a fresh X server and game per test, started and drawn.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "GameSession.h"
#include "VirtualDisplay.h"

namespace kostibal::e2e {

// Waits until the game has drawn its board and the picture holds still: the same picture twice
// in a row, so that a start picture compared against is complete and the window has its place
// for a drag. scale is the desktop's; game is a GameSession or a WaylandGame.
template <class Game>
std::string WaitForStillBoard(Game& game, double scale = 1) {
    return game.WaitUntil(HoldingStill([scale](const std::string&, const Screenshot& picture) {
        return CheckBoardDrawn(scale == 1 ? picture : Downsampled(picture, scale));
    }));
}

class RunningGame : public ::testing::Test {
protected:
    // What a fixture may change about the world the game starts in.
    virtual std::vector<std::string> ServerArguments() const { return {}; }
    virtual std::string Screen() const { return "1024x768x24"; }
    // Resources of the desktop's ("Xft.dpi:\t192\n"), loaded before the game starts.
    virtual std::string Resources() const { return {}; }
    virtual GameSession::Settings GameSettings() const { return {}; }
    // Device pixels per design pixel that the game is expected to show.
    virtual double Scale() const { return 1; }

    void SetUp() override {
        display_ = std::make_unique<VirtualDisplay>(ServerArguments(), Screen());
        if (const std::string resources = Resources(); !resources.empty()) {
            display_->SetResources(resources);
        }
        game_ = std::make_unique<GameSession>(*display_, GameSettings());
        ASSERT_EQ(WaitForStillBoard(*game_, Scale()), "") << "the board never appeared";
        start_ = *game_->LastPicture();
    }

    // Ends the game now rather than with the fixture.
    void EndGame() { game_.reset(); }

    GameSession& Game() { return *game_; }
    VirtualDisplay& Xvfb() { return *display_; }
    // The client area once the game had drawn its start position.
    const Screenshot& StartPicture() const { return *start_; }

private:
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<GameSession> game_;
    std::optional<Screenshot> start_;
};

// A check for WaitUntil: the caption is caption and the picture equals expected.
inline GameSession::Check Shows(std::string caption, Screenshot expected) {
    return [caption = std::move(caption), expected = std::move(expected)](
               const std::string& seenCaption, const Screenshot& picture) -> std::string {
        if (seenCaption != caption) {
            return "caption is \"" + seenCaption + "\", expected \"" + caption + "\"";
        }
        return DescribeDifference(picture, expected);
    };
}

}  // namespace kostibal::e2e
