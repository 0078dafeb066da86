// The help screen: paging with wrap-around, the page buttons only under the
// options dialog, every page's texts and their baselines, and the pictures
// each page shows.

#include "game/screens/HelpScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/AppDialogs.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::LoadedApp;

const HelpText* Find(const std::vector<HelpText>& texts, const std::string& text)
{
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const HelpText& t) { return t.text == text; });
    return found != texts.end() ? &*found : nullptr;
}

std::vector<HelpText> BodyTexts(const std::vector<HelpText>& texts)
{
    std::vector<HelpText> body;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(body),
                 [](const HelpText& t) { return t.face == HelpText::Face::Body; });
    return body;
}

TEST(HelpScreen, PagesWrapAtBothEndsAndTheHeaderFollows)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ShowOptionsDialog();
    HelpScreen help(app, false);
    ASSERT_TRUE(help.HasPageButtons());
    EXPECT_EQ(help.GetPage(), 1);
    EXPECT_TRUE(help.HasChild(&help.GetButton(HelpScreen::PreviousId)));
    EXPECT_EQ(help.GetButton(HelpScreen::PreviousId).mLabel, "Previous");
    EXPECT_EQ(help.GetButton(HelpScreen::NextId).mLabel, "Next");

    help.ButtonClicked(HelpScreen::PreviousId);
    EXPECT_EQ(help.GetPage(), 13);
    const std::vector<HelpText> last = HelpScreen::LayOutTexts(help.GetPage(), true);
    const HelpText* number = Find(last, "Page 13 of 13");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->align, HelpText::Align::Right);
    EXPECT_EQ(number->x, 700);
    EXPECT_EQ(number->y, 50);
    help.ButtonClicked(HelpScreen::NextId);
    EXPECT_EQ(help.GetPage(), 1);
    for (int page = 2; page <= 13; ++page) {
        help.ButtonClicked(HelpScreen::NextId);
        EXPECT_EQ(help.GetPage(), page);
    }
    help.SetPage(0);
    EXPECT_EQ(help.GetPage(), 13);
    help.SetPage(14);
    EXPECT_EQ(help.GetPage(), 1);

    // Next stands 22 pixels right of Previous, which stays at (266, 553).
    help.Update();
    const GlimoraButton& previous = help.GetButton(HelpScreen::PreviousId);
    const GlimoraButton& next = help.GetButton(HelpScreen::NextId);
    EXPECT_EQ(previous.mX, 266);
    EXPECT_EQ(previous.mY, 553);
    EXPECT_EQ(next.mX, previous.mX + previous.mWidth + 22);
    EXPECT_EQ(next.mY, previous.mY);
    EXPECT_EQ(next.mWidth, previous.mWidth);
    EXPECT_EQ(help.GetButton(HelpScreen::OkId).mX, 741);
    EXPECT_EQ(help.GetButton(HelpScreen::OkId).mY, 541);
}

TEST(HelpScreen, WithoutTheOptionsDialogOnlyOkShowsAndTheHeaderIsCentred)
{
    LoadedApp loaded;
    HelpScreen help(*loaded.app, false);
    EXPECT_FALSE(help.HasPageButtons());
    EXPECT_FALSE(help.HasChild(&help.GetButton(HelpScreen::PreviousId)));
    EXPECT_TRUE(help.HasChild(&help.GetButton(HelpScreen::OkId)));
    const std::vector<HelpText> texts = HelpScreen::LayOutTexts(1, false);
    const HelpText* header = Find(texts, "How to Play");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->align, HelpText::Align::Centre);
    EXPECT_EQ(Find(texts, "Page 1 of 13"), nullptr);
}

