// The product layer's ad list and crash form: the cached list is read with
// the properties, the exit popup follows the main loop only when not skipped,
// only with a popup that asks to be shown first and only on an even random
// number, and the crash form carries the build's fields.

#include "framework/app/KovaApp.h"

#include "framework/core/MersenneTwister.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/framework/app/AdTestSupport.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Kova {
namespace {

class AdsApp : public KovaApp {
public:
    AdsApp()
    {
        product.productName = "Adder";
        product.productVersion = "1.0";
        product.registryKey = "TestMaker\\Adder";
    }
};

using AppTest::RecordingManager;

class KovaAppAdsTest : public ::testing::Test {
protected:
    KovaAppAdsTest() : previousFolder(std::filesystem::current_path())
    {
        Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest&) { return IDOK; });
        // The ad list and its pages live in the working folder.
        std::filesystem::current_path(folders.root.Path());
        Platform::FlushPathCache();
    }
    ~KovaAppAdsTest() override
    {
        std::filesystem::current_path(previousFolder);
        Platform::FlushPathCache();
        Platform::SetMessageBoxResponder({});
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folders.root.Path() / name, std::ios::binary) << bytes;
    }

    AppTest::UserFolders folders;
    std::filesystem::path previousFolder;
};

TEST_F(KovaAppAdsTest, TheCachedListIsReadWithTheProperties)
{
    Write("page.html", "x");
    Write("logo.png", "x");
    Write("adlist.txt", "popup 640 480 | page.html | 1 0 \r\nmore Ball Games | logo.png | 0 1 \r\n");
    AdsApp app;
    EXPECT_TRUE(app.internetManager->GetCurrentEntries().empty());
    app.LoadProperties();
    ASSERT_EQ(app.internetManager->GetCurrentEntries().size(), 2u);
    EXPECT_EQ(app.internetManager->GetCurrentEntries().front().width, 640);
    EXPECT_TRUE(app.internetManager->HasPriorityPopup());
}

TEST_F(KovaAppAdsTest, TheExitPopupNeedsNoSkipAPriorityPopupAndAnEvenNumber)
{
    Write("page.html", "x");
    // Seeds whose first number is even, and odd.
    std::uint32_t evenSeed = 0;
    std::uint32_t oddSeed = 0;
    for (std::uint32_t seed = 1; evenSeed == 0 || oddSeed == 0; ++seed)
        (MersenneTwister(seed).Next() % 2 == 0 ? evenSeed : oddSeed) = seed;

    struct Case {
        bool skip;
        const char* line;
        std::uint32_t seed;
        bool shown;
    };
    const Case cases[] = {
        {false, "popup 1 1 | page.html | 1 0", evenSeed, true},
        {false, "popup 1 1 | page.html | 1 0", oddSeed, false},
        {true, "popup 1 1 | page.html | 1 0", evenSeed, false},
        // Not asking to be shown first, or its page is missing: no priority popup.
        {false, "popup 1 1 | page.html | 0 0", evenSeed, false},
        {false, "popup 1 1 | gone.html | 1 0", evenSeed, false},
    };
    for (const Case& c : cases) {
        AdsApp app;
        auto manager = std::make_unique<RecordingManager>();
        RecordingManager& ads = *manager;
        ads.ParseAdLine(c.line, false);
        app.internetManager = std::move(manager);
        app.skipExitPopup = c.skip;
        SeedRandomNumbers(c.seed);
        app.AfterMainLoop();
        EXPECT_EQ(ads.opened, c.shown ? std::vector<std::string>{"page.html"} : std::vector<std::string>{})
            << c.line << (c.skip ? " skipped" : "") << " seed " << c.seed;
        // A number is drawn only when there is a popup to show.
        const bool drawn = !c.skip && std::string(c.line) == "popup 1 1 | page.html | 1 0";
        MersenneTwister expected(c.seed);
        if (drawn)
            expected.Next();
        EXPECT_EQ(RandomNumber(), expected.Next()) << c.line;
    }
}

TEST_F(KovaAppAdsTest, TheCrashFormCarriesTheBuildAndTheReferral)
{
    AdsApp app;
    std::map<std::string, std::string> fields;
    app.AddCrashReportFields(fields);
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"builddate", ""}, {"buildnum", "0"}, {"referid", ""}}));
    app.referId = "R-9";
    app.buildNumber = 41;
    app.buildDate = "Mar 14 2026";
    fields.clear();
    app.AddCrashReportFields(fields);
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"builddate", "Mar 14 2026"}, {"buildnum", "41"}, {"referid", "R-9"}}));
}

} // namespace
} // namespace Kova
