#include "game/screens/HelpScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/AppDialogs.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"

#include <array>
#include <cassert>
#include <cstdio>

namespace Kova {

namespace {

struct HelpRow {
    const char* line1;
    const char* line2;
};

struct StyleShotRow {
    const char* name;
    const char* points;
    const char* line1;
    const char* line2;
};

struct PlainPage {
    const char* title;
    HelpRow intro;
    std::array<HelpRow, HelpScreen::RowCount> rows;
};

struct StyleShotPage {
    const char* title;
    HelpRow intro;
    std::array<StyleShotRow, HelpScreen::RowCount> rows;
};

constexpr HelpRow StyleShotIntro{"Certain kinds of shots earn special recognition and bonus points!",
                                 "The second score listed is specific to duel mode."};
constexpr HelpRow MasterShotIntro{
    "All Masters have a Style Shot awarded for hitting both green pegs in the same shot.",
    "Some Masters have additional Style Shots specific to their powers."};

constexpr std::array<PlainPage, 8> PlainPages{{
    {"Controls",
     {"Move your mouse cursor to where you want the ball to go.",
      "The Launcher will automatically aim so that the ball heads to that point."},
     {{{"Click the left mouse button to fire the ball.",
        "The ball will head right to where your mouse pointer was when you clicked."},
       {"Hold down the right mouse button to speed up time.", "This is helpful when waiting for moving objects."},
       {"Use the mouse wheel to make small angle adjustments.",
        "This is useful for getting the exact shot that you want."},
       {"The left and right arrow keys will also make small angle adjustments.",
        "Hitting the enter key will fire the ball."}}}},
    {"Pegs",
     {"There are four types of pegs in Brisko Velmar.", ""},
     {{{"Pegs can be both round and rectangular.", ""},
       {"Orange pegs are worth 10x the value of blue pegs.",
        "Clear all of the orange pegs on a level to beat the level."},
       {"The purple peg is worth 50x the value of the blue pegs.", "This peg changes location on every shot."},
       {"The green peg activates your Magic Power.", "There are two green pegs per level."}}}},
    {"Scoring",
     {"The number of points you get for a shot is the total value of all of the pegs",
      "multiplied by the number of pegs you hit."},
     {{{"Every peg that you hit on a shot adds to a subtotal score.",
        "The shot score is the subtotal score multiplied by the number of pegs hit."},
       {"The value of the pegs goes up as you eliminate orange pegs.",
        "The Fevermeter on the right shows the current score multiplier."},
       {"Certain cool shots give you extra style points.  These points add directly",
        "to your score and don't factor into getting a 25,000 point Free Ball."},
       {"After beating a level you earn extra points from the bonus holes.",
        "You also earn 10,000 points per extra ball left over."}}}},
    {"Free Balls",
     {"There are a few different ways to get a Free Ball.", ""},
     {{{"You get a Free Ball if your ball lands in the Free Ball Bucket.", ""},
       {"Scoring 25K, 75K, and 125K on a shot also gives you a Free Ball.", ""},
       {"If you don't hit any pegs on a shot then you may be awarded", "a Free Ball by winning a coin flip!"},
       {"In Duel Mode, you get style points instead of Free Balls.",
        "Also, there are no coin flip Free Balls in Duel Mode."}}}},
    {"Game Modes",
     {"There are four game modes in Brisko Velmar.", ""},
     {{{"Adventure Mode allows you to train with all the Brisko Masters.",
        "Progress through all the levels to become a Brisko Master yourself."},
       {"Quick Play Mode lets you select an individual level to play.",
        "You may only play levels that you've completed in Adventure Mode."},
       {"Duel Mode allows you to compete in a two player version of Brisko Velmar.",
        "You can play against the computer or another person."},
       {"Challenge Mode presents you with extra difficult Brisko Velmar feats.",
        "Beat all of the challenges to advance your Brisko Master rank."}}}},
    {"Duel Mode",
     {"Duel Mode has slightly different rules than the single player modes.", ""},
     {{{"In Duel Mode, two players take turns shooting the ball.",
        "The player with the most points at the end of the game wins."},
       {"You must hit at least one orange peg on a shot.",
        "If you don't then you are penalized by losing 25% of your total score."},
       {"In Duel Mode, you get style points instead of Free Balls.",
        "Also, there are no coin flip Free Balls in Duel Mode."},
       {"The game ends either when a player eliminates the last orange peg or",
        "when both players run out of balls."}}}},
    {"Instant Replays",
     {"Instant replays are useful for reliving your favorite shots and showing them",
      "to your friends and family over and over again."},
     {{{"Click the Instant Replay button on the bottom right of the game to", "see a replay of the last shot."},
       {"Right click the Instant Replay button to enable an advanced mode in which",
        "you can replay all shots for a game."},
       {"Hold down the left mouse button in the play area to activate slow motion.",
        "Hold down the right button to activate fast forward."},
       {"You can save replays and view them later!",
        "Click the Replays button on the main menu to view saved replays."}}}},
    {"Extra Tidbits",
     {"What else, what else, what else?", ""},
     {{{"After beating Adventure Mode, you can replay it again using any Brisko",
        "Master on any level!  Can you top your high score?"},
       {"Clearing all of the pegs on a level gives you a bonus blue ribbon!", ""},
       {"Each level has an Ace Score. Beat that score for a bonus red ribbon!",
        "Get Ace Scores on all levels for an even fancier trophy!"},
       {"Open replays by double-clicking the replay files. You can also",
        "drag-and-drop replay files into an open Brisko Velmar window."}}}},
}};

constexpr std::array<StyleShotPage, 5> StyleShotPages{{
    {"Style Shots",
     StyleShotIntro,
     {{{"FREE BALL SKILLS", "5,000 / 2,500 points", "Bounce the ball directly from one (and only one) peg into the",
        "Free Ball Bucket."},
       {"LONG SHOT", "25,000 / 5,000 points", "Hit a non-blue peg first, travel 1/3 the width of the screen and",
        "hit another non-blue peg."},
       {"DOUBLE LONG SHOT", "25,000 / 10,000 points",
        "Get a LONG SHOT, then travel 1/3 the width of the screen and hit", "a third non-blue peg."},
       {"SUPER LONG SHOT", "50,000 / 10,000 points",
        "Hit a non-blue peg first, travel 2/3 the width of the screen and", "hit another non-blue peg."}}}},
    {"More Style Shots",
     StyleShotIntro,
     {{{"EXTREME SLIDE", "50,000 / 5,000 points", "Slide above a certain speed for 12 pegs.", ""},
       {"OFF THE WALL", "25,000 / 5,000 points", "Bounce the ball off the wall, travel 1/5 the width of the screen",
        "and hit a non-blue peg."},
       {"KICK THE BUCKET", "25,000 / 5,000 points",
        "Bounce the ball off the Free Ball Bucket to hit the final orange", "peg for Fever."},
       {"LUCKY BOUNCE", "25,000 / 2,500 points", "Bounce the ball off the Free Ball Bucket, then catch it again.",
        ""}}}},
    {"Still More Style Shots",
     StyleShotIntro,
     {{{"MAD SKILLZ", "25,000 / 5,000 points", "Have 5 balls in a row fall in the Free Ball Bucket.", ""},
       {"CRAZY MAD SKILLZ", "100,000 /   N/A   points", "Have 10 balls in a row fall in the Free Ball Bucket.", ""},
       {"ORANGE ATTACK", "50,000 / 5,000 points", "Hit a large percentage of the remaining orange pegs in one shot.",
        ""},
       {"COOL CLEAR", "50,000 /   N/A   points", "Hit the final orange peg for Fever, then hit the final remaining",
        "peg for an All Clear."}}}},
    {"Master-Specific Style Shots",
     MasterShotIntro,
     {{{"MULTIBALL MADNESS", "25,000 / 5,000 points", "Get the Multiball after hitting the final orange peg for Fever.",
        ""},
       {"FREE BALL FRENZY", "100,000 / 10,000 points",
        "Have more than one ball go into the Free Ball Bucket in one shot.", ""},
       {"FLIPPER MANIAC", "25,000 / 5,000 points",
        "Bounce off a Flipper and hit at least one peg; do this four times.", ""},
       {"SHOCK IT TO ME", "25,000 / 5,000 points", "Zap a dozen or more pegs with Electrobolt.", ""}}}},
    {"Even More Master-Specific Style Shots",
     MasterShotIntro,
     {{{"EYE OF THE PYRAMID", "10,000 / 5,000 points",
        "Get a ball into the Free Ball Bucket without hitting the Pyramid", "bumpers."},
       {"PYRAMID PICKUP", "10,000 / 5,000 points",
        "Bounce a ball off the Pyramid bumpers and into the Free Ball Bucket.", ""},
       {"HAT TRICK", "10,000 / 2,500 points", "Have a ball wearing the Magic Hat go into the Free Ball Bucket.", ""},
       {"HOT STUFF", "25,000 / 5,000 points",
        "Bounce a Fireball off the cap on the Free Ball Bucket, then have the",
        "Fireball land in the Free Ball Bucket."}}}},
}};

static_assert(PlainPages.size() + StyleShotPages.size() == HelpScreen::PageCount);

const Color HeaderColor(182, 255, 255);
const Color IntroColor(255, 255, 170);
const Color White(255, 255, 255);

constexpr int HeaderY = 50;
constexpr int HeaderLeft = 100;
constexpr int HeaderRight = 700;
constexpr int TitleY = 110;
constexpr int IntroX = 60;
constexpr int IntroY = 110;
constexpr int IntroWidth = 680;
constexpr int IntroSecondLine = 18;
constexpr int TextX = 170;
constexpr int DescriptionX = 200;
constexpr int PointsRight = 690;
constexpr int LinePitch = 18;
constexpr int OkX = 741;
constexpr int OkY = 541;
constexpr int PreviousX = 266;
constexpr int PreviousY = 553;
constexpr int NextGap = 22;
constexpr int PlateX = 224;
constexpr int PlateY = 541;
constexpr int PictureX = 32;
constexpr int PictureY = 170;
constexpr int IconX = 72;
constexpr int FrameMargin = 8;

// The first baseline of up to three lines, so that one or two are centred on the row.
int FirstBaseline(int rowTop, const char* second, const char* third, int three, int two, int one)
{
    if (*second == '\0' && *third == '\0')
        return rowTop + one;
    if (*third == '\0')
        return rowTop + two;
    return rowTop + three;
}

void AddIntro(std::vector<HelpText>& texts, const HelpRow& intro)
{
    int y = IntroY;
    for (const char* line : {intro.line1, intro.line2}) {
        if (*line != '\0')
            texts.push_back({line, HelpText::Face::Body, IntroColor, IntroX, y, HelpText::Align::Wrapped});
        y += IntroSecondLine;
    }
}

} // namespace

Font* HelpScreen::FontOf(HelpText::Face face)
{
    switch (face) {
    case HelpText::Face::Header: return Res::FONT_OVERLOAD24GRAD1;
    case HelpText::Face::Title: return Res::FONT_OVERLOAD24OUTLINE;
    case HelpText::Face::Body: return Res::FONT_PLAINOUTLINE;
    }
    return nullptr;
}

namespace {

// The blue frame 8 pixels around a picture.
void DrawFramed(Graphics& g, Image* image, int x, int y, const Rect& source)
{
    if (Image* frame = Res::IMAGE_DLG_BLUEFRAME)
        g.DrawNineGrid(frame, Rect(x - FrameMargin, y - FrameMargin, source.width + 14, source.height + 14));
    g.DrawImageSrc(image, x, y, source);
}

} // namespace

HelpScreen::HelpScreen(OrbwrightApp& app, bool duel) : mApp(app), mDuel(duel)
{
    if (Image* ok = Res::IMAGE_DLG_GREENOK; ok != nullptr) {
        mOkButton = CreateGlimoraImageButton(OkId, this, ok, false);
        mOkButton->Move(OkX, OkY);
    } else {
        mOkButton = CreateGlimoraButton(nullptr, OkId, this, "OK");
        mOkButton->Move(OkX, OkY);
    }
    mPreviousButton = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON2, PreviousId, this, "Previous");
    mNextButton = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON2, NextId, this, "Next");
    AddChild(mOkButton.get());
    // Leafing through is for the help opened from the options dialog.
    mPageButtons = mApp.GetDialog(OptionsDialogId) != nullptr;
    if (mPageButtons) {
        AddChild(mPreviousButton.get());
        AddChild(mNextButton.get());
    }
    SetPage(1);
}

