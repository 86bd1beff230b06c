// Test entry that pins SDL to its invisible video driver and its software renderer.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Straight into the window's own framebuffer, not through a GL texture behind it.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
