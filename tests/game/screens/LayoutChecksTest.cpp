// The layout of the screens and dialogs as made by the game's own code with
// the generated content: every label fits the control that draws it (measured
// in the font it is drawn in), no two controls of one view overlap, every view
// paints the whole window, draws nothing twice and keeps its texts readable.

#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/ListWidget.h"
#include "game/app/AppDialogs.h"
#include "game/app/NewUserDialog.h"
#include "game/app/OptionsDialog.h"
#include "game/board/Board.h"
#include "game/presentation/FloatingText.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/content/ResourceTables.h"
#include "game/players/GameMode.h"
#include "game/rules/CharacterMgr.h"
#include "game/screens/AdventureScreen.h"
#include "game/screens/HelpScreen.h"
#include "game/screens/InstituteLounge.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LoadingScene.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/game/screens/ScreenWalk.h"
#include "tests/game/screens/WidgetViews.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Kova::Test {
namespace {

// Room a label keeps from its control's edges.
constexpr int LabelMargin = 4;

struct View {
    std::string name;
    std::vector<PlacedWidget> widgets;
};

int WidthIn(const Font* font, const std::string& text)
{
    return font != nullptr ? const_cast<Font*>(font)->StringWidth(text) : -1;
}

// Where a control draws: a slider its plate, with the label on it, and its thumb over the plate's groove.
Rect DrawnPlace(const PlacedWidget& placed)
{
    if (dynamic_cast<const GlimoraSlider*>(placed.widget) != nullptr && Res::IMAGE_DLG_SLIDER != nullptr) {
        const Rect& r = placed.place;
        const int right = std::max(r.x + r.width, r.x + GlimoraSlider::PlateX + Res::IMAGE_DLG_SLIDER->GetWidth());
        return Rect(r.x + GlimoraSlider::PlateX, r.y + GlimoraSlider::PlateY, right - r.x - GlimoraSlider::PlateX,
                    Res::IMAGE_DLG_SLIDER->GetHeight());
    }
    return placed.place;
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const PlacedWidget& placed)
{
    const Rect& r = placed.place;
    return placed.kind + " \"" + placed.label + "\" at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
           std::to_string(r.width) + ", " + std::to_string(r.height) + ")";
}

// A button that draws nothing (its owner draws the picture it stands for) shows no label.
bool DrawsItsLabel(const Widget& widget)
{
    if (const auto* button = dynamic_cast<const GlimoraButton*>(&widget); button != nullptr && !button->mShown)
        return false;
    const auto* button = dynamic_cast<const ButtonWidget*>(&widget);
    return button == nullptr || !button->mDrawNothing;
}

// Each label's width in its font against the room its control gives it.
void ExpectLabelsFit(const View& view)
{
    for (const PlacedWidget& placed : view.widgets) {
        if (placed.label.empty() || !DrawsItsLabel(*placed.widget))
            continue;
        SCOPED_TRACE(view.name + ": " + Describe(placed));
        if (const auto* box = dynamic_cast<const GlimoraCheckbox*>(placed.widget)) {
            const int width = WidthIn(box->mLabelFont, box->mLabel);
            ASSERT_GE(width, 0) << "no label font";
            const int start = box->mStyle == GlimoraCheckbox::Style::TickBox ? box->mLabelOffsetX : LabelMargin;
            EXPECT_LE(start + width, placed.place.width - LabelMargin) << "the label runs past its box";
        } else if (const auto* slider = dynamic_cast<const GlimoraSlider*>(placed.widget)) {
            const int width = WidthIn(Res::FONT_BUTTON, slider->mLabel);
            ASSERT_GE(width, 0) << "no label font";
            EXPECT_LE(width, -GlimoraSlider::LabelX - LabelMargin) << "the label runs onto the slider";
        } else if (const auto* link = dynamic_cast<const HyperlinkWidget*>(placed.widget)) {
            // A link is its text: no plate round it.
            const int width = WidthIn(link->mFont.get(), link->mLabel);
            ASSERT_GE(width, 0) << "no label font";
            EXPECT_LE(width, placed.place.width) << "the link runs past its box";
        } else if (const auto* button = dynamic_cast<const ButtonWidget*>(placed.widget)) {
            const int width = WidthIn(button->mFont.get(), button->mLabel);
            ASSERT_GE(width, 0) << "no label font";
            EXPECT_LE(width, placed.place.width - 2 * LabelMargin) << "the label runs past its button";
        }
    }
}

// No two controls of one container cover each other.
void ExpectNoControlsOverlap(const View& view)
{
    for (std::size_t i = 0; i < view.widgets.size(); ++i) {
        const PlacedWidget& a = view.widgets[i];
        if (!a.clickable)
            continue;
        for (std::size_t j = i + 1; j < view.widgets.size(); ++j) {
            const PlacedWidget& b = view.widgets[j];
            if (b.clickable && a.parent == b.parent && Overlap(DrawnPlace(a), DrawnPlace(b)))
                ADD_FAILURE() << view.name << ": " << Describe(a) << " overlaps " << Describe(b);
        }
    }
}

void ExpectLaidOut(const View& view)
{
    ASSERT_FALSE(view.widgets.empty()) << view.name;
    // Nothing to click is cut by the window.
    for (const PlacedWidget& placed : view.widgets) {
        const Rect& r = placed.place;
        if (placed.clickable) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= OrbwrightApp::WindowWidth &&
                        r.y + r.height <= OrbwrightApp::WindowHeight)
                << view.name << ": " << Describe(placed) << " is cut by the window";
        }
    }
    ExpectLabelsFit(view);
    ExpectNoControlsOverlap(view);
}

