// The fixture of the web tests: a fresh browser and page per test, the board drawn and still.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "BoardPicture.h"
#include "RunningGame.h"
#include "WebSession.h"

namespace kostibal::e2e {

class RunningPage : public ::testing::Test {
protected:
    virtual WebSession::Settings PageSettings() const { return {}; }

    void SetUp() override {
        page_ = std::make_unique<WebSession>(PageSettings());
        // As RunningGame: the same picture twice in a row, so the start picture is complete.
        std::optional<Screenshot> previous;
        const std::string complaint = page_->WaitUntil(
            [&](const std::string&, const Screenshot& picture) {
                std::string drawn = CheckBoardDrawn(Logical(picture));
                const bool still = previous && *previous == picture;
                previous = picture;
                if (!drawn.empty()) {
                    return drawn;
                }
                return still ? std::string() : std::string("the picture is still changing");
            },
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

    // The device pixels as client pixels: every scale-by-scale block is read at its top-left.
    Screenshot Logical(const Screenshot& picture) const {
        const int scale = static_cast<int>(PageSettings().DeviceScale);
        if (scale <= 1) {
            return picture;
        }
        Screenshot logical(picture.Width() / scale, picture.Height() / scale);
        for (int32_t y = 0; y < logical.Height(); ++y) {
            for (int32_t x = 0; x < logical.Width(); ++x) {
                logical.Set(x, y, picture.At(x * scale, y * scale));
            }
        }
        return logical;
    }

    WebSession& Page() { return *page_; }
    // The canvas once the game had drawn its start position, in device pixels.
    const Screenshot& StartPicture() const { return *start_; }

private:
    std::unique_ptr<WebSession> page_;
    std::optional<Screenshot> start_;
};

}  // namespace kostibal::e2e
