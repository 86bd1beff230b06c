// An install into a fresh prefix: every file in its place, the icons the window's own pixels
// enlarged, the desktop entry, AppStream data, manual pages and licence saying what they should.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AppStreamSettings.h"
#include "GlobePixels.h"
#include "InstalledFiles.h"
#include "PngFile.h"

namespace kostibal::install {
namespace {

const std::string Prefix = KOSTIBAL_PREFIX;
const std::string Games = Prefix + "/" KOSTIBAL_GAMES_DIR;
const std::string Data = Prefix + "/" KOSTIBAL_DATA_DIR;
const std::string Man6 = Prefix + "/" KOSTIBAL_MAN_DIR "/man6";
const std::string Doc = Prefix + "/" KOSTIBAL_DOC_DIR;
const std::string DesktopFile = Data + "/applications/kostibal.desktop";
const std::string MetainfoFile = Data + "/metainfo/" KOSTIBAL_APP_ID ".metainfo.xml";
const std::vector<int> IconSizes{16, 32, 48, 64, 128, 256};

std::string IconFile(int size) {
    const std::string side = std::to_string(size);
    return Data + "/icons/hicolor/" + side + "x" + side + "/apps/kostibal.png";
}

TEST(Installed, EveryFileIsInItsPlace) {
    std::vector<std::string> expected{DesktopFile,
                                      MetainfoFile,
                                      Man6 + "/kostibal.6.gz",
                                      Man6 + "/kostibal-solve.6.gz",
                                      Doc + "/copyright",
                                      Doc + "/changelog.gz"};
    for (const int size : IconSizes) {
        expected.push_back(IconFile(size));
    }
    for (const std::string& file : expected) {
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    for (const char* program : {"kostibal", "kostibal-solve"}) {
        EXPECT_TRUE(IsExecutableFile(Games + "/" + program)) << Games << "/" << program;
    }
}

// The source pixel that a pixel of the icon at size shows, worked out in real numbers: the one
// under the pixel's centre when enlarging, the nearest on an end-to-end scale when shrinking.
int ExpectedSource(int position, int size) {
    constexpr int source = GlobePixels::Size;
    if (size >= source) {
        return static_cast<int>(std::floor((position + 0.5) * source / size));
    }
    return static_cast<int>(std::lround(position * (source - 1.0) / (size - 1)));
}

class InstalledIcon : public ::testing::TestWithParam<int> {};

TEST_P(InstalledIcon, IsThePngOfTheWindowIconAtItsSize) {
    const int size = GetParam();
    const RgbImage image = DecodePng(ReadFileBytes(IconFile(size)));
    ASSERT_EQ(image.Width, size);
    ASSERT_EQ(image.Height, size);
    const GlobePixels icon = MakeGlobePixels();
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const ui::Color want = icon.At(ExpectedSource(x, size), ExpectedSource(y, size));
            const uint8_t* got = image.At(x, y);
            if (got[0] != want.R || got[1] != want.G || got[2] != want.B) {
                if (wrong++ == 0) {
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that are not the window icon's";
    // Whatever the scale, the red border runs round all four sides.
    const ui::Color red = icon.At(0, 0);
    for (int i = 0; i < size; ++i) {
        for (const auto& [x, y] : {std::pair{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}}) {
            const uint8_t* got = image.At(x, y);
            ASSERT_TRUE(got[0] == red.R && got[1] == red.G && got[2] == red.B)
                << "border pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon, ::testing::ValuesIn(IconSizes));

TEST(Installed, DesktopEntryStartsTheInstalledGameWithItsIconAndClass) {
    const auto entry = ParseDesktopEntry(ReadText(DesktopFile));
    const auto value = [&](const std::string& key) {
        const auto found = entry.find(key);
        return found == entry.end() ? std::string("(missing)") : found->second;
    };
    EXPECT_EQ(value("Type"), "Application");
    EXPECT_EQ(value("Name"), "Kostibal");
    EXPECT_NE(value("GenericName"), "(missing)");
    EXPECT_NE(value("Comment"), "(missing)");
    EXPECT_NE(value("Comment[cs]"), "(missing)");
    EXPECT_NE(value("Comment[cs]"), value("Comment"));
    EXPECT_EQ(value("Categories"), "Game;LogicGame;");
    EXPECT_EQ(value("Terminal"), "false");
    EXPECT_EQ(value("Exec"),
              std::filesystem::path(Games + "/kostibal").lexically_normal().string());
    // The icon the entry names is the one the theme holds.
    EXPECT_EQ(value("Icon"), "kostibal");
    EXPECT_EQ(value("StartupWMClass"), "kostibal");
}

TEST(Installed, MetainfoDescribesTheGameAndItsLicences) {
    const std::string xml = ReadText(MetainfoFile);
    EXPECT_EQ(AttributeOf(xml, "component", "type"), "desktop-application");
    EXPECT_EQ(ElementTexts(xml, "id"), std::vector<std::string>{KOSTIBAL_APP_ID});
    // The component's own name comes first; a developer block holds a name of its own.
    EXPECT_EQ(ElementTexts(xml, "name").at(0), "Kostibal");
    EXPECT_EQ(ElementTexts(xml, "metadata_license"), std::vector<std::string>{"MIT"});
    EXPECT_EQ(ElementTexts(xml, "project_license"), std::vector<std::string>{"MIT"});
    EXPECT_EQ(ElementTexts(xml, "launchable"), std::vector<std::string>{"kostibal.desktop"});
    EXPECT_FALSE(ElementTexts(xml, "summary").empty());
    EXPECT_FALSE(ElementTexts(xml, "description").empty());
    EXPECT_EQ(AttributeOf(xml, "content_rating", "type"), "oars-1.1");
    EXPECT_EQ(AttributeOf(xml, "release", "version"), KOSTIBAL_VERSION);
    // No screenshots: the project hosts none.
    EXPECT_TRUE(ElementTexts(xml, "screenshots").empty());
}

// What the build was told and the project cannot know: the homepage and who makes the game.
TEST(Installed, MetainfoNamesTheConfiguredHomepageAndDeveloper) {
    const std::string xml = ReadText(MetainfoFile);
    std::vector<std::string> urls = ElementTexts(xml, "url");
    for (std::string& url : urls) {
        for (size_t at = 0; (at = url.find("&amp;", at)) != std::string::npos; ++at) {
            url.replace(at, 5, "&");
        }
    }
    EXPECT_EQ(urls, std::vector<std::string>{KOSTIBAL_HOMEPAGE_URL});
    EXPECT_EQ(AttributeOf(xml, "url", "type"), "homepage");
    // In whichever of AppStream's two forms the build's own AppStream reads; the validation
    // tests tell whether it was the right one.
    const std::vector<std::string> developers = ElementTexts(xml, "developer");
    if (developers.empty()) {
        EXPECT_EQ(ElementTexts(xml, "developer_name"),
                  std::vector<std::string>{KOSTIBAL_PUBLISHER});
    } else {
        ASSERT_EQ(developers.size(), 1u);
        EXPECT_EQ(AttributeOf(xml, "developer", "id"), KOSTIBAL_DEVELOPER_ID);
        EXPECT_EQ(ElementTexts(developers[0], "name"),
                  std::vector<std::string>{KOSTIBAL_PUBLISHER});
        EXPECT_TRUE(ElementTexts(xml, "developer_name").empty());
    }
}

TEST(Installed, ManualPagesAreInSectionSixUnderTheProgramsNames) {
    // roff writes the hyphen of a name as \-.
    const struct {
        const char* File;
        const char* Title;
        const char* Name;
    } pages[] = {
        {"kostibal.6.gz", ".TH KOSTIBAL 6 ", ".SH NAME\nkostibal \\- "},
        {"kostibal-solve.6.gz", ".TH KOSTIBAL\\-SOLVE 6 ", ".SH NAME\nkostibal\\-solve \\- "}};
    for (const auto& page : pages) {
        const std::string text = ReadGzipText(Man6 + "/" + page.File);
        EXPECT_NE(text.find(page.Title), std::string::npos) << page.File;
        EXPECT_NE(text.find(page.Name), std::string::npos) << page.File;
    }
}

TEST(Installed, CopyrightCarriesTheMitLicenceAndTheChangelogThisVersion) {
    const std::string copyright = ReadText(Doc + "/copyright");
    EXPECT_EQ(copyright.rfind("Format: ", 0), 0U);
    EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos);
    // Every line of the grant in LICENSE, indented as the format wants.
    const std::string licence = ReadText(KOSTIBAL_LICENSE_FILE);
    size_t start = licence.find("Permission is hereby granted");
    ASSERT_NE(start, std::string::npos);
    while (start < licence.size()) {
        const size_t end = licence.find('\n', start);
        const std::string line = licence.substr(start, end - start);
        EXPECT_NE(copyright.find("\n " + (line.empty() ? "." : line) + "\n"), std::string::npos)
            << line;
        start = end == std::string::npos ? licence.size() : end + 1;
    }
    EXPECT_EQ(ChangelogVersion(ReadGzipText(Doc + "/changelog.gz")), KOSTIBAL_VERSION);
}

}  // namespace
}  // namespace kostibal::install