// One frame draws each picture, or each glyph of a text, once at one place: the same draw twice means two
// owners draw one thing (a label drawn by its panel and by the screen), which shows as a heavier copy.
void ExpectNothingDrawnTwice(LoadedApp& loaded, const std::string& view)
{
    WidgetManager& manager = *loaded.app->widgetManager;
    RecordingImage recording(manager.mWidth, manager.mHeight);
    {
        Graphics g(&recording);
        manager.DrawToImage(g);
    }
    // The character's portrait without a second mask is its own overlay: drawn again over its pupils, so that
    // they show only through its eyes.
    const Image* portrait = nullptr;
    if (CharacterMgr* characters = loaded.app->GetCharacterMgr())
        if (const CharacterFrame* frame = characters->GetCurrentFrame(); frame && frame->mOverlayImage == frame->mImage)
            portrait = frame->mImage;
    // A ball about the launcher is drawn a second time over the field's top edge.
    const std::set<const Image*> ballPictures{Res::IMAGE_BALL,     Res::IMAGE_BALLSHADOW, Res::IMAGE_BIGBALL,
                                              Res::IMAGE_BIGBALLSHADOW, Res::IMAGE_FIREBALL, Res::IMAGE_HAT,
                                              Res::IMAGE_MAGICHAT, Res::IMAGE_SUPERSWIRL, Res::IMAGE_LIGHTNING_SPARK};
    const Rect aboutTheLauncher(Board::LauncherArea.x + Board::FieldX, Board::LauncherArea.y + Board::FieldY,
                                Board::LauncherArea.width, Board::LauncherArea.height);
    using Key = std::tuple<const Image*, int, int, int, int, float, float, int, int, int, int, int, double>;
    std::map<Key, int> draws;
    for (const DrawCall& call : recording.Blits()) {
        if (call.source == portrait)
            continue;
        const Rect over = aboutTheLauncher.Intersection(
            Rect(static_cast<int>(call.x), static_cast<int>(call.y), call.sourceRect.width, call.sourceRect.height));
        const bool launcherBall = ballPictures.contains(call.source) && over.width > 0 && over.height > 0;
        const Rect& s = call.sourceRect;
        const Key key{call.source, s.x, s.y, s.width, s.height, call.x, call.y, static_cast<int>(call.kind),
                      static_cast<int>(call.drawMode), call.color.red, call.color.green,
                      call.color.blue * 256 + call.color.alpha, call.angle};
        if (++draws[key] == (launcherBall ? 3 : 2))
            ADD_FAILURE() << view << ": " << (call.source->filePath.empty() ? "a picture" : call.source->filePath)
                          << " of " << call.source->width << " by " << call.source->height << " drawn twice at "
                          << call.x << ", " << call.y << " from (" << s.x << ", " << s.y << ", " << s.width << ", "
                          << s.height << ")";
    }
    EXPECT_FALSE(draws.empty()) << view << " draws nothing";
}

