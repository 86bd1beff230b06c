// The page installed and played offline: its service worker serving the game with the server
// gone, the page where no worker is allowed, and the manifest and icons it links.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunningPage.h"
#include "Scenarios.h"
#include "SiteWorker.h"

namespace kostibal::e2e {
namespace {

using nlohmann::json;

// Image7 down one cell, the slide the games here play.
constexpr Slide Image7Down{"Image7Down", "Image7", {154, 354}, {154, 460}, {104, 404}};

using WebOfflineTest = RunningPage;

// After one visit the worker holds the whole site: with the server's socket closed the page
// loads again, the game starts and plays.
TEST_F(WebOfflineTest, GamePlaysFromTheWorkersCacheWithTheServerGone) {
    const WebSession::WorkerState worker = Page().AwaitWorker();
    ASSERT_TRUE(worker.Controlled) << "the worker does not answer the page's requests";
    // The page's cache is the one this build's worker names, and the only one of ours.
    EXPECT_EQ(worker.Caches, std::vector<std::string>{ReadWorker(Site).Cache});

    ASSERT_TRUE(Page().StopServer()) << "the page's server still takes connections";
    Page().Reload();
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal", StartPicture()), milliseconds(30000)), "")
        << "the board as the game starts";
    Page().Drag(Button::Left, Image7Down.From, Image7Down.To);
    const Screenshot down =
        AfterSlide(StartPicture(), Start(Image7Down.Piece).Bounds, Image7Down.Landing);
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal: 1", down)), "");
}

// Plain http under another host name: the browser allows no worker there, and the page plays
// as it is, with nothing going wrong on it (the fixture checks its errors at the end).
TEST_F(WebOfflineTest, GamePlaysWhereNoWorkerIsAllowed) {
    const WebSession::InsecureContext context = Page().OpenOnInsecureHost();
    ASSERT_FALSE(context.Secure) << context.Url << " counts as secure";
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal", StartPicture()), milliseconds(30000)), "")
        << "the board as the game starts, on " << context.Url;
    Page().Drag(Button::Left, Image7Down.From, Image7Down.To);
    const Screenshot down =
        AfterSlide(StartPicture(), Start(Image7Down.Piece).Bounds, Image7Down.Landing);
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal: 1", down)), "");
}

// A page of one build open, the next build on the server: the visit after the one that found
// it plays the new build, from its cache alone.
TEST_F(WebOfflineTest, NewBuildTakesOverOnTheVisitAfterTheOneThatFoundIt) {
    ASSERT_TRUE(Page().AwaitWorker().Controlled);
    const std::string oldCache = ReadWorker(Site).Cache;
    const SiteCopy next;
    FlipLastByte(next.Path() / "notices" / "freetype.txt");
    ASSERT_EQ(WriteWorker(next.Path()), "");
    const std::string newCache = ReadWorker(next.Path()).Cache;
    ASSERT_NE(newCache, oldCache);

    Page().ServeFolder(next.Path().string());
    Page().Reload();
    const WebSession::WorkerState found = Page().AwaitNewWorker();
    EXPECT_TRUE(found.Waiting) << "the new worker took over the open page";
    const auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> both = sorted({oldCache, newCache});
    EXPECT_EQ(sorted(found.Caches), both);
    // A reload keeps the page open throughout: the old build still answers, and keeps its cache.
    Page().Reload();
    EXPECT_EQ(sorted(Page().AwaitWorker().Caches), both) << "the new worker took over a reload";

    Page().LeavePage();
    Page().Reload();
    const WebSession::WorkerState after = Page().AwaitWorker();
    EXPECT_TRUE(after.Controlled);
    EXPECT_FALSE(after.Reloaded) << "the new worker did not control the next visit";
    EXPECT_EQ(after.Caches, std::vector<std::string>{newCache}) << "the old cache stayed";
    EXPECT_EQ(Page().WaitUntil(Shows("Kostibal", StartPicture()), milliseconds(30000)), "");
}

struct ExpectedIcon {
    const char* Src;
    int Size;
};
constexpr ExpectedIcon ManifestIcons[] = {{"icons/kostibal-192.png", 192},
                                          {"icons/kostibal-512.png", 512}};

// The page as a player's browser would install it: in a browser of its own, as Chromium
// installs nothing from the incognito contexts that the other tests' pages share a browser in.
// Firefox installs no page, but links and fetches the manifest and its icons all the same.
class WebInstallTest : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override {
        WebSession::Settings settings;
        settings.OwnBrowser = true;
        return settings;
    }
};

// Chromium reads the manifest that the page links, and finds nothing that keeps the page from
// being installed.
TEST_F(WebInstallTest, ChromiumReadsTheLinkedManifestAndCanInstallThePage) {
    if (WebSession::BrowserName() != "chromium") {
        GTEST_SKIP() << "only Chromium installs a page as an app and tells WebDriver how it read "
                        "the page's manifest; Firefox does neither";
    }
    const json reply = json::parse(Page().LinkedManifest());
    EXPECT_EQ(reply.at("parsedUrl"), reply.at("url")) << "Chromium read another manifest";
    EXPECT_EQ(reply.at("parseErrors"), json::array());
    EXPECT_EQ(reply.at("installErrors"), json::array()) << "the page cannot be installed";
}

TEST_F(WebInstallTest, LinkedManifestNamesTheGameAndItsIcons) {
    const json reply = json::parse(Page().LinkedManifest());
    EXPECT_EQ(reply.at("status"), 200);
    EXPECT_EQ(reply.at("type"), "application/manifest+json");

    const json& manifest = reply.at("manifest");
    for (const auto& [member, value] :
         std::vector<std::pair<std::string, json>>{{"name", "Kostibal"},
                                                   {"short_name", "Kostibal"},
                                                   {"start_url", "."},
                                                   {"scope", "."},
                                                   {"display", "standalone"},
                                                   {"lang", "cs"},
                                                   {"background_color", "#808080"},
                                                   {"theme_color", "#d4d0c8"}}) {
        EXPECT_EQ(manifest.value(member, json()), value) << member;
    }
    EXPECT_NE(manifest.value("description", "").find("Kostibal " KOSTIBAL_VERSION ":"),
              std::string::npos)
        << "the description names the game and this build's version";

    const json& icons = manifest.at("icons");
    ASSERT_EQ(icons.size(), std::size(ManifestIcons));
    for (size_t i = 0; i < icons.size(); ++i) {
        const ExpectedIcon& expected = ManifestIcons[i];
        const std::string size = std::to_string(expected.Size);
        EXPECT_EQ(icons[i].value("src", ""), expected.Src);
        EXPECT_EQ(icons[i].value("sizes", ""), size + "x" + size) << expected.Src;
        EXPECT_EQ(icons[i].value("type", ""), "image/png") << expected.Src;
        EXPECT_EQ(icons[i].value("purpose", ""), "any") << expected.Src;

        const json& served = reply.at("icons").at(i);
        EXPECT_EQ(served.at("status"), 200) << served.at("url");
        EXPECT_EQ(served.at("type"), "image/png") << served.at("url");
        ASSERT_TRUE(served.at("png").get<bool>()) << served.at("url") << " is no PNG";
        EXPECT_EQ(served.at("width"), expected.Size) << served.at("url");
        EXPECT_EQ(served.at("height"), expected.Size) << served.at("url");
    }
}

}  // namespace
}  // namespace kostibal::e2e
