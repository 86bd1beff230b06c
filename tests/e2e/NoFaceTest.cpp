// With no typeface installed at all the game says so once and plays on without label text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "BoardPicture.h"
#include "GameSession.h"
#include "VirtualDisplay.h"

namespace kostibal::e2e {
namespace {

TEST(NoFaceTest, WarnsOnceAndStillPlays) {
    if (!GameFindsFacesThroughFontconfig) {
        GTEST_SKIP() << "this build does not look for faces through fontconfig";
    }
    // A fontconfig configuration that names no font directory; named after this process, as a
    // run of the suite beside this one writes its own.
    const std::string config =
        ::testing::TempDir() + "kostibal-no-fonts-" + std::to_string(getpid()) + ".conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    VirtualDisplay display;
    GameSession game(display, {{{"FONTCONFIG_FILE", config}}, Output::Capture});

    game.Drag(Button::Left, {154, 354}, {154, 460});
    EXPECT_EQ(game.WaitUntil([](const std::string& caption, const Screenshot& picture) {
        if (caption != "Kostibal: 1") {
            return "caption is \"" + caption + "\"";
        }
        // Where the instructions stand when a face is found: the bare button face.
        return CheckArea(picture, {204, 404, 100, 100}, ButtonFace);
    }),
              "");
    const std::string err = GameErr(game.Process());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "standard error:\n" << err;
    EXPECT_NE(err.find("warning"), std::string::npos) << "standard error:\n" << err;
    std::remove(config.c_str());
}

}  // namespace
}  // namespace kostibal::e2e