TEST(LayoutChecks, MainMenuAndItsDialogs)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    {
        MainMenu menu(app);
        menu.Resize(0, 0, OrbwrightApp::WindowWidth, OrbwrightApp::WindowHeight);
        // The first update places the bonus buttons and shows them only with a download site.
        menu.Update();
        const std::vector<PlacedWidget> widgets = WidgetsOf(menu);
        ExpectLaidOut({"main menu", widgets});
        // The pictures in the room take clicks too: none lies under a button.
        for (const LoungeMember& member : menu.GetLounge().GetMembers())
            for (const PlacedWidget& button : widgets)
                if (button.clickable && member.hotSpot.width > 0 && Overlap(member.hotSpot, button.place))
                    ADD_FAILURE() << member.name << " lies under " << Describe(button);
    }
    app.ShowOptionsDialog();
    loaded.Steps(60);
    ASSERT_NE(app.GetDialog(OptionsDialogId), nullptr);
    ExpectLaidOut({"options", ShownWidgets(loaded)});
    ExpectNothingDrawnTwice(loaded, "options");
    app.DialogButtonClicked(OptionsDialogId, Dialog::YesButtonId);
    loaded.Steps(60);

    app.ConfirmQuit();
    loaded.Steps(60);
    ASSERT_NE(app.GetDialog(QuitDialogId), nullptr);
    ExpectLaidOut({"quit", ShownWidgets(loaded)});
    ExpectNothingDrawnTwice(loaded, "quit");
}

// A hot spot draws nothing at rest: the picture under it shows something where it lies, and its pointed-at cel
// (the upper one) lights that up.
void ExpectHotSpotShows(const std::string& background, const std::string& image, const Point& at)
{
    SCOPED_TRACE(image);
    const ContentImage under = ScreenDriver::LoadContentImage(background);
    const ContentImage hotSpot = ScreenDriver::LoadContentImage(image);
    ASSERT_TRUE(under.Valid() && hotSpot.Valid());
    const int width = hotSpot.width;
    const int height = hotSpot.height / 2;
    ASSERT_LE(at.x + width, under.width) << "cut by the window";
    ASSERT_LE(at.y + height, under.height) << "cut by the window";
    std::set<std::uint32_t> colours;
    long difference = 0;
    long opaque = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rest = under.Pixel(at.x + x, at.y + y);
            colours.insert(rest & 0xFFFFFFu);
            const std::uint32_t lit = hotSpot.Pixel(x, y);
            if ((lit >> 24) != 0xFF)
                continue;
            ++opaque;
            for (const int shift : {0, 8, 16})
                difference += std::abs(static_cast<int>((lit >> shift) & 0xFF) -
                                       static_cast<int>((rest >> shift) & 0xFF));
        }
    EXPECT_GE(colours.size(), 16u) << "nothing shows where the hot spot lies";
    ASSERT_GT(opaque, width * height / 2) << "the pointed-at cel covers too little";
    EXPECT_GE(difference / (opaque * 3), 16) << "pointing at it changes too little";
}

TEST(LayoutChecks, HotSpotsShowAtRestAndLightUp)
{
    struct Spot {
        int id;
        const char* image;
    };
    for (const Spot& spot : {Spot{MainMenu::AdventureId, "mm_adventure"}, Spot{MainMenu::QuickPlayId, "mm_solo"},
                             Spot{MainMenu::DuelId, "mm_duel"}, Spot{MainMenu::ChallengeId, "mm_challenge"}})
        ExpectHotSpotShows("images/mainmenu/mm_background.png", std::string("images/mainmenu/") + spot.image + ".png",
                           MainMenu::ButtonPosition(spot.id));
    // The help's only way out.
    LoadedApp loaded;
    HelpScreen help(*loaded.app, false);
    const GlimoraButton& ok = help.GetButton(HelpScreen::OkId);
    ExpectHotSpotShows("images/help/help_screen.png", "images/dialog/dlg_greenok.png", Point(ok.mX, ok.mY));
}

// Every line of every help page stays on the page's panel (20 to 780), measured in the font it is drawn in.
TEST(LayoutChecks, HelpTextsStayOnTheirPanel)
{
    LoadedApp loaded;
    constexpr int PanelLeft = 20;
    constexpr int PanelRight = 780;
    for (int page = 1; page <= HelpScreen::PageCount; ++page)
        for (const bool pageButtons : {false, true})
            for (const HelpText& line : HelpScreen::LayOutTexts(page, pageButtons)) {
                if (line.align == HelpText::Align::Wrapped)
                    continue;
                const int width = WidthIn(HelpScreen::FontOf(line.face), line.text);
                ASSERT_GE(width, 0);
                const int left = line.align == HelpText::Align::Left    ? line.x
                                 : line.align == HelpText::Align::Right ? line.x - width
                                                                        : (OrbwrightApp::WindowWidth - width) / 2;
                EXPECT_TRUE(left >= PanelLeft && left + width <= PanelRight)
                    << "page " << page << ": \"" << line.text << "\" from " << left << " to " << left + width;
            }
}

