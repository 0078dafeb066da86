// The gallery: the program driven on the virtual display, as a player goes,
// through the screens and dialogs it reaches, one picture per view, and a
// second copy of each with the places of its widgets drawn over it (taken
// from the game's own code run in this process with the same content), and an
// index page of them all; then every view of the layout checks' walk, drawn
// in this process. Made by tools/gallery.sh into the folder it names
// (KOVA_GALLERY); it is not one of the tests the test command runs.

#include "framework/core/Rect.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "framework/resources/ImageLib.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/board/Board.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/GlimoraSlider.h"
#include "game/physics/Ball.h"
#include "game/players/GameMode.h"
#include "game/screens/HelpScreen.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/game/screens/ScreenWalk.h"
#include "tests/game/screens/WidgetViews.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace Kova::Test {
namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool WritePng(const std::filesystem::path& path, const Screenshot& shot)
{
    std::vector<std::uint32_t> bits(shot.pixels.size());
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = shot.pixels[i] | 0xFF000000u;
    ImageLib::Image image;
    image.width = shot.width;
    image.height = shot.height;
    image.bits = bits.data();
    const bool written = ImageLib::WritePngImage(path.string(), &image);
    // The bits are the vector's.
    image.bits = nullptr;
    return written;
}

void Outline(Screenshot& shot, const Rect& rect, std::uint32_t colour)
{
    const auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < shot.width && y < shot.height)
            shot.pixels[static_cast<std::size_t>(y * shot.width + x)] = colour;
    };
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    for (int x = rect.x; x <= right; ++x) {
        put(x, rect.y);
        put(x, bottom);
    }
    for (int y = rect.y; y <= bottom; ++y) {
        put(rect.x, y);
        put(right, y);
    }
}

// The views and the index page.
class Gallery {
public:
    explicit Gallery(std::filesystem::path folder) : mFolder(std::move(folder))
    {
        std::filesystem::create_directories(mFolder);
    }

    void Add(const std::string& name, const std::string& what, const Screenshot& shot,
             const std::vector<PlacedWidget>& widgets = {})
    {
        EXPECT_TRUE(shot.Valid()) << name;
        if (!shot.Valid())
            return;
        EXPECT_TRUE(WritePng(mFolder / (name + ".png"), shot)) << name;
        Screenshot overlay = shot;
        for (const PlacedWidget& widget : widgets)
            Outline(overlay, widget.place, widget.clickable ? 0xFF00FFu : 0x00FFFFu);
        EXPECT_TRUE(WritePng(mFolder / (name + "-places.png"), overlay)) << name;
        mViews.push_back({name, what, widgets});
        std::printf("gallery: %s\n", name.c_str());
    }

    void WriteIndex() const
    {
        std::ofstream page(mFolder / "index.html");
        page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>BriskoVelmar: every view</title>\n"
             << "<style>body{font-family:sans-serif;background:#222;color:#eee} img{width:400px;margin:2px}"
             << " table{font-size:12px;border-collapse:collapse} td{padding:1px 6px}"
             << " .button{color:#f6f}</style></head><body>\n"
             << "<h1>Every view: " << mViews.size() << "</h1>\n"
             << "<p>Left the screen, right the places of its widgets (magenta: clickable, cyan: the rest).</p>\n";
        for (const View& view : mViews) {
            page << "<h2 id=\"" << view.name << "\">" << Escaped(view.name) << "</h2>\n<p>" << Escaped(view.what)
                 << "</p>\n<a href=\"" << view.name << ".png\"><img src=\"" << view.name << ".png\"></a>"
                 << "<a href=\"" << view.name << "-places.png\"><img src=\"" << view.name << "-places.png\"></a>\n";
            if (view.widgets.empty())
                continue;
            page << "<table><tr><th>widget</th><th>label</th><th>x</th><th>y</th><th>width</th><th>height</th></tr>\n";
            for (const PlacedWidget& widget : view.widgets)
                page << "<tr" << (widget.clickable ? " class=\"button\"" : "") << "><td>" << Escaped(widget.kind)
                     << "</td><td>" << Escaped(widget.label) << "</td><td>" << widget.place.x << "</td><td>"
                     << widget.place.y << "</td><td>" << widget.place.width << "</td><td>" << widget.place.height
                     << "</td></tr>\n";
            page << "</table>\n";
        }
        page << "</body></html>\n";
        EXPECT_TRUE(page.good());
        std::printf("gallery: %zu views in %s\n", mViews.size(), (mFolder / "index.html").c_str());
    }

private:
    struct View {
        std::string name;
        std::string what;
        std::vector<PlacedWidget> widgets;
    };
    std::filesystem::path mFolder;
    std::vector<View> mViews;
};

