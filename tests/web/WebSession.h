// The game's web page in the system's Chromium, driven with real pointer events through
// driver.mjs (puppeteer-core), observed through the page title, screenshots and its dialogs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "Process.h"
#include "Screenshot.h"

namespace kostibal::e2e {

// One browser with the page loaded. Stopped, with its browser, on destruction.
class WebSession {
public:
    struct Settings {
        double DeviceScale = 1.0;  // device pixels per CSS pixel
    };
    // A box the page showed (alert, confirm, ...), as the browser reported it.
    struct Dialog {
        std::string Type;
        std::string Message;
    };
    // What one slide took, from the move that starts it to the title's change.
    struct SlideTiming {
        int Frames = 0;
        double Milliseconds = 0;
        std::string Title;
    };

    // Starts the driver and the browser and loads the page; throws std::runtime_error when
    // either cannot be had.
    explicit WebSession(const Settings& settings);
    WebSession() : WebSession(Settings{}) {}
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // The page's title, where the game puts its caption.
    std::string Caption();
    // The canvas's area of the page in device pixels, as the screen shows it.
    std::optional<Screenshot> Grab();
    // The canvas's size in CSS pixels.
    Area CanvasArea() const { return canvas_; }

    // Presses button at from, moves the pointer to to in small steps, releases it there, with
    // the pauses of GameSession::Drag. Points are in canvas pixels and may lie outside it.
    void Drag(Button button, Point from, Point to);
    void Press(Button button, Point at);
    // Moves the pointer to to in one step.
    void MoveTo(Point to);
    void Release(Button button);

    // Every box the page has shown so far; each was accepted as soon as it showed.
    std::vector<Dialog> Dialogs();
    // Uncaught errors and lines the page wrote to the console as errors.
    std::vector<std::string> PageErrors();

    // Looks at the page until check is satisfied or limit passes; returns check's last
    // complaint, empty on success.
    std::string WaitUntil(const GameSession::Check& check, milliseconds limit = GameLimit);
    const std::optional<Screenshot>& LastPicture() const { return lastPicture_; }

    // For the benchmarks: the CPU time of the browser's processes over span.
    double BrowserCpuMilliseconds(milliseconds span);
    // Replaces the game by an empty page.
    void OpenBlankPage();
    // Presses at from and moves to to, which must start a slide; counts the animation frames
    // until the title changes, then releases.
    SlideTiming TimeSlide(Point from, Point to);

private:
    struct Reply;
    Reply Call(const std::string& command, milliseconds limit);
    std::string ReadLine(milliseconds limit);

    std::unique_ptr<ChildProcess> driver_;
    int socket_ = -1;
    std::string pending_;
    Area canvas_;
    std::optional<Screenshot> lastPicture_;
};

}  // namespace kostibal::e2e