// Every level of the adventure draws its own background picture over the whole field.
TEST(LayoutChecks, EveryLevelHasItsBackground)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    const StageMgr& stages = *app.GetStageMgr();
    const int stageCount = stages.CountStages(true);
    ASSERT_GT(stageCount, 0);
    for (int stage = 0; stage < stageCount; ++stage) {
        const StageInfo* info = stages.GetStage(stage);
        ASSERT_NE(info, nullptr);
        for (int level = 0; level < info->GetLevelCount(); ++level) {
            SCOPED_TRACE(info->GetLevel(level)->mFile);
            app.StartLevelInMode(GameModeQuickPlay, stage, level);
            const Board* board = StartedBoard(loaded);
            ASSERT_NE(board, nullptr);
            const Image* background = board->GetLinks().mBackgroundImage;
            ASSERT_NE(background, nullptr) << "no background picture";
            EXPECT_EQ(background->GetWidth(), Board::FullBackgroundWidth);
            EXPECT_EQ(background->GetHeight(), Board::FullBackgroundHeight);
            app.ShowMainMenu();
            loaded.Steps(10);
        }
    }
}

TEST(LayoutChecks, BoardMenuAndHelp)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    for (const int mode : {GameModeQuickPlay, GameModeChallenge}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        app.StartLevelInMode(mode, 0, 0);
        ASSERT_NE(StartedBoard(loaded), nullptr);
        ASSERT_NE(ShowOptions(loaded), nullptr);
        ExpectLaidOut({"board's menu", ShownWidgets(loaded)});
        ExpectNothingDrawnTwice(loaded, "board's menu");
        app.DialogButtonClicked(OptionsDialogId, Dialog::YesButtonId);
        loaded.Steps(60);
    }
    HelpScreen help(app, false);
    help.Resize(0, 0, OrbwrightApp::WindowWidth, OrbwrightApp::WindowHeight);
    help.Update();
    ExpectLaidOut({"help", WidgetsOf(help)});
}

// A screen draws only over parts of the window: the rest keeps whatever an earlier frame left there (the menu's
// room beside the board's frame, a label of the frame before at another place). So what the window shows now
// paints every pixel: drawn over black and over magenta, the two pictures match (an opaque picture's blend lets
// a 256th of the colour under it through).
void ExpectCoversTheWindow(LoadedApp& loaded, const std::string& view)
{
    SCOPED_TRACE(view);
    const std::vector<std::uint32_t> black = ScreenOver(loaded, Color(0, 0, 0, 255));
    const std::vector<std::uint32_t> magenta = ScreenOver(loaded, Color(255, 0, 255, 255));
    const int width = loaded.app->widgetManager->mWidth;
    std::vector<Point> uncovered;
    for (std::size_t i = 0; i < black.size(); ++i)
        if (!ColoursNear(black[i], magenta[i], 4))
            uncovered.emplace_back(static_cast<int>(i) % width, static_cast<int>(i) / width);
    EXPECT_TRUE(uncovered.empty()) << uncovered.size() << " pixels show what lay under " << view << ", the first at "
                                   << uncovered.front().x << ", " << uncovered.front().y << ", the last at "
                                   << uncovered.back().x << ", " << uncovered.back().y;
}

TEST(LayoutChecks, TheBoardCoversTheWholeWindow)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    for (const int mode : {GameModeQuickPlay, GameModeAdventure, GameModeChallenge}) {
        app.StartLevelInMode(mode, 0, 0);
        ASSERT_NE(StartedBoard(loaded), nullptr);
        // Past the board's fade-in.
        for (int update = 0; update < 150; ++update)
            app.widgetManager->UpdateFrame();
        loaded.Steps(20);
        ExpectCoversTheWindow(loaded, "the board of mode " + std::to_string(mode));
        ExpectNothingDrawnTwice(loaded, "the board of mode " + std::to_string(mode));
        app.ShowMainMenu();
        loaded.Steps(40);
    }
}

TEST(LayoutChecks, EveryScreenCoversTheWindowAndHoldsItsControls)
{
    LoadedGame loaded;
    ForEachScreen(loaded, [&](const std::string& name) {
        ExpectLaidOut({name, ShownWidgets(loaded)});
        ExpectCoversTheWindow(loaded, name);
        ExpectNothingDrawnTwice(loaded, name);
    });
}

