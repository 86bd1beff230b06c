// What the puzzle logic needs of the window that shows it, and nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Piece.h"

namespace kostibal {

// The window operations the stepper and the drag gesture call. The logic owns the pieces;
// the window shows them where they stand and keeps no positions of its own.
class PuzzleWindow {
public:
    // An idle handler: the event loop presets done to true; false asks to be called again at once.
    using IdleHandler = std::function<void(bool& done)>;

    virtual ~PuzzleWindow() = default;

    // The piece's Top or Left has just changed; previous is where it stood before, so that the
    // area it left and the area it now covers can both be redrawn.
    virtual void PieceMoved(const Piece& piece, const Rect& previous) = 0;
    // Draws all pending changes, the moved piece among them, before returning.
    virtual void RepaintNow(const Piece& piece) = 0;
    // The window's title, which counts the completed slides.
    virtual void SetCaption(const std::string& text) = 0;
    // A modal box with one OK button and no owner window; returns once it has been closed.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;
    // Puts handler into the application's one idle-handler slot, replacing what it held.
    virtual void InstallIdleHandler(IdleHandler handler) = 0;
    // Empties the slot, so that the loop sleeps until the next event.
    virtual void RemoveIdleHandler() = 0;
};

}  // namespace kostibal
