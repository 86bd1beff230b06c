// The service worker that the build writes: its file list is the site's, and its cache's name
// follows the site's files and their contents, and nothing else. No browser plays here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "SiteWorker.h"

namespace kostibal::e2e {
namespace {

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