// ---- contrast of plain text -------------------------------------------------

// A text drawn in a font of one colour and no outline, where it landed on the window.
struct PlainText {
    std::string font;
    std::string text;
    Rect place;
    Color color;
    // Where the text was let draw.
    Rect clip;
};

struct TextWatch {
    std::vector<PlainText> texts;
    // Every text, of any font, that its widget's clip cuts.
    std::vector<PlainText> cut;
    // Set while the screen is drawn without its texts.
    bool hidden = false;
};

// Stands in for one of the game's fonts: draws and measures as it does, notes each plain text drawn, and
// draws no text at all while the watch hides them.
class WatchedFont : public Font {
public:
    WatchedFont(Font* real, std::string name, TextWatch& watch) : Font(*real), mReal(real), mName(std::move(name)),
                                                                  mWatch(watch)
    {
        if (dynamic_cast<SysFont*>(real) != nullptr) {
            mPlain = true;
        } else if (auto* image = dynamic_cast<ImageFont*>(real)) {
            image->EnsureActiveLayers();
            mPlain = image->activeLayers.size() == 1;
        }
    }
    int GetAscent() const override { return mReal->GetAscent(); }
    int GetAscentPadding() const override { return mReal->GetAscentPadding(); }
    int GetDescent() const override { return mReal->GetDescent(); }
    int GetHeight() const override { return mReal->GetHeight(); }
    int GetLineSpacingOffset() const override { return mReal->GetLineSpacingOffset(); }
    int GetLineSpacing() const override { return mReal->GetLineSpacing(); }
    int StringWidth(const std::string& text) override { return mReal->StringWidth(text); }
    int CharWidth(char c) override { return mReal->CharWidth(c); }
    int CharWidthKern(char c, char previous) override { return mReal->CharWidthKern(c, previous); }
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clipRect) override
    {
        if (mWatch.hidden)
            return;
        if (g != nullptr && text.find_first_not_of(' ') != std::string::npos && clipRect.width > 0) {
            const Rect whole(x + static_cast<int>(g->translateX), y + static_cast<int>(g->translateY) -
                             mReal->GetAscent(), mReal->StringWidth(text), mReal->GetAscent());
            // Wholly outside is not drawn at all (a board's bucket values below the window until it scrolls).
            const Rect kept = whole.Intersection(clipRect);
            if (kept.width > 0 && kept.height > 0 && kept != whole)
                mWatch.cut.push_back({mName, text, whole, color, clipRect});
        }
        if (mPlain && g != nullptr && text.find_first_not_of(' ') != std::string::npos) {
            const int ascent = mReal->GetAscent();
            Rect place(x + static_cast<int>(g->translateX), y + static_cast<int>(g->translateY) - ascent,
                       mReal->StringWidth(text),
                       ascent + mReal->GetDescent());
            if (clipRect.width > 0 && clipRect.height > 0)
                place = place.Intersection(clipRect);
            mWatch.texts.push_back({mName, text, place, color, clipRect});
        }
        mReal->DrawString(g, x, y, text, color, clipRect);
    }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<WatchedFont>(*this); }

private:
    Font* mReal;
    std::string mName;
    TextWatch& mWatch;
    bool mPlain = false;
};

// Every font of the game stands in a WatchedFont while this lives; controls made meanwhile keep copies of them.
class WatchedFonts {
public:
    explicit WatchedFonts(TextWatch& watch)
    {
        for (int i = 0; i < ResourceRefCount; ++i) {
            const ResourceRef& ref = ResourceRefTable[i];
            Font** slot = static_cast<Font**>(ref.reference);
            if (ref.kind != ResourceKind::Font || *slot == nullptr)
                continue;
            mFonts.push_back(std::make_unique<WatchedFont>(*slot, ref.name, watch));
            mSlots.emplace_back(slot, *slot);
            *slot = mFonts.back().get();
        }
    }
    ~WatchedFonts()
    {
        for (const auto& [slot, real] : mSlots)
            *slot = real;
    }
    WatchedFonts(const WatchedFonts&) = delete;
    WatchedFonts& operator=(const WatchedFonts&) = delete;

private:
    std::vector<std::unique_ptr<WatchedFont>> mFonts;
    std::vector<std::pair<Font**, Font*>> mSlots;
};