HelpScreen::~HelpScreen() { RemoveAllChildren(false, false); }

const GlimoraButton& HelpScreen::GetButton(int id) const
{
    assert(id >= OkId && id <= NextId);
    return id == OkId ? *mOkButton : id == PreviousId ? *mPreviousButton : *mNextButton;
}

void HelpScreen::SetPage(int page)
{
    if (page < 1)
        page = PageCount;
    else if (page > PageCount)
        page = 1;
    mPage = page;
    MarkDirty();
}

int HelpScreen::IconColumn(int page)
{
    assert(page >= 1 && page <= PageCount);
    if (page == ModesPage)
        return -1;
    return page < ModesPage ? page - 1 : page - 2;
}

std::vector<HelpText> HelpScreen::LayOutTexts(int page, bool pageButtons)
{
    assert(page >= 1 && page <= PageCount);
    std::vector<HelpText> texts;
    if (pageButtons) {
        texts.push_back({"How to Play", HelpText::Face::Header, HeaderColor, HeaderLeft, HeaderY});
        char number[32];
        std::snprintf(number, sizeof number, "Page %d of %d", page, PageCount);
        texts.push_back({number, HelpText::Face::Header, HeaderColor, HeaderRight, HeaderY, HelpText::Align::Right});
    } else {
        texts.push_back({"How to Play", HelpText::Face::Header, HeaderColor, 0, HeaderY, HelpText::Align::Centre});
    }

    const std::size_t index = static_cast<std::size_t>(page - 1);
    if (index < PlainPages.size()) {
        const PlainPage& content = PlainPages[index];
        texts.push_back({content.title, HelpText::Face::Title, White, 0, TitleY, HelpText::Align::Centre});
        AddIntro(texts, content.intro);
        for (int k = 0; k < RowCount; ++k) {
            const HelpRow& row = content.rows[static_cast<std::size_t>(k)];
            const int top = RowTop + RowPitch * k;
            // Plain rows hold at most two lines; the third is always empty.
            int y = FirstBaseline(top, row.line2, "", 23, 31, 39);
            for (const char* line : {row.line1, row.line2}) {
                if (*line != '\0')
                    texts.push_back({line, HelpText::Face::Body, White, TextX, y});
                y += LinePitch;
            }
        }
    } else {
        const StyleShotPage& content = StyleShotPages[index - PlainPages.size()];
        texts.push_back({content.title, HelpText::Face::Title, White, 0, TitleY, HelpText::Align::Centre});
        AddIntro(texts, content.intro);
        for (int k = 0; k < RowCount; ++k) {
            const StyleShotRow& row = content.rows[static_cast<std::size_t>(k)];
            const int top = RowTop + RowPitch * k;
            texts.push_back({row.name, HelpText::Face::Body, IntroColor, TextX, top + 19});
            texts.push_back({row.points, HelpText::Face::Body, IntroColor, PointsRight, top + 19,
                             HelpText::Align::Right});
            int y = FirstBaseline(top, row.line2, "", 38, 40, 46);
            for (const char* line : {row.line1, row.line2}) {
                if (*line != '\0')
                    texts.push_back({line, HelpText::Face::Body, White, DescriptionX, y});
                y += LinePitch;
            }
        }
    }
    return texts;
}

