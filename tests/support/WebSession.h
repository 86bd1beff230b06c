// The game's web page in the system's Chromium or Firefox, driven with real pointer events
// through driver.mjs (puppeteer-core), observed through the page title, screenshots and its
// dialogs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "Process.h"
#include "Screenshot.h"

namespace kostibal::e2e {

// One page loaded in a browser: in a context of its own in a browser that a run of the tests
// shares (KOSTIBAL_WEB_BROWSER names their file, see browser.mjs), or else in a browser of its
// own (KOSTIBAL_WEB_BROWSER names it, chromium unless set). Stopped, with its context or
// browser, on destruction.
class WebSession {
public:
    // The browser the tests play in, as KOSTIBAL_WEB_BROWSER names it: "chromium" or "firefox".
    // Throws std::runtime_error when it names neither, nor a file of browsers that names one.
    static std::string BrowserName();

    struct Settings {
        double DeviceScale = 1.0;  // device pixels per CSS pixel
        int Width = 640;           // the viewport, in CSS pixels
        int Height = 720;
        bool Phone = false;        // a mobile viewport with a touch screen
        // A browser of the session's own, of the run's kind, its profile on disk as a player's
        // is. Where a run shares one browser, each page is in an incognito context of it, and
        // Chromium installs no page from one of those.
        bool OwnBrowser = false;
        // Whether the page may have WebGL: without it, as in a browser that trusts no GPU
        // there, the game draws with SDL's software renderer.
        bool WebGL = true;
    };
    // A box on the page in CSS pixels.
    struct Box {
        double X = 0;
        double Y = 0;
        double Width = 0;
        double Height = 0;
    };
    // How the page laid the board out, as the browser reports it.
    struct PageLayout {
        Box Canvas;
        int BackingWidth = 0;  // the canvas's own pixels
        int BackingHeight = 0;
        Box Caption;
        std::string CaptionText;
        double ViewportWidth = 0;  // the visual viewport, in CSS pixels
        double ViewportHeight = 0;
        double LayoutWidth = 0;  // the layout viewport's width and the width of what it holds:
        double ScrollWidth = 0;  // the page scrolls sideways when the second is the larger
        double ScrollX = 0;
        double ScrollY = 0;
        double Zoom = 1;  // the visual viewport's pinch zoom
        double Density = 1;
    };
    // One finger on the screen, at a point in board pixels.
    struct Finger {
        int Id = 0;
        Point At;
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
    // The canvas's area in CSS pixels, rounded to whole pixels, as the page first laid it out.
    Area CanvasArea() const { return canvas_; }

    // Presses button at from, moves the pointer to to in small steps, releases it there, with
    // the pauses of GameSession::Drag. Points are in canvas pixels and may lie outside it.
    void Drag(Button button, Point from, Point to);
    void Press(Button button, Point at);
    // Moves the pointer to to in one step.
    void MoveTo(Point to);
    void Release(Button button);
    // The button goes up where the page cannot see it, as on the browser's box: no event.
    void LoseRelease(Button button);

    // One touch event: type is touchStart, touchMove, touchEnd or touchCancel, fingers those
    // on the screen after it.
    void Touch(const std::string& type, const std::vector<Finger>& fingers);
    // A finger put down at from, moved to to in steps, lifted there, paced as Drag.
    void TouchDrag(Point from, Point to);
    PageLayout Layout();
    // The value of a JavaScript expression in the page, as JSON.
    std::string Evaluate(const std::string& expression);
    // The screen under the page changes to settings' (a resize, a density, a turned phone);
    // returns once the page has laid itself out anew.
    void ChangeScreen(const Settings& settings);

    // The page's animation frames: held, so that its loop makes no pass and input waits in the
    // program's queue; let through count at a time while held; released.
    struct HeldFrames {
        std::vector<int> Ran;  // the callbacks that ran in each frame let through
        int Asked = 0;         // those asked for since, held for the next frame
    };
    void HoldFrames();
    HeldFrames StepFrames(int count);
    void ReleaseFrames();

    // Every box the page has shown so far; each was accepted as soon as it showed.
    std::vector<Dialog> Dialogs();
    // Uncaught errors and lines the page wrote to the console as errors.
    std::vector<std::string> PageErrors();

    // Looks at the page until check is satisfied or limit passes; returns check's last
    // complaint, empty on success.
    std::string WaitUntil(const GameSession::Check& check, milliseconds limit = GameLimit);
    const std::optional<Screenshot>& LastPicture() const { return lastPicture_; }
    // Looks at the title alone until it reads caption or limit passes; returns a complaint
    // naming the last title seen, empty on success.
    std::string WaitForCaption(const std::string& caption, milliseconds limit = GameLimit);

    // For the benchmarks: the CPU time of the browser's processes over span.
    double BrowserCpuMilliseconds(milliseconds span);
    // Replaces the game by an empty page.
    void OpenBlankPage();
    // Presses at from and moves to to, which must start a slide; counts the animation frames
    // until the title changes, then releases.
    SlideTiming TimeSlide(Point from, Point to);
    // What a first visit with nothing cached costs, on a phone of the given screen. Times are
    // in milliseconds from the navigation, on the page's own clock.
    struct FirstVisitCost {
        double FirstFrameMilliseconds = 0;  // the frame that shows the first WebGL draw
        double FirstDrawMilliseconds = 0;
        double PageWireBytes = 0;           // what the page's own requests took on the wire
        double SiteBytes = 0;               // every file of the site, as it is
        double SiteGzipBytes = 0;           // and each gzip-compressed, as a server sends it
        // The page's performance marks, the last of each name, and when each of its files
        // had come in, by path ("/kostibal.wasm").
        std::map<std::string, double> Marks;
        std::map<std::string, double> FilesIn;
    };
    // The page of the session's site, or that of folder, another site served beside it.
    FirstVisitCost FirstVisit(const Settings& phone, const std::string& folder = {});

    // The page's service worker once it is active, as the page sees it.
    struct WorkerState {
        bool Controlled = false;  // the worker answers the page's requests
        bool Reloaded = false;    // the page was loaded again for it to
        bool Waiting = false;     // a newer worker waits for the pages of this one to go
        // The names in the page's cache storage.
        std::vector<std::string> Caches;
    };
    // Waits for the worker to be active and reloads the page once when it does not control it.
    WorkerState AwaitWorker();
    // Loads the page again from its address, as the session's start did.
    void Reload();
    // Loads the page afresh, nothing cached, with the program's module sent under type.
    void ReloadServingModuleAs(const std::string& type);
    // Closes the page's server and cuts its connections; true when a new connection to its
    // address is then refused.
    bool StopServer();
    // The manifest the page links, as the driver's JSON answer: "url", "status", "type",
    // "manifest" (its members), "icons" (each "src", "url", "status", "type", "png", "width",
    // "height"), and in Chromium "parsedUrl", "parseErrors" and "installErrors", as it read it.
    std::string LinkedManifest();
    // How a page loaded under an address the browser does not count as secure sees itself.
    struct InsecureContext {
        std::string Url;
        bool Secure = true;     // window.isSecureContext
        bool WorkerApi = true;  // navigator.serviceWorker is there
    };
    // Loads the page again from a host name of no local machine over plain http.
    InsecureContext OpenOnInsecureHost();
    // Serves folder, another build of the site, from the same address.
    void ServeFolder(const std::string& folder);
    // Looks for a new worker, as a visit does, and waits until it is installed; the caches'
    // names then, the new worker's among them.
    WorkerState AwaitNewWorker();
    // Replaces the page by an empty one and waits for a worker that waited for that to take over.
    void LeavePage();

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
