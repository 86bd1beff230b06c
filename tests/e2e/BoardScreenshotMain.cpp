// Takes the README's picture: the game's window on a private Xvfb as it starts, saved as a PNG.
#include <cstdio>
#include <exception>

#include "GameSession.h"
#include "PicturePng.h"
#include "VirtualDisplay.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: board_screenshot FILE.png\n");
        return 2;
    }
    try {
        const kostibal::e2e::VirtualDisplay display;
        kostibal::e2e::GameSession game(display);
        kostibal::e2e::WritePicturePng(argv[1], kostibal::e2e::WaitForStillStartBoard(game));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "board_screenshot: %s\n", error.what());
        return 1;
    }
    return 0;
}