// A view's name as a file name: "the board's menu" -> "the-boards-menu".
std::string Slug(const std::string& name)
{
    std::string slug;
    for (const char c : name) {
        if (c == ' ')
            slug += '-';
        else if (std::isalnum(static_cast<unsigned char>(c)))
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return slug;
}

// The widgets moved by an offset.
std::vector<PlacedWidget> Moved(std::vector<PlacedWidget> widgets, int dx, int dy)
{
    for (PlacedWidget& widget : widgets) {
        widget.place.x += dx;
        widget.place.y += dy;
    }
    return widgets;
}

// Where the widgets of each view stand, from the game's own code in this process.
struct Layouts {
    std::vector<PlacedWidget> mainMenu;
    std::vector<PlacedWidget> quit;
    std::vector<PlacedWidget> options;
    std::vector<PlacedWidget> board;
    std::vector<PlacedWidget> inGameMenu;
    std::vector<PlacedWidget> help;
    std::vector<PlacedWidget> levels;
    Rect menuButton;
    Rect helpButton;
    Rect optionsDone;
    Point optionsConnector;
};

Layouts FindLayouts()
{
    Layouts layouts;
    LoadedApp loaded("Alpha");
    OrbwrightApp& app = *loaded.app;
    {
        MainMenu menu(app);
        menu.Resize(0, 0, ScreenDriver::ClientWidth, ScreenDriver::ClientHeight);
        layouts.mainMenu = WidgetsOf(menu);
    }
    app.ConfirmQuit();
    loaded.Steps(60);
    layouts.quit = ShownWidgets(loaded);
    app.DismissDialog(QuitDialogId);
    loaded.Steps(10);

    app.ShowOptionsDialog();
    loaded.Steps(60);
    if (const Dialog* options = app.GetDialog(OptionsDialogId)) {
        layouts.options = ShownWidgets(loaded);
        const Widget& done = *options->mYesButton;
        // The dialog's buttons stand in the root beside it, in its coordinates.
        layouts.optionsDone = Rect(done.mX, done.mY, done.mWidth, done.mHeight);
        layouts.optionsConnector = ConnectorOf(*options);
    }
    app.DialogButtonClicked(OptionsDialogId, Dialog::YesButtonId);
    loaded.Steps(60);

    {
        LevelScreen levels(app);
        levels.Resize(0, 0, ScreenDriver::ClientWidth, ScreenDriver::ClientHeight);
        layouts.levels = WidgetsOf(levels);
    }

    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    const Board* board = StartedBoard(loaded);
    if (board == nullptr)
        return layouts;
    layouts.board = WidgetsOf(*board);
    layouts.menuButton = BoardMenuButtonPlace(*board);
    if (const OptionsDialog* options = ShowOptions(loaded)) {
        layouts.inGameMenu = ShownWidgets(loaded);
        layouts.helpButton = PlaceOf(*options->GetControl(OptionsDialog::HelpButton));
    }
    HelpScreen help(app, false);
    help.Resize(0, 0, ScreenDriver::ClientWidth, ScreenDriver::ClientHeight);
    help.Update();
    layouts.help = WidgetsOf(help);
    return layouts;
}

// A capture once the screen has come to rest (two alike in a row), or the last one after a few seconds of a
// screen that keeps moving (flames, sparkles).
Screenshot Settled(ScreenDriver& game)
{
    Screenshot last = game.Capture();
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Screenshot next = game.Capture();
        if (next.pixels == last.pixels)
            return next;
        last = std::move(next);
    }
    return last;
}

