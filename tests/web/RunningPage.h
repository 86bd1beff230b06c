// The fixture of the web tests: a fresh browser and page per test, the board drawn and still.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "BoardPicture.h"
#include "RunningGame.h"
#include "WebSession.h"

namespace kostibal::e2e {

// A picture of the canvas in device pixels as the board's own pixels. Where the screen has a
// whole number of device pixels per board pixel, each block is read at its top-left; where the
// board is scaled by another factor, each board pixel is read at the device pixel under its
// centre, within the area the board is drawn in. That area is SDL 3's letterbox: the board
// fills the picture along the axis that limits it, and along the other it spans the whole
// device pixels that its length at that scale cuts down to, from a whole device pixel, the
// band left over split at each side with the first side's share cut down; each axis is scaled
// to the length it spans.
inline Screenshot BoardPixels(const Screenshot& picture) {
    const double width = picture.Width();
    const double height = picture.Height();
    const double scale = std::min(width / ClientWidth, height / ClientHeight);
    if (scale == 1.0) {
        return picture;
    }
    const bool whole = picture.Width() % ClientWidth == 0 && picture.Height() % ClientHeight == 0 &&
                       picture.Width() / ClientWidth == picture.Height() / ClientHeight;
    const bool widthLimits = width / ClientWidth < height / ClientHeight;
    const double shownWidth = widthLimits ? width : std::floor(ClientWidth * scale);
    const double shownHeight = widthLimits ? std::floor(ClientHeight * scale) : height;
    const double left = whole ? 0.0 : std::floor((width - shownWidth) / 2);
    const double top = whole ? 0.0 : std::floor((height - shownHeight) / 2);
    const double scaleX = whole ? scale : shownWidth / ClientWidth;
    const double scaleY = whole ? scale : shownHeight / ClientHeight;
    const double within = whole ? 0.0 : 0.5;
    Screenshot board(ClientWidth, ClientHeight);
    for (int32_t y = 0; y < ClientHeight; ++y) {
        for (int32_t x = 0; x < ClientWidth; ++x) {
            const auto at = [&](double offset, int32_t i, double along, int32_t limit) {
                return std::clamp(static_cast<int32_t>(offset + (i + within) * along), 0,
                                  limit - 1);
            };
            board.Set(x, y, picture.At(at(left, x, scaleX, picture.Width()),
                                       at(top, y, scaleY, picture.Height())));
        }
    }
    return board;
}

class RunningPage : public ::testing::Test {
protected:
    virtual WebSession::Settings PageSettings() const { return {}; }

    void SetUp() override {
        page_ = std::make_unique<WebSession>(PageSettings());
        // As RunningGame: the same picture twice in a row, so the start picture is complete.
        const std::string complaint = page_->WaitUntil(
            HoldingStill([this](const std::string&, const Screenshot& picture) {
                return CheckBoardDrawn(Logical(picture));
            }),
            milliseconds(30000));
        ASSERT_EQ(complaint, "") << "the board never appeared";
        start_ = *page_->LastPicture();
    }

    void TearDown() override {
        if (page_) {
            // Whatever the test did, the page reported no error of its own.
            EXPECT_EQ(::testing::PrintToString(page_->PageErrors()), "{}");
        }
    }

    // The device pixels as client pixels (see BoardPixels).
    Screenshot Logical(const Screenshot& picture) const { return BoardPixels(picture); }

    WebSession& Page() { return *page_; }
    // Whether the browser gives the page WebGL, with which the game draws at the screen's
    // density; without it, the board is drawn at its own size and the browser scales it up.
    bool PageHasWebGL() {
        return page_->Evaluate("!!document.createElement('canvas').getContext('webgl')") == "true";
    }
    // The canvas once the game had drawn its start position, in device pixels.
    const Screenshot& StartPicture() const { return *start_; }

private:
    std::unique_ptr<WebSession> page_;
    std::optional<Screenshot> start_;
};

}  // namespace kostibal::e2e
