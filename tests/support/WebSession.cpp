// The driver speaks one JSON line per command and per answer over a socket pair.
#include "WebSession.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "BoardPicture.h"

namespace kostibal::e2e {

// Runs a web page through a separate driver process and turns each test action into one command
// and one answer. The constructor starts the driver, takes its unasked ready line and sends
// "start"; from then on a method builds a JSON command, Call writes it and ReadLine fetches the
// next line as its answer. Answers carry no number and are matched to commands by order alone, so
// one call has to finish before the next begins. Bytes read past a line wait in pending_ for the
// next ReadLine. An answer whose "ok" is not true becomes a std::runtime_error, while Grab reports
// a picture of the wrong size as an empty optional.
struct WebSession::Reply {
    nlohmann::json Body;
};

namespace {

using nlohmann::json;

// Starting Chromium and loading the page can take a while on a busy machine.
constexpr milliseconds StartLimit{60000};
// Limits are passed on unstretched: ReadLine applies Stretched itself, so a caller that did so too
// would stretch them twice.
constexpr milliseconds CommandLimit{15000};
// The driver closes its page, or its browser, before it ends.
constexpr milliseconds QuitLimit{10000};
// As GameSession::Drag paces xdotool.
constexpr int32_t DragStep = 10;
constexpr milliseconds MoveDelay{15};
// The pause around a press and before a release, in addition to the MoveDelay that follows each
// step.
constexpr milliseconds SettleDelay{50};
constexpr milliseconds PagePollInterval{20};

const char* ButtonName(Button button) {
    switch (button) {
        case Button::Left: return "left";
        case Button::Middle: return "middle";
        case Button::Right: return "right";
    }
    // Reached only by a value that none of the cases names; the function still has to return
    // something.
    return "left";
}

// A point travels as an array of two, so {154, 354} is sent as [154,354].
json At(Point p) { return json::array({p.X, p.Y}); }

// The way from from to to in steps of DragStep at the most, each taken by move and followed by
// MoveDelay, as a hand moves.
template <typename Move>
void MoveInSteps(Point from, Point to, Move move) {
    const int32_t dx = to.X - from.X;
    const int32_t dy = to.Y - from.Y;
    // The longer axis divided by DragStep, rounded up, so neither axis moves more than DragStep at
    // a time. From {154, 354} to {154, 460} dy is 106, and (106 + 9) / 10 gives 11 steps. The
    // lower bound of 1 keeps a drag of no length to one move and the division below from dividing
    // by zero.
    const int32_t steps =
        std::max(1, (std::max(std::abs(dx), std::abs(dy)) + DragStep - 1) / DragStep);
    for (int32_t i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up: with dy 106 and 11
        // steps the offsets are 9, 19, 28 and so on, and the last is exactly 106. The starting
        // point itself is not sent, so the caller must have put the pointer or finger there.
        move(Point{from.X + dx * i / steps, from.Y + dy * i / steps});
        std::this_thread::sleep_for(MoveDelay);
    }
}

// Decodes standard base64; throws on anything else.
std::vector<uint8_t> FromBase64(const std::string& text) {
    // The six-bit value of a base64 character, or -1 for one outside the alphabet, which includes
    // spaces and line breaks.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    // Collects six bits per character; count says how many of the low bits are not yet written
    // out. It is at most 6 before a character and 12 after it, so 32 bits are ample and older bits
    // may fall off the top. For "TW" the values 19 and 22 make 1238, and 1238 >> 4 is 77, the
    // first byte, with 4 bits left over.
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        // Padding ends the data. The 2 or 4 bits left in the accumulator then are filler and are
        // dropped.
        if (c == '=') {
            break;
        }
        const int v = value(c);
        if (v < 0) {
            throw std::runtime_error("the driver sent a picture that is not base64");
        }
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // The cast keeps the low eight bits, which cuts off bytes already written that still
            // sit above them.
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

}  // namespace

std::string WebSession::BrowserName() {
    const char* named = std::getenv("KOSTIBAL_WEB_BROWSER");
    // A variable that is set but empty counts as unset.
    const std::string name = named && *named ? named : "chromium";
    if (name == "chromium" || name == "firefox") {
        return name;
    }
    std::ifstream file(name);
    // With exceptions turned off, a file that is missing or is not JSON yields a discarded value.
    // That is no object, so both cases end in the error below, which names the variable.
    const json browsers = json::parse(file, nullptr, false);
    if (!browsers.is_object() || !browsers.contains("name") || !browsers.at("name").is_string()) {
        throw std::runtime_error("KOSTIBAL_WEB_BROWSER (" + name +
                                 ") is neither chromium, firefox nor a file of browsers");
    }
    return browsers.at("name").get<std::string>();
}

WebSession::WebSession(const Settings& settings) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        throw std::runtime_error("socketpair failed");
    }
    socket_ = pair[0];
    Environment environment = Environment::Inherited();
    // The variable may name a file of browsers that a run shares. The driver is then given the
    // plain browser name in its place; only the child's environment changes, not this process's.
    if (settings.OwnBrowser) {
        environment.Set("KOSTIBAL_WEB_BROWSER", BrowserName());
    }
    // The driver's limits, and puppeteer's, are stretched as ours are, the build's factor too.
    environment.Set("KOSTIBAL_TEST_TIME_FACTOR", std::to_string(TimeFactor()));
    // The child's end stays open across exec under its own number; ours does not leak into it.
    try {
        // The driver reads its arguments by position, so their order is part of the protocol. The
        // scale is written with six decimals, 2 as "2.000000", and the size as "640x720".
        driver_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                KOSTIBAL_NODE, KOSTIBAL_WEB_DRIVER, KOSTIBAL_WEB_SITE, std::to_string(pair[1]),
                std::to_string(settings.DeviceScale),
                std::to_string(settings.Width) + "x" + std::to_string(settings.Height),
                settings.Phone ? "phone" : "desktop"},
            // A driver orphaned by a test that was stopped ends its browser session: Firefox
            // holds a session whose connection merely closed, and takes no other.
            environment, Output::Inherit, Output::Inherit, pair[1], SIGTERM);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so both ends are
        // closed here before the error goes on.
        close(pair[0]);
        close(pair[1]);
        throw;
    }
    // While this process held the child's end as well, the socket would not report its end when
    // the driver died, and ReadLine would wait out its whole limit.
    close(pair[1]);
    // The ready line comes without a command, so it is read directly rather than through Call.
    const json ready = json::parse(ReadLine(StartLimit));
    if (!ready.value("ok", false)) {
        throw std::runtime_error("the web driver did not start: " + ready.value("error", ""));
    }
    const json started =
        Call(json{{"cmd", "start"},
                  {"board", {ClientWidth, ClientHeight}},
                  {"webgl", settings.WebGL}}
                 .dump(),
             StartLimit)
            .Body;
    const json& box = started.at("canvas");
    const auto whole = [&](const char* key) {
        // The browser may report fractions of a CSS pixel; lround takes halves away from zero, so
        // 10.5 becomes 11.
        return static_cast<int32_t>(std::lround(box.at(key).get<double>()));
    };
    canvas_ = Area{whole("x"), whole("y"), whole("width"), whole("height")};
}