TEST(HelpScreen, EveryPageHasItsTitleIntroAndRows)
{
    struct Page {
        int page;
        const char* title;
        const char* intro1;
        const char* intro2;
        int bodyLines;
    };
    // Body lines: the intro's lines, then the rows' lines (style-shot rows add name and points).
    const Page pages[] = {
        {1, "Controls", "Move your mouse cursor to where you want the ball to go.",
         "The Launcher will automatically aim so that the ball heads to that point.", 2 + 8},
        {2, "Pegs", "There are four types of pegs in Brisko Velmar.", "", 1 + 7},
        {3, "Scoring", "The number of points you get for a shot is the total value of all of the pegs",
         "multiplied by the number of pegs you hit.", 2 + 8},
        {4, "Free Balls", "There are a few different ways to get a Free Ball.", "", 1 + 6},
        {5, "Game Modes", "There are four game modes in Brisko Velmar.", "", 1 + 8},
        {6, "Duel Mode", "Duel Mode has slightly different rules than the single player modes.", "", 1 + 8},
        {7, "Instant Replays", "Instant replays are useful for reliving your favorite shots and showing them",
         "to your friends and family over and over again.", 2 + 8},
        {8, "Extra Tidbits", "What else, what else, what else?", "", 1 + 7},
        {9, "Style Shots", "Certain kinds of shots earn special recognition and bonus points!",
         "The second score listed is specific to duel mode.", 2 + 8 + 8},
        {10, "More Style Shots", "Certain kinds of shots earn special recognition and bonus points!",
         "The second score listed is specific to duel mode.", 2 + 8 + 6},
        {11, "Still More Style Shots", "Certain kinds of shots earn special recognition and bonus points!",
         "The second score listed is specific to duel mode.", 2 + 8 + 5},
        {12, "Master-Specific Style Shots",
         "All Masters have a Style Shot awarded for hitting both green pegs in the same shot.",
         "Some Masters have additional Style Shots specific to their powers.", 2 + 8 + 4},
        {13, "Even More Master-Specific Style Shots",
         "All Masters have a Style Shot awarded for hitting both green pegs in the same shot.",
         "Some Masters have additional Style Shots specific to their powers.", 2 + 8 + 6},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        const std::vector<HelpText> texts = HelpScreen::LayOutTexts(p.page, true);
        const HelpText* title = Find(texts, p.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->face, HelpText::Face::Title);
        EXPECT_EQ(title->align, HelpText::Align::Centre);
        EXPECT_EQ(title->y, 110);
        EXPECT_EQ(title->color, Color(255, 255, 255));
        const HelpText* header = Find(texts, "How to Play");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->x, 100);
        EXPECT_EQ(header->color, Color(182, 255, 255));
        ASSERT_NE(Find(texts, "Page " + std::to_string(p.page) + " of 13"), nullptr);

        const std::vector<HelpText> body = BodyTexts(texts);
        EXPECT_EQ(static_cast<int>(body.size()), p.bodyLines);
        ASSERT_FALSE(body.empty());
        EXPECT_EQ(body[0].text, p.intro1);
        EXPECT_EQ(body[0].align, HelpText::Align::Wrapped);
        EXPECT_EQ(body[0].x, 60);
        EXPECT_EQ(body[0].y, 110);
        EXPECT_EQ(body[0].color, Color(255, 255, 170));
        if (*p.intro2 != '\0') {
            EXPECT_EQ(body[1].text, p.intro2);
            EXPECT_EQ(body[1].y, 128);
        } else {
            EXPECT_NE(body[1].align, HelpText::Align::Wrapped) << "an empty intro line draws nothing";
        }
        // Every row's text lies inside its row.
        for (const HelpText& line : body) {
            if (line.align == HelpText::Align::Wrapped)
                continue;
            const int row = (line.y - HelpScreen::RowTop) / HelpScreen::RowPitch;
            EXPECT_GE(row, 0) << line.text;
            EXPECT_LT(row, 4) << line.text;
            EXPECT_LE(line.y, HelpScreen::RowTop + HelpScreen::RowPitch * row + 70) << line.text;
        }
    }
}