// The relative luminance of a colour, as the contrast figure of the web's accessibility guidelines takes it.
double Luminance(std::uint32_t rgb)
{
    const auto channel = [](std::uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// Each plain text against the middle colour of what lies under it (the screen drawn without its texts): a
// contrast of 3 to 1 at least, the figure for large text.
void ExpectPlainTextsStandOut(LoadedApp& loaded, TextWatch& watch, const std::string& view)
{
    watch.texts.clear();
    watch.hidden = true;
    const std::vector<std::uint32_t> under = ScreenOver(loaded, Color(0, 0, 0, 255));
    watch.hidden = false;
    const std::vector<std::uint32_t> shown = ScreenOver(loaded, Color(0, 0, 0, 255));
    const int width = loaded.app->widgetManager->mWidth;
    const int height = loaded.app->widgetManager->mHeight;
    for (const PlainText& text : watch.texts) {
        const Rect place = text.place.Intersection(Rect(0, 0, width, height));
        if (place.width <= 0 || place.height <= 0 || text.color.alpha == 0)
            continue;
        std::vector<std::uint32_t> colours;
        bool visible = false;
        for (int y = place.y; y < place.y + place.height; ++y)
            for (int x = place.x; x < place.x + place.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * width + x);
                colours.push_back(under[at]);
                visible = visible || !ColoursNear(shown[at], under[at], 4);
            }
        // A text a dialog covers shows nothing to read (an opaque picture lets a 256th of it through).
        if (!visible)
            continue;
        std::vector<double> levels;
        for (const std::uint32_t c : colours)
            levels.push_back(Luminance(c));
        std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
        const double back = levels[levels.size() / 2];
        // A text less than opaque lets the colour under it through.
        const double a = text.color.alpha / 255.0;
        const std::uint32_t own = text.color.ToInt() & 0xFFFFFFu;
        const double front = a * Luminance(own) + (1 - a) * back;
        const double ratio = (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
        EXPECT_GE(ratio, 3.0) << view << ": \"" << text.text << "\" in " << text.font << " at (" << place.x << ", "
                              << place.y << ") stands out " << ratio << " to 1 from what lies under it";
    }
}

TEST(LayoutChecks, PlainTextsStandOutFromWhatLiesUnder)
{
    LoadedGame loaded;
    TextWatch watch;
    const WatchedFonts fonts(watch);
    ForEachScreen(loaded, [&](const std::string& name) { ExpectPlainTextsStandOut(loaded, watch, name); });
}

// No text runs past the place its widget draws in (from its ascent to its baseline, the width its font gives),
// for a player of a short name and one of the longest name the game takes.
TEST(LayoutChecks, NoTextIsCutByItsWidget)
{
    for (const std::string player : {"Tester", "WWWWWWWWWWWW"}) {
        SCOPED_TRACE(player);
        LoadedGame loaded(player);
        TextWatch watch;
        const WatchedFonts fonts(watch);
        ForEachScreen(loaded, [&](const std::string& name) {
            watch.cut.clear();
            ScreenOver(loaded, Color(0, 0, 0, 255));
            // A list that scrolls shows part of the line after its last whole one.
            std::vector<Rect> lists;
            for (const PlacedWidget& placed : ShownWidgets(loaded))
                if (dynamic_cast<const ListWidget*>(placed.widget) != nullptr)
                    lists.push_back(placed.place);
            for (const PlainText& text : watch.cut) {
                const Rect& r = text.place;
                const Rect& c = text.clip;
                const bool lastLine = std::ranges::any_of(lists, [&](const Rect& list) {
                    return list.Intersection(c) == c && r.x >= c.x && r.x + r.width <= c.x + c.width &&
                           r.y < c.y + c.height && r.y + r.height > c.y + c.height;
                });
                if (lastLine)
                    continue;
                ADD_FAILURE() << name << ": \"" << text.text << "\" in " << text.font << " at (" << text.place.x
                              << ", " << text.place.y << ", " << text.place.width << ", " << text.place.height
                              << ") is cut";
            }
        });
    }
}

// The certificate's cancel button stands on a plate of the colour the dialog paints behind it, so that its
// patch does not show as a box of its own; the first certificate, which has no cancel, shows no plate.
TEST(LayoutChecks, CertificateCancelStandsOnItsPlate)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "with cancel" : "the first player's, without cancel");
        LoadedGame loaded(cancel ? "Tester" : "");
        OrbwrightApp& app = *loaded.app;
        app.ShowNewUserDialog();
        loaded.Settle();
        const auto* dialog = dynamic_cast<const NewUserDialog*>(app.GetDialog(NewUserDialogId));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->IsCancelShown(), cancel);
        const std::vector<std::uint32_t> screen = ScreenOver(loaded, Color(0, 0, 0, 255));
        const int width = app.widgetManager->mWidth;
        const Color& colour = NewUserDialog::CancelBackingColor;
        const std::uint32_t rgb = colour.ToInt() & 0xFFFFFFu;
        const Rect& patch = NewUserDialog::CancelBacking;
        const Widget& button = *dialog->mNoButton;
        const Rect buttonPlace(button.mX, button.mY, button.mWidth, button.mHeight);
        // Two pixels all round the patch, where the button leaves them to be seen.
        int ring = 0;
        int alike = 0;
        for (int y = patch.y - 2; y < patch.y + patch.height + 2; ++y)
            for (int x = patch.x - 2; x < patch.x + patch.width + 2; ++x) {
                const int sx = dialog->mX + x;
                const int sy = dialog->mY + y;
                if (patch.Contains(x, y) || (cancel && buttonPlace.Contains(sx, sy)))
                    continue;
                ++ring;
                alike += ColoursNear(screen[static_cast<std::size_t>(sy * width + sx)], rgb, 6) ? 1 : 0;
            }
        ASSERT_GT(ring, 0);
        if (cancel)
            EXPECT_EQ(alike, ring) << "the patch behind the cancel button shows against the certificate";
        else
            EXPECT_EQ(alike, 0) << "the certificate shows the cancel button's plate without the button";
    }
}