WebSession::~WebSession() {
    if (socket_ >= 0) {
        // Written directly, not through Call, which would wait for an answer and could throw out
        // of the destructor. A failed write is ignored, as the wait below ends in Stop() anyway.
        const std::string quit = "{\"cmd\":\"quit\"}\n";
        (void)!write(socket_, quit.data(), quit.size());
        // The driver closes the browser and exits; Stop() only steps in when it does not.
        if (!driver_->WaitFor(QuitLimit)) {
            std::fprintf(stderr, "the web driver did not end %s after quit; stopped: %s\n",
                         Within(QuitLimit).c_str(), driver_->Stop().Describe().c_str());
        }
        // Closed last, once the driver has ended or been stopped.
        close(socket_);
    }
}

// Returns the next line without its line break. The deadline is fixed on entry, so an answer that
// trickles in does not extend it.
std::string WebSession::ReadLine(milliseconds limit) {
    const auto deadline = Clock::now() + Stretched(limit);
    for (;;) {
        // Looked for before any reading: an earlier read may have brought in this line already,
        // and poll would not report bytes that have left the socket.
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        // Less than a millisecond is cut to 0 and counts as expired. This also keeps a negative
        // timeout from poll, which would wait without end.
        if (left.count() <= 0) {
            throw std::runtime_error("the web driver did not answer " + Within(limit));
        }
        pollfd p{socket_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            throw std::runtime_error("poll on the web driver failed");
        }
        // Either the time ran out or a signal broke in; the top of the loop works out the time
        // left and decides whether to throw.
        if (ready <= 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t n = read(socket_, buffer, sizeof buffer);
        // 0 means the other end is closed. The driver gets time to finish so that the error can
        // tell how it ended.
        if (n <= 0) {
            // What it wrote on its standard error is in this test's output already (inherited).
            const std::optional<ExitStatus> status = driver_->WaitFor(QuitLimit);
            throw std::runtime_error(
                status ? "the web driver ended with " + status->Describe()
                       : "the web driver closed its socket and had not ended " + Within(QuitLimit));
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

// The command must hold no line break, since that ends a message. dump() without indentation
// writes none and escapes those inside strings.
WebSession::Reply WebSession::Call(const std::string& command, milliseconds limit) {
    const std::string line = command + "\n";
    // A stream socket may take only part of the line at a time, so the rest is sent in further
    // writes.
    for (size_t sent = 0; sent < line.size();) {
        const ssize_t n = write(socket_, line.data() + sent, line.size() - sent);
        if (n <= 0) {
            throw std::runtime_error("cannot write to the web driver");
        }
        sent += static_cast<size_t>(n);
    }
    json reply = json::parse(ReadLine(limit));
    // An answer without "ok" counts as a failure too.
    if (!reply.value("ok", false)) {
        throw std::runtime_error(command + " failed: " + reply.value("error", "?"));
    }
    return Reply{std::move(reply)};
}

std::string WebSession::Caption() {
    return Call(R"({"cmd":"title"})", CommandLimit).Body.at("title").get<std::string>();
}

std::optional<Screenshot> WebSession::Grab() {
    const json reply = Call(R"({"cmd":"grab"})", CommandLimit).Body;
    const int32_t w = reply.at("width").get<int32_t>();
    const int32_t h = reply.at("height").get<int32_t>();
    const std::vector<uint8_t> rgb = FromBase64(reply.at("rgb").get<std::string>());
    // The size must match exactly, three bytes to a pixel: 2 by 2 needs 12. The cast comes first
    // so that the whole product is computed as size_t. WaitUntil takes the empty result as a
    // complaint and looks again.
    if (w <= 0 || h <= 0 || rgb.size() != static_cast<size_t>(w) * h * 3) {
        return std::nullopt;
    }
    Screenshot picture(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Rows follow one another from the top without gaps: at width 640, pixel (1, 2) starts
            // at byte (2 * 640 + 1) * 3 = 3843.
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            picture.Set(x, y, Rgb{rgb[i], rgb[i + 1], rgb[i + 2]});
        }
    }
    return picture;
}

void WebSession::Press(Button button, Point at) {
    Call(json{{"cmd", "down"}, {"button", ButtonName(button)}, {"at", At(at)}}.dump(),
         CommandLimit);
}

void WebSession::MoveTo(Point to) {
    Call(json{{"cmd", "move"}, {"to", At(to)}}.dump(), CommandLimit);
}

// The command names no point, so Drag makes its last move before it.
void WebSession::Release(Button button) {
    Call(json{{"cmd", "up"}, {"button", ButtonName(button)}}.dump(), CommandLimit);
}

void WebSession::LoseRelease(Button button) {
    Call(json{{"cmd", "lose"}, {"button", ButtonName(button)}}.dump(), CommandLimit);
}

void WebSession::Touch(const std::string& type, const std::vector<Finger>& fingers) {
    // Made an array explicitly, so that no fingers are sent as [] and not as null.
    json points = json::array();
    for (const Finger& finger : fingers) {
        points.push_back({{"id", finger.Id}, {"at", At(finger.At)}});
    }
    Call(json{{"cmd", "touch"}, {"type", type}, {"points", points}}.dump(), CommandLimit);
}

void WebSession::TouchDrag(Point from, Point to) {
    Touch("touchStart", {{1, from}});
    std::this_thread::sleep_for(SettleDelay);
    MoveInSteps(from, to, [&](Point at) { Touch("touchMove", {{1, at}}); });
    std::this_thread::sleep_for(SettleDelay);
    // The list names the fingers still down after the event, and the only one has just been
    // lifted.
    Touch("touchEnd", {});
}

WebSession::PageLayout WebSession::Layout() {
    // at() throws when a member is absent, so a layout is not returned half filled.
    const json reply = Call(R"({"cmd":"layout"})", CommandLimit).Body;
    const auto box = [](const json& b) {
        return Box{b.at("x").get<double>(), b.at("y").get<double>(), b.at("width").get<double>(),
                   b.at("height").get<double>()};
    };
    PageLayout layout;
    layout.Canvas = box(reply.at("canvas"));
    layout.BackingWidth = reply.at("backing").at("width").get<int>();
    layout.BackingHeight = reply.at("backing").at("height").get<int>();
    layout.Caption = box(reply.at("caption"));
    layout.CaptionText = reply.at("caption").at("text").get<std::string>();
    const json& viewport = reply.at("viewport");
    layout.ViewportWidth = viewport.at("width").get<double>();
    layout.ViewportHeight = viewport.at("height").get<double>();
    layout.LayoutWidth = viewport.at("layoutWidth").get<double>();
    layout.ScrollWidth = viewport.at("scrollWidth").get<double>();
    layout.ScrollX = reply.at("scroll").at("x").get<double>();
    layout.ScrollY = reply.at("scroll").at("y").get<double>();
    layout.Zoom = reply.at("zoom").get<double>();
    layout.Density = reply.at("density").get<double>();
    return layout;
}

// The expression is sent as a JSON string, so its quotes and line breaks need no escaping by the
// caller. The value has to arrive as a string of JSON text; get throws on any other type.
std::string WebSession::Evaluate(const std::string& expression) {
    return Call(json{{"cmd", "evaluate"}, {"expression", expression}}.dump(), CommandLimit)
        .Body.at("value")
        .get<std::string>();
}

// Only size, density and phone are sent; OwnBrowser and WebGL have no effect here. canvas_ keeps
// the area measured at the start, so ask Layout() for the new one.
void WebSession::ChangeScreen(const Settings& settings) {
    Call(json{{"cmd", "screen"},
              {"width", settings.Width},
              {"height", settings.Height},
              {"density", settings.DeviceScale},
              {"phone", settings.Phone}}
             .dump(),
         CommandLimit);
}

// The pointer arrives and rests before the press, and rests again before the release. A drag of
// 106 pixels pauses for at least 3 * 50 + 11 * 15 = 315 ms, besides the time its commands take.
void WebSession::Drag(Button button, Point from, Point to) {
    MoveTo(from);
    std::this_thread::sleep_for(SettleDelay);
    Press(button, from);
    std::this_thread::sleep_for(SettleDelay);
    MoveInSteps(from, to, [&](Point at) { MoveTo(at); });
    std::this_thread::sleep_for(SettleDelay);
    Release(button);
}

void WebSession::HoldFrames() { Call(R"({"cmd":"holdFrames"})", CommandLimit); }

WebSession::HeldFrames WebSession::StepFrames(int count) {
    const json reply = Call(json{{"cmd", "stepFrames"}, {"count", count}}.dump(), CommandLimit).Body;
    return {reply.at("ran").get<std::vector<int>>(), reply.at("asked").get<int>()};
}

void WebSession::ReleaseFrames() { Call(R"({"cmd":"releaseFrames"})", CommandLimit); }

std::vector<WebSession::Dialog> WebSession::Dialogs() {
    // Held here: a range-for over a member of the temporary reply would outlive it.
    const json reply = Call(R"({"cmd":"dialogs"})", CommandLimit).Body;
    std::vector<Dialog> dialogs;
    for (const json& d : reply.at("dialogs")) {
        dialogs.push_back({d.at("type").get<std::string>(), d.at("message").get<std::string>()});
    }
    return dialogs;
}

std::vector<std::string> WebSession::PageErrors() {
    // The temporary reply lives to the end of this expression, and get copies the strings out
    // before that.
    return Call(R"({"cmd":"errors"})", CommandLimit)
        .Body.at("errors")
        .get<std::vector<std::string>>();
}

std::string WebSession::WaitUntil(const GameSession::Check& check, milliseconds limit) {
    std::string complaint;
    PollUntil(
        [&] {
            // Title and picture come from two commands, so the page may change between them; a
            // mismatch from that is settled by a later look.
            const std::string caption = Caption();
            // Replaced at every look, also by an empty result, so LastPicture() belongs to the
            // same look as the complaint returned.
            lastPicture_ = Grab();
            complaint = lastPicture_ ? check(caption, *lastPicture_)
                                     : std::string("the page cannot be read");
            return complaint.empty();
        },
        limit, PagePollInterval);
    return complaint;
}

std::string WebSession::WaitForCaption(const std::string& caption, milliseconds limit) {
    std::string seen;
    // The assignment inside the comparison keeps the last title for the complaint.
    if (PollUntil([&] { return (seen = Caption()) == caption; }, limit, PagePollInterval)) {
        return {};
    }
    return "title is \"" + seen + "\"";
}

double WebSession::BrowserCpuMilliseconds(milliseconds span) {
    // The driver answers only after measuring for span, so that time is added to the usual limit:
    // a span of 5000 ms allows 20000 ms before stretching.
    return Call(json{{"cmd", "cpu"}, {"ms", span.count()}}.dump(), span + CommandLimit)
        .Body.at("cpuMs")
        .get<double>();
}

void WebSession::OpenBlankPage() { Call(R"({"cmd":"blank"})", CommandLimit); }

WebSession::SlideTiming WebSession::TimeSlide(Point from, Point to) {
    // The whole slide is one command, so no round trip between press and move enters the timing.
    const json reply =
        Call(json{{"cmd", "frames"}, {"from", At(from)}, {"to", At(to)}}.dump(), CommandLimit).Body;
    return {reply.at("frames").get<int>(), reply.at("ms").get<double>(),
            reply.at("title").get<std::string>()};
}

WebSession::WorkerState WebSession::AwaitWorker() {
    // Up to two waits for the worker and a reload between them.
    const json reply = Call(R"({"cmd":"worker"})", StartLimit).Body;
    // The values are matched to WorkerState's members by position. Waiting is not asked for here
    // and is simply false.
    return {reply.at("controlled").get<bool>(), reply.at("reloaded").get<bool>(), false,
            reply.at("caches").get<std::vector<std::string>>()};
}

void WebSession::Reload() { Call(R"({"cmd":"reload"})", StartLimit); }

void WebSession::ReloadServingModuleAs(const std::string& type) {
    Call(json{{"cmd", "moduleType"}, {"type", type}}.dump(), StartLimit);
}

bool WebSession::StopServer() {
    return Call(R"({"cmd":"offline"})", CommandLimit).Body.at("refused").get<bool>();
}

std::string WebSession::LinkedManifest() {
    // The whole answer is returned as text, its "ok" member included.
    return Call(R"({"cmd":"manifest"})", CommandLimit).Body.dump();
}

WebSession::InsecureContext WebSession::OpenOnInsecureHost() {
    const json reply = Call(R"({"cmd":"insecure"})", StartLimit).Body;
    return {reply.at("url").get<std::string>(), reply.at("secure").get<bool>(),
            reply.at("workerApi").get<bool>()};
}

void WebSession::ServeFolder(const std::string& folder) {
    Call(json{{"cmd", "serve"}, {"folder", folder}}.dump(), CommandLimit);
}

WebSession::WorkerState WebSession::AwaitNewWorker() {
    const json reply = Call(R"({"cmd":"update"})", StartLimit).Body;
    // Controlled and Reloaded are not asked for here; their false says nothing about the page.
    return {false, false, reply.at("waiting").get<bool>(),
            reply.at("caches").get<std::vector<std::string>>()};
}

void WebSession::LeavePage() { Call(R"({"cmd":"leave"})", CommandLimit); }

WebSession::FirstVisitCost WebSession::FirstVisit(const Settings& phone, const std::string& folder) {
    json command{{"cmd", "firstVisit"},
                 {"width", phone.Width},
                 {"height", phone.Height},
                 {"density", phone.DeviceScale}};
    // The member is left out for an empty folder, which stands for the session's own site.
    if (!folder.empty()) {
        command["folder"] = folder;
    }
    const json reply = Call(command.dump(), StartLimit).Body;
    // Filled by position: the first five are all doubles, so reordering them here or in
    // FirstVisitCost would still compile and swap the figures.
    FirstVisitCost cost{reply.at("firstFrameMs").get<double>(),
                        reply.at("firstDrawMs").get<double>(),
                        reply.at("wire").get<double>(),
                        reply.at("raw").get<double>(),
                        reply.at("gzip").get<double>(),
                        {},
                        {}};
    for (const auto& [name, time] : reply.at("marks").items()) {
        cost.Marks[name] = time.get<double>();
    }
    for (const auto& [path, times] : reply.at("files").items()) {
        // Only the end time is kept: an entry "/kostibal.wasm" with an endMs of 840 becomes
        // FilesIn["/kostibal.wasm"] = 840.
        cost.FilesIn[path] = times.at("endMs").get<double>();
    }
    return cost;
}

}  // namespace kostibal::e2e