void MakeTheGallery()
{
    const char* folder = std::getenv("KOVA_GALLERY");
    ASSERT_NE(folder, nullptr) << "KOVA_GALLERY names the folder to write";
    const Layouts layouts = FindLayouts();
    ASSERT_GT(layouts.menuButton.width, 0);

    ScreenDriver game("gallery");
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // Past the adventure's first level: Quick Play has its first level open.
    WriteProfile("Alpha", 0, 1);
    Gallery gallery(folder);
    ScreenSteps steps(game, "gallery");
    Screenshot& shot = steps.shot;
    const ContentImage playNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
    const ContentImage purple = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const ContentImage connector = ScreenDriver::LoadContentImage("images/dialog/dlg_connector.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    const ContentImage brown = ScreenDriver::LoadContentImage("images/dialog/dlg_brownbutton1.png");
    ASSERT_TRUE(playNow.Valid() && purple.Valid() && box.Valid() && connector.Valid() && strip.Valid() &&
                play.Valid() && brown.Valid());
    const auto away = [&] { game.MovePointer(ScreenDriver::ClientWidth - 10, ScreenDriver::ClientHeight - 10); };

    ASSERT_TRUE(game.Start());
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return PlayNowShown(shot, playNow); }, "loading"));
    gallery.Add("loading", "The loading screen, done: \"Play Now\".", Settled(game));
    game.Click(LoadingScreen::PlayNowX + playNow.width / 2, LoadingScreen::PlayNowY + playNow.height / 4);
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return MainMenuShown(shot, purple); }, "menu"));
    // The curtains and the host's greeting take a moment.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    gallery.Add("main-menu", "The main menu at rest, the pointer away.", Settled(game), layouts.mainMenu);

    struct Mode {
        int id;
        const char* name;
    };
    for (const Mode& mode : {Mode{MainMenu::AdventureId, "adventure"}, Mode{MainMenu::QuickPlayId, "quick-play"},
                             Mode{MainMenu::DuelId, "duel"}, Mode{MainMenu::ChallengeId, "challenge"}}) {
        const auto spot = std::find_if(layouts.mainMenu.begin(), layouts.mainMenu.end(), [&](const PlacedWidget& w) {
            const Point at = MainMenu::ButtonPosition(mode.id);
            return w.clickable && w.place.x == at.x && w.place.y == at.y;
        });
        ASSERT_NE(spot, layouts.mainMenu.end()) << mode.name;
        // Over the room first, as a hand on the mouse goes: the menu's host talks about what is pointed at only
        // once the pointer has moved over the menu itself.
        game.MovePointer(450, 150);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.MovePointer(spot->place.x + spot->place.width / 2, spot->place.y + spot->place.height / 2);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        gallery.Add(std::string("main-menu-") + mode.name, std::string("The main menu, ") + mode.name + " pointed at.",
                    Settled(game), layouts.mainMenu);
    }
    away();

    // Quit: the question rises from below; Cancel keeps the game.
    const Point quit = MainMenu::ButtonPosition(MainMenu::QuitId);
    game.Click(quit.x + purple.width / 2, quit.y + purple.height / 6);
    const std::optional<DialogBoxOnScreen> question = steps.Settle(box, 350, "quit");
    ASSERT_TRUE(question.has_value());
    gallery.Add("quit-question", "\"Quit?\" from the main menu.", shot, layouts.quit);
    // Held down, then let go over the button: the click that keeps the game.
    const Rect keep = question->StandardButton(1);
    ASSERT_TRUE(game.PressButton(keep.x + keep.width / 2, keep.y + keep.height / 2));
    gallery.Add("quit-question-cancel-held", "\"Quit?\", its Cancel held down.", Settled(game), layouts.quit);
    ASSERT_TRUE(game.ReleaseButton());
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return !FindDialogBoxOfWidth(shot, box, 350); }, "quit-gone"));

    // Options: down on their chains; Done takes them away.
    const Point options = MainMenu::ButtonPosition(MainMenu::OptionsId);
    ASSERT_TRUE(game.PressButton(options.x + brown.width / 2, options.y + brown.height / 6));
    gallery.Add("main-menu-options-held", "The main menu, its Options button held down.", Settled(game),
                layouts.mainMenu);
    ASSERT_TRUE(game.ReleaseButton());
    away();
    std::optional<Point> chains;
    AtRest rest(game);
    const auto findChains = [&]() -> std::optional<Point> {
        const std::vector<Point> found =
            FindImagePart(shot, connector, Rect(0, 0, connector.width, connector.height),
                          Rect(0, 0, ScreenDriver::ClientWidth - connector.width, 250));
        return found.empty() ? std::nullopt : std::optional<Point>(found.front());
    };
    ASSERT_TRUE(steps.WaitFor([&] {
        chains = findChains();
        return rest.Still(chains);
    }, "options"));
    // The options hang beside the menu: where they stand follows from where their chains meet them.
    const int dx = chains->x - layouts.optionsConnector.x;
    const int dy = chains->y - layouts.optionsConnector.y;
    gallery.Add("options", "The options from the main menu.", Settled(game), Moved(layouts.options, dx, dy));
    const Rect& done = layouts.optionsDone;
    game.ClickCentre(Rect(done.x + dx, done.y + dy, done.width, done.height));
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return !findChains(); }, "options-gone"));

    // The greeting's link: the roster of players, and from it the new player's certificate.
    const ContentImage button3 = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    const ContentImage certificate = ScreenDriver::LoadContentImage("images/mainmenu/mm_certificate.png");
    ASSERT_TRUE(button3.Valid() && certificate.Valid());
    const int buttonHeight = button3.height / 3;
    ASSERT_TRUE(steps.WaitFor([&] { return GreetingLinkPixels(shot) > 40; }, "greeting"));
    // The menu takes no clicks for a moment after a dialog leaves it: the link is clicked again, now and then,
    // until the roster comes.
    auto clicked = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    ASSERT_TRUE(steps.WaitFor([&] {
        if (FindDialogBoxOfWidth(shot, box, 400))
            return true;
        if (GreetingLinkPixels(shot) > 40 && std::chrono::steady_clock::now() - clicked > std::chrono::seconds(3)) {
            game.Click(GreetingLinkLeft(shot) + 60, GreetingLinkY + 12);
            away();
            clicked = std::chrono::steady_clock::now();
        }
        return false;
    }, "greeting-link"));
    const std::optional<DialogBoxOnScreen> roster = steps.Settle(box, 400, "roster");
    ASSERT_TRUE(roster.has_value());
    gallery.Add("players", "\"Who are you?\": the roster of players, from the greeting's link.", Settled(game));
    const Rect ok = roster->StandardButton(0, buttonHeight);
    const Rect cancel = roster->StandardButton(1, buttonHeight);
    const int rowStep = buttonHeight + 5;
    game.ClickCentre(Rect(ok.x, ok.y - 2 * rowStep, cancel.x + cancel.width - ok.x, buttonHeight));
    away();
    const auto certificateShown = [&] {
        return ScreenDriver::MatchImage(shot, certificate, Rect(0, 0, certificate.width, 150), 30, 30) >= 0.9;
    };
    ASSERT_TRUE(steps.WaitFor(certificateShown, "certificate"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    gallery.Add("new-player", "\"Create New User\": the new player's certificate.", Settled(game));
    game.ClickCentre(Rect(30 + 310, 30 + 365, 150, buttonHeight));
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return !certificateShown(); }, "certificate-gone"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    game.ClickCentre(cancel);
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return !FindDialogBoxOfWidth(shot, box, 400); }, "roster-gone"));

    // The statistics, and the trophy room behind them.
    // One click: a second one could land on the menu as it comes back.
    const auto backToMenu = [&](const Point& button, const std::string& step) {
        game.Click(button.x, button.y);
        away();
        ASSERT_TRUE(steps.WaitFor([&] { return MainMenuShown(shot, purple); }, step));
        std::this_thread::sleep_for(std::chrono::seconds(2));
    };
    const Point stats = MainMenu::ButtonPosition(MainMenu::StatsId);
    game.Click(stats.x + brown.width / 2, stats.y + brown.height / 6);
    away();
    ASSERT_TRUE(steps.WaitFor([&] { return !MainMenuShown(shot, purple); }, "stats"));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    gallery.Add("stats", "The adventure's statistics, from the main menu.", Settled(game));
    const ContentImage roomExit = ScreenDriver::LoadContentImage("images/trophy/trophy_exit_button.png");
    ASSERT_TRUE(roomExit.Valid());
    game.Click(508 + brown.width / 2, 551 + brown.height / 6);
    away();
    ASSERT_TRUE(steps.WaitFor([&] {
        if (TrophyRoomShown(shot, roomExit))
            return true;
        game.Click(790, 300);
        return false;
    }, "trophy-room"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    gallery.Add("trophy-room", "The trophy room, from the statistics.", Settled(game));
    ASSERT_TRUE(steps.WaitFor([&] {
        if (!TrophyRoomShown(shot, roomExit))
            return true;
        game.Click(TrophyRoomContinue.x, TrophyRoomContinue.y);
        away();
        return false;
    }, "trophy-room-gone"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    backToMenu(Point(199 + brown.width / 2, 551 + brown.height / 6), "stats-gone");

    // The challenges and the duel, both locked this early in the adventure: each says what opens it.
    for (const Mode& mode : {Mode{MainMenu::ChallengeId, "challenge"}, Mode{MainMenu::DuelId, "duel"}}) {
        const Point at = MainMenu::ButtonPosition(mode.id);
        const ContentImage spot = ScreenDriver::LoadContentImage(std::string("images/mainmenu/mm_") + mode.name +
                                                                 ".png");
        ASSERT_TRUE(spot.Valid()) << mode.name;
        game.Click(at.x + spot.width / 2, at.y + spot.height / 4);
        away();
        const std::optional<DialogBoxOnScreen> locked = steps.Settle(box, -1, std::string(mode.name) + "-locked");
        ASSERT_TRUE(locked.has_value()) << mode.name;
        gallery.Add(std::string(mode.name) + "-locked", std::string("\"Locked\": the ") + mode.name +
                    " mode before the adventure opens it.", Settled(game));
        game.ClickCentre(locked->StandardButton(-1, buttonHeight));
        away();
        ASSERT_TRUE(steps.WaitFor([&] { return FindDialogBoxes(shot, box).empty(); },
                                  std::string(mode.name) + "-locked-gone"));
    }

    // Quick Play: the level screen, its first level's stage tip, the character choice, the board.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    const ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage lock = ScreenDriver::LoadContentImage("images/levelselect/ls_lock.png");
    ASSERT_TRUE(solo.Valid() && lock.Valid());
    game.Click(quickPlay.x + solo.width / 2, quickPlay.y + solo.height / 4);
    away();
    const Rect lastSlot = LevelSlots::SlotRect(LevelSlots::Count - 1);
    ASSERT_TRUE(steps.WaitFor([&] {
        return ScreenDriver::MatchImage(shot, lock, Rect(0, 0, lock.width, lock.height),
                                        lastSlot.x + (lastSlot.width - lock.width) / 2,
                                        lastSlot.y + (lastSlot.height - lock.height) / 2) >= 0.9;
    }, "levels"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    gallery.Add("levels", "The level screen of Quick Play, only the first level open.", Settled(game),
                layouts.levels);
    const Rect firstSlot = LevelSlots::SlotRect(0);
    game.MovePointer(firstSlot.x + firstSlot.width / 2, firstSlot.y + firstSlot.height / 2);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    gallery.Add("levels-first-pointed", "The level screen, the first level pointed at.", Settled(game),
                layouts.levels);
    game.MovePointer(lastSlot.x + lastSlot.width / 2, lastSlot.y + lastSlot.height / 2);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    gallery.Add("levels-locked-pointed", "The level screen, a locked level pointed at: its lock text.",
                Settled(game), layouts.levels);
    game.MovePointer(740 + 20, 539 + 20);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    gallery.Add("levels-random-pointed", "The level screen, the random level button pointed at.", Settled(game),
                layouts.levels);
    game.Click(firstSlot.x + firstSlot.width / 2, firstSlot.y + firstSlot.height / 2);
    away();
    // Until the board: each tip (400 wide) is kept and answered with its button across the footer, the
    // character choice is kept and answered with "Play Now!".
    const Rect playNowButton(200 + 217, 60 + 520 - 61, play.width, play.height / 2);
    int tips = 0;
    bool chosen = false;
    ASSERT_TRUE(steps.WaitFor([&] {
        if (ButtonShown(shot, play, playNowButton, false) || ButtonShown(shot, play, playNowButton, true)) {
            gallery.Add("character-choice", "The character choice.", Settled(game));
            game.ClickCentre(playNowButton);
            away();
            chosen = true;
            return true;
        }
        for (const DialogBoxOnScreen& tip : FindDialogBoxes(shot, box)) {
            if (tip.width < 396 || tip.width > 404 || std::abs(tip.left - 200) > 3)
                continue;
            const Screenshot still = Settled(game);
            gallery.Add("tip-" + std::to_string(++tips), "A tip before the level.", still);
            game.ClickCentre(tip.StandardButton(-1));
            away();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            break;
        }
        return false;
    }, "character-choice"));
    ASSERT_TRUE(chosen);
    game.MovePointer(400, 560);
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    bool instructions = false;
    ASSERT_TRUE(steps.WaitFor([&] {
        for (const DialogBoxOnScreen& tip : FindDialogBoxes(shot, box)) {
            if (tip.width < 396 || tip.width > 404 || std::abs(tip.left - 200) > 3)
                continue;
            if (!instructions)
                gallery.Add("board-instructions", "The board's first instructions.", Settled(game));
            instructions = true;
            game.ClickCentre(tip.StandardButton(-1));
            game.MovePointer(400, 560);
            return false;
        }
        return PegsDrawn(shot, strip, pegs) >= 0.9;
    }, "board"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    gallery.Add("board", "A board of the first stage, before the first shot.", game.Capture(), layouts.board);

    // The board's menu, and the help from it.
    bool chained = false;
    for (int attempt = 0; attempt < 6 && !chained; ++attempt) {
        game.ClickCentre(layouts.menuButton);
        game.MovePointer(400, 560);
        chained = steps.WaitFor([&] { return findChains().has_value(); }, "in-game-menu");
    }
    ASSERT_TRUE(chained);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    gallery.Add("in-game-menu", "The board's menu.", Settled(game), layouts.inGameMenu);
    game.ClickCentre(layouts.helpButton);
    game.MovePointer(400, 560);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    gallery.Add("help", "The help's first page, from the board's menu.", Settled(game), layouts.help);

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();

    // Every screen and dialog again, each drawn in software by the game's own code in this process, as the
    // layout checks see them: the views a player reaches only late (the challenges, the story, the credits)
    // or by chance (the lucky spin), and every mode's dialogs.
    // The player has the longest name the game takes.
    LoadedGame walked("WWWWWWWWWWWW");
    ForEachScreen(walked, [&](const std::string& name) {
        const std::vector<std::uint32_t> drawn = ScreenOver(walked, Color(0, 0, 0, 255));
        Screenshot shot;
        shot.width = ScreenDriver::ClientWidth;
        shot.height = ScreenDriver::ClientHeight;
        shot.pixels.assign(drawn.begin(), drawn.end());
        gallery.Add("drawn-" + Slug(name), "Drawn in this process: " + name + ".", shot, ShownWidgets(walked));
    });

    // The modes the adventure opens, for a player through its third stage: the challenges, and a duel's level
    // screen and rules, each in a run of its own from the main menu.
    const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    ASSERT_TRUE(frame.Valid());
    {
        GameSession open("gallery-challenges");
        PrepareChallengePlayer(open.Game());
        ASSERT_TRUE(open.OpenChallenges());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        gallery.Add("challenges", "The challenges, for a player through the third stage.", Settled(open.Game()));
        open.Quit();
    }
    {
        GameSession open("gallery-duel");
        PrepareChallengePlayer(open.Game());
        ASSERT_TRUE(open.ReachMainMenu());
        open.ClickMode(MainMenu::DuelId, "images/mainmenu/mm_duel.png");
        ASSERT_TRUE(open.WaitFor([&] { return LevelScreenShown(open.Shot(), frame); }, "duel-levels"));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        gallery.Add("duel-levels", "The level screen of a duel, for a player through the third stage.",
                    Settled(open.Game()), layouts.levels);
        ASSERT_TRUE(open.WaitFor([&] {
            if (!FindDialogBoxTops(open.Shot(), box).empty())
                return true;
            if (LevelScreenShown(open.Shot(), frame))
                open.Game().ClickCentre(LevelSlots::SlotRect(1));
            return false;
        }, "duel-rules"));
        ASSERT_TRUE(open.Settle(box, -1, -1, "duel-rules-settled").has_value());
        gallery.Add("duel-rules", "A duel's rules, before its level.", open.Shot());
        open.Quit();
    }
    gallery.WriteIndex();
}

TEST(DISABLED_Gallery, EveryView)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(MakeTheGallery, options);
}

} // namespace
} // namespace Kova::Test