// The statistics' four panels hold their titles and texts, each measured in the font it is drawn in.
TEST(LayoutChecks, StatisticsPanelsHoldTheirTexts)
{
    LoadedApp loaded("Alpha");
    ASSERT_NE(loaded.app->GetProfile(), nullptr);
    AdventureScreen stats(*loaded.app);
    const std::vector<AdventureScreen::Panel> panels = stats.LayOutPanels();
    ASSERT_EQ(panels.size(), 4u);
    for (const AdventureScreen::Panel& panel : panels) {
        SCOPED_TRACE(panel.title);
        EXPECT_LE(WidthIn(Res::FONT_OVERLOAD16OUTLINE, panel.title), AdventureScreen::PanelWidth - 2 * LabelMargin)
            << "the title runs past its panel";
        for (const AdventureScreen::Text& text : panel.texts) {
            const int width = WidthIn(text.font, text.text);
            ASSERT_GE(width, 0) << text.text;
            const int left = text.rightAligned ? text.x - width : text.x;
            EXPECT_GE(left, panel.x + LabelMargin) << "\"" << text.text << "\" runs past its panel's left";
            EXPECT_LE(left + width, panel.x + AdventureScreen::PanelWidth - LabelMargin)
                << "\"" << text.text << "\" runs past its panel's right";
        }
    }
}