void HelpScreen::Update()
{
    Widget::Update();
    mPreviousButton->Resize(PreviousX, PreviousY, mPreviousButton->mWidth, mPreviousButton->mHeight);
    LayoutWidget(LayoutTopEdges | LayoutRightOfRef | LayoutWidthOfRef | LayoutHeightOfRef, mPreviousButton.get(),
                 mNextButton.get(), NextGap, 0, 0, 0);
}

void HelpScreen::DrawText(Graphics& g, const HelpText& line)
{
    Font* font = FontOf(line.face);
    if (font == nullptr)
        return;
    g.SetFont(font);
    g.SetColor(line.color);
    switch (line.align) {
    case HelpText::Align::Left:
        g.DrawString(line.text, line.x, line.y);
        break;
    case HelpText::Align::Right:
        g.DrawString(line.text, line.x - g.StringWidth(line.text), line.y);
        break;
    case HelpText::Align::Centre:
        DrawCenteredLine(g, line.y, line.text);
        break;
    case HelpText::Align::Wrapped:
        DrawWrappedText(g, Rect(line.x, line.y, IntroWidth, 0), line.text, font->GetLineSpacing(), 0);
        break;
    }
}

void HelpScreen::DrawPictures(Graphics& g) const
{
    if (mPage == ModesPage) {
        if (Image* modes = Res::IMAGE_HELP_MODES)
            DrawFramed(g, modes, PictureX, PictureY, Rect(0, 0, modes->GetWidth(), modes->GetHeight()));
        return;
    }
    Image* icons = Res::IMAGE_HELP_ICONS;
    if (icons == nullptr)
        return;
    const int column = IconColumn(mPage);
    for (int k = 0; k < RowCount; ++k)
        DrawFramed(g, icons, IconX, RowTop + RowPitch * k, icons->GetCelRectColRow(column, k));
}

void HelpScreen::Draw(Graphics& g)
{
    if (Image* background = Res::IMAGE_HELP_SCREEN)
        g.DrawImage(background, 0, 0);
    if (mPageButtons) {
        if (Image* plate = Res::IMAGE_HELP_BUTTONOVERLAY)
            g.DrawImage(plate, PlateX, PlateY);
    }
    const std::vector<HelpText> texts = LayOutTexts(mPage, mPageButtons);
    // The page's content, then the header and the title above it.
    for (const HelpText& line : texts) {
        if (line.face == HelpText::Face::Body)
            DrawText(g, line);
    }
    for (const HelpText& line : texts) {
        if (line.face != HelpText::Face::Body)
            DrawText(g, line);
    }
    DrawPictures(g);
    QueueOverlay(1);
}

void HelpScreen::ButtonClicked(int id)
{
    switch (id) {
    case OkId:
        mApp.CloseHelpScreen();
        break;
    case PreviousId:
        SetPage(mPage - 1);
        break;
    case NextId:
        SetPage(mPage + 1);
        break;
    default:
        break;
    }
}

} // namespace Kova