TEST(HelpScreen, RowsAreCentredByTheirLineCount)
{
    struct Row {
        int page;
        const char* text;
        int x;
        int rowTopOffset;  // baseline - row top
        HelpText::Align align;
        Color color;
    };
    const Color white(255, 255, 255);
    const Color yellow(255, 255, 170);
    const Row rows[] = {
        // Plain rows: two lines from +31, one line at +39.
        {1, "Click the left mouse button to fire the ball.", 170, 31, HelpText::Align::Left, white},
        {1, "The ball will head right to where your mouse pointer was when you clicked.", 170, 49,
         HelpText::Align::Left, white},
        {2, "Pegs can be both round and rectangular.", 170, 39, HelpText::Align::Left, white},
        {4, "Scoring 25K, 75K, and 125K on a shot also gives you a Free Ball.", 170, 39 + 90,
         HelpText::Align::Left, white},
        {8, "drag-and-drop replay files into an open Brisko Velmar window.", 170, 270 + 49, HelpText::Align::Left,
         white},
        // Style-shot rows: name and points at +19; descriptions from +40, or one line at +46.
        {9, "FREE BALL SKILLS", 170, 19, HelpText::Align::Left, yellow},
        {9, "5,000 / 2,500 points", 690, 19, HelpText::Align::Right, yellow},
        {9, "Bounce the ball directly from one (and only one) peg into the", 200, 40, HelpText::Align::Left, white},
        {9, "Free Ball Bucket.", 200, 58, HelpText::Align::Left, white},
        {10, "Slide above a certain speed for 12 pegs.", 200, 46, HelpText::Align::Left, white},
        {11, "100,000 /   N/A   points", 690, 90 + 19, HelpText::Align::Right, yellow},
        {11, "50,000 /   N/A   points", 690, 270 + 19, HelpText::Align::Right, yellow},
        {12, "SHOCK IT TO ME", 170, 270 + 19, HelpText::Align::Left, yellow},
        {13, "Fireball land in the Free Ball Bucket.", 200, 270 + 58, HelpText::Align::Left, white},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const std::vector<HelpText> texts = HelpScreen::LayOutTexts(r.page, true);
        const HelpText* line = Find(texts, r.text);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->x, r.x);
        EXPECT_EQ(line->y, HelpScreen::RowTop + r.rowTopOffset);
        EXPECT_EQ(line->align, r.align);
        EXPECT_EQ(line->color, r.color);
    }
}

TEST(HelpScreen, PageFiveShowsTheModesPictureAndTheOthersTheirIconColumn)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ShowOptionsDialog();
    HelpScreen help(app, false);
    Image* icons = Res::IMAGE_HELP_ICONS;
    Image* modes = Res::IMAGE_HELP_MODES;
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(modes, nullptr);
    for (int page = 1; page <= HelpScreen::PageCount; ++page) {
        SCOPED_TRACE(page);
        help.SetPage(page);
        Kova::Test::RecordingImage screen;
        Graphics g(&screen);
        help.Draw(g);
        EXPECT_EQ(screen.BlitsOf(Res::IMAGE_HELP_SCREEN).size(), 1u);
        EXPECT_FALSE(screen.BlitsOf(Res::IMAGE_HELP_BUTTONOVERLAY).empty());
        const std::vector<Kova::Test::DrawCall> iconBlits = screen.BlitsOf(icons);
        if (page == HelpScreen::ModesPage) {
            EXPECT_TRUE(iconBlits.empty());
            const std::vector<Kova::Test::DrawCall> picture = screen.BlitsOf(modes);
            ASSERT_EQ(picture.size(), 1u);
            EXPECT_EQ(picture[0].x, 32);
            EXPECT_EQ(picture[0].y, 170);
            continue;
        }
        EXPECT_TRUE(screen.BlitsOf(modes).empty());
        const int column = page < 5 ? page - 1 : page - 2;
        EXPECT_EQ(HelpScreen::IconColumn(page), column);
        ASSERT_EQ(iconBlits.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(iconBlits[static_cast<std::size_t>(k)].x, 72);
            EXPECT_EQ(iconBlits[static_cast<std::size_t>(k)].y, 170 + 90 * k);
            EXPECT_EQ(iconBlits[static_cast<std::size_t>(k)].sourceRect, icons->GetCelRectColRow(column, k));
        }
    }
    EXPECT_EQ(HelpScreen::IconColumn(6), 4);
    EXPECT_EQ(HelpScreen::IconColumn(4), 3);
}

TEST(HelpScreen, OkClosesTheScreenThroughTheApplication)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ShowHelpScreen(1);
    ASSERT_NE(app.GetHelpScreen(), nullptr);
    // The plain screens stand in for the real one; the real one's OK calls the same routine.
    HelpScreen help(app, false);
    help.ButtonClicked(HelpScreen::OkId);
    EXPECT_EQ(app.GetHelpScreen(), nullptr);
}

} // namespace
} // namespace Kova