// The columns and rows a picture's opaque pixels span.
struct Extent {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

Extent OpaqueExtent(const ContentImage& image)
{
    Extent e{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.Pixel(x, y) >> 24) >= 128) {
                e.left = std::min(e.left, x);
                e.top = std::min(e.top, y);
                e.right = std::max(e.right, x);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST(LayoutChecks, LoadingScenePicturesSitWhereTheScreenPutsThem)
{
    const auto load = [](const char* path) {
        ContentImage image = ScreenDriver::LoadContentImage(path);
        EXPECT_TRUE(image.Valid()) << path;
        return image;
    };
    const ContentImage moon = load("images/load/load_moon.png");
    const ContentImage frameTop = load("images/init/screenframetop.png");
    const ContentImage logo = load("images/load/load_logo.png");
    const ContentImage word = load("images/load/load_velmar.png");
    const ContentImage plate = load("images/load/load_overlay.png");
    const ContentImage playNow = load("images/load/load_playnow.png");
    if (::testing::Test::HasFailure())
        return;
    // At the top of its climb the moon's disc clears the screen's frame.
    EXPECT_GE(LoadingScene::MoonYAt(1.0) + OpaqueExtent(moon).top, frameTop.height)
        << "the risen moon is under the frame";
    // The game's name stands in the middle of the window.
    const Extent name = OpaqueExtent(logo);
    EXPECT_NEAR(LoadingScene::LogoX + (name.left + name.right) / 2, OrbwrightApp::WindowWidth / 2, 8);
    // The second word ends where the trademark sign stands.
    const int wordEnd = LoadingScreen::WordOffsetX + OpaqueExtent(word).right;
    EXPECT_LE(wordEnd, LoadingScreen::TrademarkOffsetX);
    EXPECT_GE(wordEnd, LoadingScreen::TrademarkOffsetX - 16) << "the word ends far from its trademark sign";
    // "Play Now" in the middle of its plate.
    const Extent under = OpaqueExtent(plate);
    EXPECT_NEAR(LoadingScreen::OverlayX + (under.left + under.right) / 2.0,
                LoadingScreen::PlayNowX + playNow.width / 2.0, 6);
    EXPECT_NEAR(LoadingScreen::OverlayY + (under.top + under.bottom) / 2.0,
                LoadingScreen::PlayNowY + playNow.height / 4.0, 6);
}

// The level screen's buttons lie inside the window. Its selector lights the frame around a slot's window and
// leaves the window itself clear, where the level's picture shows.
TEST(LayoutChecks, LevelScreen)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.SetGameMode(GameModeQuickPlay);
    {
        LevelScreen levels(app);
        levels.Resize(0, 0, OrbwrightApp::WindowWidth, OrbwrightApp::WindowHeight);
        ExpectLaidOut({"level screen", WidgetsOf(levels)});
    }
    const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    const ContentImage selector = ScreenDriver::LoadContentImage("images/levelselect/ls_levelselector.png");
    ASSERT_TRUE(frame.Valid() && selector.Valid());
    const auto opaque = [](const ContentImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height && (image.Pixel(x, y) >> 24) >= 128;
    };
    for (int slot = 0; slot < LevelSlots::Count; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const Rect r = LevelSlots::SlotRect(slot);
        const Point at(r.x + LevelSlots::SelectorOffsetX, r.y);
        Extent window{r.x + r.width, r.y + r.height, -1, -1};
        Extent lit{r.x + r.width, r.y + r.height, -1, -1};
        int covered = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const bool on = opaque(selector, x - at.x, y - at.y);
                if (on) {
                    lit = {std::min(lit.left, x), std::min(lit.top, y), std::max(lit.right, x), std::max(lit.bottom, y)};
                }
                if ((frame.Pixel(x, y) >> 24) != 0)
                    continue;
                window = {std::min(window.left, x), std::min(window.top, y), std::max(window.right, x),
                          std::max(window.bottom, y)};
                covered += on ? 1 : 0;
            }
        ASSERT_GE(window.right, window.left) << "the frame has no window in the slot";
        EXPECT_EQ(covered, 0) << "the selector covers the level's picture";
        EXPECT_TRUE(lit.left < window.left && lit.top < window.top && lit.right > window.right &&
                    lit.bottom > window.bottom)
            << "the selector does not go round the window";
    }
}

// The duel's turn banner of a player with the longest name the game takes stays inside the window once it has
// come to its place: it is wider than its half of the window.
TEST(LayoutChecks, TheDuelsBannerOfTheLongestNameStaysInTheWindow)
{
    LoadedGame loaded("WWWWWWWWWWWW");
    OrbwrightApp& app = *loaded.app;
    app.StartLevelInMode(GameModeDuel, 0, 0);
    loaded.Settle();
    for (const int id : {DuelRulesDialogId, StageDialogId, CharacterDialogId})
        if (Dialog* dialog = app.GetDialog(id)) {
            dialog->ButtonClicked(Dialog::YesButtonId);
            loaded.Settle();
        }
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    const FloatingText* banner = nullptr;
    // Either player may begin: the computer's turn comes first then, and its shot runs its course.
    for (int update = 0; update < 6000 && banner == nullptr; ++update) {
        loaded.Settle(1);
        for (const FloatingText& text : board->mMatch.GetTexts().GetTexts())
            if (!text.lines.empty() && text.lines.front() == "WWWWWWWWWWWW's Turn")
                banner = &text;
    }
    ASSERT_NE(banner, nullptr) << "no turn banner";
    const int id = banner->id;
    loaded.Settle(60);
    banner = board->mMatch.GetTexts().FindText(id);
    ASSERT_NE(banner, nullptr);
    EXPECT_GT(banner->width, OrbwrightApp::WindowWidth / 2);
    EXPECT_GE(banner->x - banner->width / 2.0f, 0.0f);
    EXPECT_LE(banner->x + banner->width / 2.0f, static_cast<float>(OrbwrightApp::WindowWidth));
}

} // namespace
} // namespace Kova::Test
