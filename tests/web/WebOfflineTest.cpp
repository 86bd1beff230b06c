// The page installed and played offline: its service worker serving the game with the server
// gone, the page where no worker is allowed, the manifest and icons it links, and the worker's
// file list and cache name as WebWorker.cmake writes them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Process.h"
#include "RunningPage.h"
#include "Scenarios.h"

namespace kostibal::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Image7 down one cell, the slide the games here play.
constexpr Slide Image7Down{"Image7Down", "Image7", {154, 354}, {154, 460}, {104, 404}};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What sw.js says: its cache's name and its list of files.
struct Worker {
    std::string Cache;
    std::vector<std::string> Files;
};

Worker ReadWorker(const fs::path& site) {
    const std::string text = ReadText(site / "sw.js");
    Worker worker;
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(const CACHE = '([^']*)';)"))) {
        worker.Cache = match[1];
    }
    if (std::regex_search(text, match, std::regex(R"(const FILES = \[([^\]]*)\];)"))) {
        const std::string list = match[1];
        const std::regex entry(R"('([^']*)',)");
        for (auto i = std::sregex_iterator(list.begin(), list.end(), entry);
             i != std::sregex_iterator(); ++i) {
            worker.Files.push_back((*i)[1]);
        }
    }
    return worker;
}

// Every file under site but the worker, by its path from there, sorted.
std::vector<std::string> SiteFiles(const fs::path& site) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site)) {
        const std::string path = fs::relative(entry.path(), site).generic_string();
        if (entry.is_regular_file() && path != "sw.js") {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Writes site/sw.js anew, as the build does; empty on success, else what went wrong.
std::string WriteWorker(const fs::path& site) {
    const CommandResult run =
        RunCommand({KOSTIBAL_CMAKE, "-DSITE=" + site.string(),
                    "-DTEMPLATE=" KOSTIBAL_WORKER_TEMPLATE, "-P", KOSTIBAL_WORKER_SCRIPT},
                   Environment::Inherited(), milliseconds(60000));
    if (run.TimedOut || !run.Exit.Exited || run.Exit.Code != 0) {
        return "the worker's script failed: " + run.Exit.Describe();
    }
    return "";
}

const fs::path Site{KOSTIBAL_WEB_SITE};

void FlipLastByte(const fs::path& file) {
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(-1, std::ios::end);
    const char last = static_cast<char>(io.get());
    io.seekp(-1, std::ios::end);
    io.put(static_cast<char>(last ^ 1));
}

// A copy of the built site in a folder of its own, removed with it.
class SiteCopy {
public:
    SiteCopy() {
        std::string folder = (fs::temp_directory_path() / "kostibal-site-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder for a copy of the site");
        }
        path_ = fs::path(folder) / "site";
        fs::copy(Site, path_, fs::copy_options::recursive);
    }
    ~SiteCopy() { fs::remove_all(path_.parent_path()); }
    SiteCopy(const SiteCopy&) = delete;
    SiteCopy& operator=(const SiteCopy&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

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
class WebInstallTest : public RunningPage {
protected:
    WebSession::Settings PageSettings() const override {
        WebSession::Settings settings;
        settings.OwnBrowser = true;
        return settings;
    }
};

TEST_F(WebInstallTest, LinkedManifestNamesTheGameAndItsIconsAsChromiumReadsThem) {
    const json reply = json::parse(Page().LinkedManifest());
    EXPECT_EQ(reply.at("status"), 200);
    EXPECT_EQ(reply.at("type"), "application/manifest+json");
    EXPECT_EQ(reply.at("parsedUrl"), reply.at("url")) << "Chromium read another manifest";
    EXPECT_EQ(reply.at("parseErrors"), json::array());
    EXPECT_EQ(reply.at("installErrors"), json::array()) << "the page cannot be installed";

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

// The worker that the build wrote lists the site as it is.
TEST(WebWorkerFilesTest, ListsEveryFileOfTheSiteButItself) {
    const Worker worker = ReadWorker(Site);
    EXPECT_EQ(worker.Files, SiteFiles(Site));
    EXPECT_TRUE(std::regex_match(worker.Cache, std::regex("kostibal-[0-9a-f]{16}")))
        << worker.Cache;
}

// The script run on a copy of the site before and after a change: the cache's name changes
// with any changed byte, name or file, and with nothing else (not where the folder is, nor the
// worker already in it).
struct SiteChange {
    const char* Name;
    std::function<void(const fs::path&)> Apply;
    bool NewCache;
};

void PrintTo(const SiteChange& change, std::ostream* os) { *os << change.Name; }

const SiteChange SiteChanges[] = {
    {"Nothing", [](const fs::path&) {}, false},
    {"OneByteOfTheProgram", [](const fs::path& s) { FlipLastByte(s / "kostibal.wasm"); }, true},
    {"OneByteOfANotice", [](const fs::path& s) { FlipLastByte(s / "notices" / "freetype.txt"); },
     true},
    {"ANoticeRenamed",
     [](const fs::path& s) {
         fs::rename(s / "notices" / "freetype.txt", s / "notices" / "freetype-2.txt");
     },
     true},
    {"AFileAdded", [](const fs::path& s) { std::ofstream(s / "notices" / "more.txt") << "more\n"; },
     true},
};

using WebWorkerCacheTest = ::testing::TestWithParam<SiteChange>;

TEST_P(WebWorkerCacheTest, CacheIsNamedAfterTheSitesFilesAndTheirContents) {
    const SiteChange& change = GetParam();
    const SiteCopy site;
    const fs::path& copy = site.Path();
    ASSERT_EQ(WriteWorker(copy), "");
    const std::string unchanged = ReadText(copy / "sw.js");
    const Worker before = ReadWorker(copy);
    // Elsewhere, and over the worker the build left there, the build's own worker again.
    EXPECT_EQ(unchanged, ReadText(Site / "sw.js"));
    change.Apply(copy);
    ASSERT_EQ(WriteWorker(copy), "");
    const Worker after = ReadWorker(copy);
    EXPECT_EQ(after.Files, SiteFiles(copy));
    if (change.NewCache) {
        EXPECT_NE(after.Cache, before.Cache);
    } else {
        EXPECT_EQ(ReadText(copy / "sw.js"), unchanged);
    }
}

INSTANTIATE_TEST_SUITE_P(AfterAChange, WebWorkerCacheTest, ::testing::ValuesIn(SiteChanges),
                         [](const ::testing::TestParamInfo<SiteChange>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace kostibal::e2e
