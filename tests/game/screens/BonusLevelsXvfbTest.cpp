// The bonus levels' button of BriskoVelmar's main menu on a virtual X display,
// driven as a player does: a signed "properties\partner.xml" names the
// download site, so the button shows. With the content's level pack it opens
// "BONUS LEVELS" (44, 440 wide: GO TO SITE and PLAY side by side, CANCEL
// across below them); without one it asks whether to visit the site (43, its
// Yes and No relabelled GO TO SITE and CANCEL). CANCEL sends either away and
// opens nothing: a stand-in for the web browser first on the search path
// records any call. Drawn in software, so that the screen holds the content's
// pixels exactly.

#include "framework/core/PathUtils.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSigningKey.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace Kova::Test {
namespace {

// The site's address as a partner sets it, signed with the tests' key.
void WriteSignedPartnerFile(const std::string& content)
{
    const std::string text = "<Properties>\n"
                             "  <String id=\"LevelDownloadUrl\">https://levels.example/bonus</String>\n"
                             "</Properties>\n";
    const std::filesystem::path folder = std::filesystem::path(content) / "properties";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "partner.xml", std::ios::binary) << text;
    std::ofstream(folder / "partner.xml.sig", std::ios::binary) << SignWithTestKey(text);
}

// A stand-in for the web browser, first on the search path: any call leaves its arguments in a file.
class BrowserStandIn {
public:
    BrowserStandIn()
    {
        const std::filesystem::path script = folder.Path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << record.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    bool Called() const { return std::filesystem::exists(record); }

private:
    static std::string SearchPath()
    {
        const char* path = std::getenv("PATH");
        return path != nullptr ? std::string(":") + path : std::string();
    }

    TempFolder folder{"kova-xdg-open"};
    const std::filesystem::path record = folder.Path() / "calls.txt";
    ScopedEnv path{"PATH", folder.Path().string() + SearchPath()};
};

struct BonusPictures {
    ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    ContentImage button = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    ContentImage bonus = ScreenDriver::LoadContentImage("images/dialog/dlg_bonusbutton.png");

    bool Valid() const { return box.Valid() && button.Valid() && bonus.Valid(); }
};

// Starts the program with a player, goes to the main menu and clicks the bonus button once it shows.
bool ClickBonusButton(ScreenDriver& game, ScreenSteps& steps, const BonusPictures& pictures, const std::string& name)
{
    if (!game.Start() || !ReachMainMenu(game, steps.shot, name))
        return false;
    const Point at = MainMenu::ButtonPosition(MainMenu::BonusPlayId);
    const int cel = pictures.bonus.height / 3;
    const Rect normal(0, 0, pictures.bonus.width, cel);
    if (!steps.WaitFor([&] { return ScreenDriver::MatchImage(steps.shot, pictures.bonus, normal, at.x, at.y) >= 0.9; },
                       "bonus-button"))
        return false;
    return game.Click(at.x + pictures.bonus.width / 2, at.y + cel / 2);
}

// The left edge of a button's white label (its right end when there is none).
int LabelLeft(const Screenshot& shot, const Rect& place)
{
    for (int x = place.x + 4; x < place.x + place.width; ++x)
        for (int y = place.y + place.height / 4; y < place.y + place.height * 3 / 4; ++y)
            if (ColoursNear(shot.Pixel(x, y), 0xFFFFFF, 30))
                return x;
    return place.x + place.width;
}

void ChooseBonusLevels()
{
    UseSoftwareDrawing();
    const BonusPictures pictures;
    ASSERT_TRUE(pictures.Valid());
    const BrowserStandIn browser;

    // With the content's level pack: "BONUS LEVELS" (44).
    {
        ScreenDriver game("bonus-play");
        SetAppDataFolder(game.UserDataFolder());
        WriteProfile("Alpha", 0, 0);
        WriteSignedPartnerFile(game.ContentFolder());
        ASSERT_FALSE(std::filesystem::is_empty(std::filesystem::path(game.ContentFolder()) / "levelpacks"));
        ScreenSteps steps(game, "bonus-play");
        ASSERT_TRUE(ClickBonusButton(game, steps, pictures, "bonus-play"));
        ASSERT_TRUE(steps.Settle(pictures.box, 440, "download-or-play").has_value());
        const std::optional<DialogBoxTop> dialog = DialogOfWidth(steps.shot, pictures.box, 440);
        ASSERT_TRUE(dialog.has_value());
        const int width = pictures.button.width;
        const int height = pictures.button.height / 3;
        const Rect site(dialog->left + 40, dialog->top + 180, width, height);
        const Rect play(dialog->left + 230, dialog->top + 180, width, height);
        const Rect cancel(dialog->left + 40, dialog->top + 220, 360, height);
        for (const Rect& place : {site, play, cancel})
            EXPECT_TRUE(DialogButtonAt(steps.shot, pictures.button, place.x, place.y, place.width))
                << place.x - dialog->left << ", " << place.y - dialog->top;
        game.ClickCentre(cancel);
        ASSERT_TRUE(steps.WaitFor([&] { return FindDialogBoxes(steps.shot, pictures.box).empty(); },
                                  "download-or-play-gone"));
        EXPECT_TRUE(MainMenuShown(steps.shot, ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png")));
        ASSERT_TRUE(game.Close());
        EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    }

    // Without a pack: the question whether to visit the site (43), its two standard buttons.
    {
        ScreenDriver game("bonus-site");
        SetAppDataFolder(game.UserDataFolder());
        WriteProfile("Alpha", 0, 0);
        WriteSignedPartnerFile(game.ContentFolder());
        for (const auto& pack : std::filesystem::directory_iterator(std::filesystem::path(game.ContentFolder()) /
                                                                    "levelpacks"))
            std::filesystem::remove(pack.path());
        ScreenSteps steps(game, "bonus-site");
        ASSERT_TRUE(ClickBonusButton(game, steps, pictures, "bonus-site"));
        const std::optional<DialogBoxOnScreen> question = steps.Settle(pictures.box, 350, "site-question");
        ASSERT_TRUE(question.has_value());
        // Labels as long as these reach over the buttons' ends, which "Yes" and "No" leave clear.
        for (const int index : {0, 1}) {
            const Rect place = question->StandardButton(index);
            EXPECT_TRUE(DialogButtonAt(steps.shot, pictures.button, place.x, place.y, place.width, 8)) << index;
            EXPECT_LT(LabelLeft(steps.shot, place), place.x + place.width / 3) << index;
        }
        game.ClickCentre(question->StandardButton(1)); // "CANCEL"
        ASSERT_TRUE(
            steps.WaitFor([&] { return FindDialogBoxes(steps.shot, pictures.box).empty(); }, "site-question-gone"));
        ASSERT_TRUE(game.Close());
        EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    }
    EXPECT_FALSE(browser.Called()) << "CANCEL opened the site";
}

TEST(BonusLevelsOnScreen, TheSignedSiteShowsTheButtonWhoseDialogDependsOnTheLevelPacks)
{
    if (!BuildUsesTestKey())
        GTEST_SKIP() << "the build checks properties files with another key than the tests' own "
                        "(configure KOVA_SIGNATURE_MODULUS, KOVA_SIGNATURE_EXPONENT and KOVA_SIGNATURE_BUILD_VALUE "
                        "as tools/test.sh does)";
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(ChooseBonusLevels, options);
}

} // namespace
} // namespace Kova::Test
