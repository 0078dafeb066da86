// A change of screen, from the click to the first drawn frame of the new
// screen, through the real screens: main menu to the options dialog, options
// to help, help back to the main menu, main menu to the level screen and to
// the challenge screen. Each switch presses and releases the mouse on the
// real button, then runs one update (the screens and the mover's first step)
// and draws one frame in software; beside it, the reference: one plain frame
// of the old screen (the same update and draw without the click). The check
// first makes sure each click brings up its screen and that its first frame
// is not the old screen's. After the runs each switch says whether it lands
// within one frame (16 ms).
//
// Beside them, one software frame of the settled main menu (the lounge's room,
// fire light, ten stretched flames, the decals, the host's bubble, the frame
// and the buttons) against the least such a frame must do, blitting the room's
// picture alone; its goal is 0.8 of that, and the switch to the challenge
// screen's is 0.9 of a plain frame.

#include "bench/BenchAppFolders.h"
#include "bench/PairRatios.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/GameScreens.h"
#include "game/app/OptionsDialog.h"
#include "game/app/OrbwrightApp.h"
#include "game/controls/WidgetMover.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraDialog.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/GameScreenSet.h"
#include "game/screens/HelpScreen.h"
#include "game/screens/MainMenu.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

namespace fs = std::filesystem;

constexpr double FrameGoalSeconds = 0.016;
// Each timed switch first rebuilds its old screen, so a run takes a fixed count.
constexpr int SwitchIterations = 10;
// Far more updates than any slide takes.
constexpr int SettleLimit = 2000;
// The challenge screen opens from this adventure stage on.
constexpr int ChallengeStage = 3;

std::unique_ptr<OrbwrightApp> gApp;
fs::path gFolder;

enum class OldScreen { Menu, Options, Help };

// The benchmark cannot go on: the screens are not where it expects them.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "screen switch: %s\n", what);
    std::abort();
}

struct Switch {
    const char* name;   // the benchmarks' name after their prefix
    const char* label;  // what the summary calls it
    OldScreen from;
    Widget* (*button)();     // what the click presses, on the settled old screen
    bool (*landed)();        // whether the new screen is up
};

MainMenu& Menu()
{
    auto* menu = dynamic_cast<MainMenu*>(gApp->GetMainMenu());
    if (menu == nullptr)
        Fail("no main menu");
    return *menu;
}

Widget* MenuButton(int id)
{
    return Menu().GetButton(id);
}

Widget* OptionsHelpButton()
{
    auto* options = dynamic_cast<OptionsDialog*>(gApp->GetDialog(OptionsDialogId));
    return options != nullptr ? const_cast<Widget*>(options->GetControl(OptionsDialog::HelpButton)) : nullptr;
}

Widget* HelpOkButton()
{
    auto* help = dynamic_cast<HelpScreen*>(gApp->GetHelpScreen());
    return help != nullptr ? const_cast<GlimoraButton*>(&help->GetButton(HelpScreen::OkId)) : nullptr;
}

const std::array<Switch, 5> Switches = {{
    {"MenuToOptions", "menu to options", OldScreen::Menu, [] { return MenuButton(MainMenu::OptionsId); },
     [] { return gApp->GetDialog(OptionsDialogId) != nullptr; }},
    {"OptionsToHelp", "options to help", OldScreen::Options, OptionsHelpButton,
     [] { return gApp->GetHelpScreen() != nullptr; }},
    {"HelpBackToMenu", "help back to menu", OldScreen::Help, HelpOkButton,
     [] { return gApp->GetHelpScreen() == nullptr && gApp->GetMainMenu() != nullptr; }},
    {"MenuToLevelScreen", "menu to level screen", OldScreen::Menu, [] { return MenuButton(MainMenu::QuickPlayId); },
     [] { return gApp->GetLevelScreen() != nullptr; }},
    {"MenuToChallengeScreen", "menu to challenge screen", OldScreen::Menu,
     [] { return MenuButton(MainMenu::ChallengeId); }, [] { return gApp->GetTrophyScreen() != nullptr; }},
}};

void SetUp()
{
    if (gApp)
        return;
    gFolder = Bench::PrepareAppFolders("screen-switch-bench");
    gApp = std::make_unique<OrbwrightApp>(std::make_unique<GameScreenSet>());
    gApp->Init();
    gApp->LoadingThreadBody();
    gApp->loading.loadingComplete = true;
    // No message pump runs here to activate the offscreen window: a player's window has the focus.
    gApp->widgetManager->WindowActivated();
    // Far enough in the adventure that the challenge screen is open.
    gApp->GetProfile()->mFurthestStage = ChallengeStage;
    gApp->ShowMainMenu();
}

void TearDown()
{
    gApp.reset();
    std::error_code error;
    fs::remove_all(gFolder, error);
}

// One frame as the game runs it: one update, the queued widgets gone, and
// the whole window drawn into `frame`.
void UpdateAndDraw(MemoryImage& frame)
{
    gApp->RunFrameUpdate();
    gApp->DeleteQueuedWidgets();
    gApp->widgetManager->MarkAllDirty();
    Graphics g(&frame);
    gApp->widgetManager->DrawToImage(g);
}

// A screen in the mover's hands or a dialog sliding on its own.
bool AnythingMoving()
{
    if (gApp->GetWidgetMover()->IsBusy())
        return true;
    for (const Widget* child : gApp->widgetManager->mChildren)
        if (const auto* dialog = dynamic_cast<const GlimoraDialog*>(child); dialog != nullptr && dialog->IsSliding())
            return true;
    return false;
}

// Updates until every slide has ended.
void Settle()
{
    for (int i = 0; i < SettleLimit && AnythingMoving(); ++i) {
        gApp->RunFrameUpdate();
        gApp->DeleteQueuedWidgets();
    }
    gApp->DeleteQueuedWidgets();
}

Point Centre(const Widget& widget)
{
    const Point at = widget.GetAbsolutePosition();
    return {at.x + widget.mWidth / 2, at.y + widget.mHeight / 2};
}

// The pointer comes onto the widget from elsewhere, so that the widget under
// it sees it enter (a dialog that was over it may have taken it away).
void PointAt(Widget* widget)
{
    if (widget == nullptr)
        Fail("no button to point at");
    const Point at = Centre(*widget);
    gApp->widgetManager->HandleMouseMove(0, 0);
    gApp->widgetManager->HandleMouseMove(at.x, at.y);
}

// Press and release where the pointer rests.
void Press(Widget* widget)
{
    if (widget == nullptr)
        Fail("no button to press");
    const Point at = Centre(*widget);
    gApp->widgetManager->HandleMouseDown(at.x, at.y, 1);
    gApp->widgetManager->HandleMouseUp(at.x, at.y, 1);
}

void Click(Widget* widget)
{
    PointAt(widget);
    Press(widget);
}

// The settled main menu, with nothing over it.
void ReachMenu()
{
    if (gApp->GetHelpScreen() != nullptr)
        gApp->CloseHelpScreen();
    if (gApp->GetDialog(OptionsDialogId) != nullptr)
        gApp->OptionsDialogClosed(true);
    if (gApp->GetMainMenu() == nullptr || gApp->GetLevelScreen() != nullptr || gApp->GetTrophyScreen() != nullptr)
        gApp->ShowMainMenu();
    Settle();
}

// The old screen settled, the pointer resting on the button the switch
// presses, and one frame of it drawn, as a player would have seen it.
Widget* ReachOld(const Switch& change, MemoryImage& frame)
{
    ReachMenu();
    if (change.from != OldScreen::Menu) {
        Click(MenuButton(MainMenu::OptionsId));
        Settle();
    }
    if (change.from == OldScreen::Help) {
        Click(OptionsHelpButton());
        Settle();
    }
    Widget* button = change.button();
    if (button == nullptr)
        Fail((std::string(change.label) + ": the old screen has no button to press").c_str());
    PointAt(button);
    UpdateAndDraw(frame);
    return button;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Blank(MemoryImage& frame)
{
    frame.CreateBlank(gApp->widgetManager->mWidth, gApp->widgetManager->mHeight);
}

void SwitchScreens(benchmark::State& state, const Switch& change)
{
    SetUp();
    MemoryImage frame;
    Blank(frame);
    for (auto _ : state) {
        ReachOld(change, frame);
        const auto start = std::chrono::steady_clock::now();
        Press(change.button());
        UpdateAndDraw(frame);
        state.SetIterationTime(SecondsSince(start));
    }
}

void PlainFrame(benchmark::State& state, const Switch& change)
{
    SetUp();
    MemoryImage frame;
    Blank(frame);
    ReachOld(change, frame);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        UpdateAndDraw(frame);
        state.SetIterationTime(SecondsSince(start));
    }
}

void BM_ours_MenuFrame(benchmark::State& state)
{
    SetUp();
    MemoryImage frame;
    Blank(frame);
    ReachMenu();
    // The greeting up.
    for (int i = 0; i < 200; ++i)
        UpdateAndDraw(frame);
    for (auto _ : state) {
        // An update moves the flicker on, so that each frame draws new flames; it is not timed.
        gApp->widgetManager->UpdateFrame();
        gApp->widgetManager->MarkAllDirty();
        const auto start = std::chrono::steady_clock::now();
        Graphics g(&frame);
        gApp->widgetManager->DrawToImage(g);
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_ours_MenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_reference_MenuFrame(benchmark::State& state)
{
    SetUp();
    MemoryImage frame;
    Blank(frame);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Graphics g(&frame);
        g.DrawImage(Res::IMAGE_MM_BACKGROUND, 0, 0);
        benchmark::DoNotOptimize(frame.GetBits());
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_reference_MenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

bool SamePixels(MemoryImage& a, MemoryImage& b)
{
    const std::size_t count = static_cast<std::size_t>(a.GetWidth()) * static_cast<std::size_t>(a.GetHeight());
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetBits(), b.GetBits(), count * sizeof(*a.GetBits())) == 0;
}

// The click brings its screen up, and the frame after it is not the old screen's.
Bench::PairCheck SwitchLands(const Switch& change)
{
    return {change.label, [&change] {
                SetUp();
                MemoryImage before;
                Blank(before);
                ReachOld(change, before);
                UpdateAndDraw(before);
                if (change.landed())
                    return Bench::CheckResult("the new screen is up before the click");
                MemoryImage after;
                Blank(after);
                Press(change.button());
                UpdateAndDraw(after);
                if (!change.landed())
                    return Bench::CheckResult("the click did not bring the new screen up");
                if (SamePixels(before, after))
                    return Bench::CheckResult("the first frame after the click is the old screen's");
                return Bench::CheckResult();
            }};
}

// The menu's frame has the room under it: it differs from the room alone.
Bench::PairCheck MenuFrameDrawsMore()
{
    return {"menu frame", [] {
                SetUp();
                ReachMenu();
                MemoryImage menu;
                Blank(menu);
                UpdateAndDraw(menu);
                MemoryImage room;
                Blank(room);
                Graphics g(&room);
                g.DrawImage(Res::IMAGE_MM_BACKGROUND, 0, 0);
                if (SamePixels(menu, room))
                    return Bench::CheckResult("the menu draws nothing over its room");
                return Bench::CheckResult();
            }};
}

void PrintGoals(const Bench::PairRatioReporter& reporter)
{
    std::printf("\n");
    for (const Switch& change : Switches) {
        // The runs are named with their fixed iteration count.
        const std::string rest = std::string(change.name) + "/iterations:" + std::to_string(SwitchIterations);
        double ours = 0, plain = 0;
        if (!reporter.Seconds("BM_ours_" + rest, ours) || !reporter.Seconds("BM_reference_" + rest, plain) ||
            plain <= 0)
            continue;
        std::printf("%-26s %7.3f ms from the click to the first frame, %6.2f plain frames, %s one frame (16 ms)\n",
                    change.label, ours * 1000.0, ours / plain, ours <= FrameGoalSeconds ? "within" : "MISSES");
    }
    double menu = 0;
    if (reporter.Seconds("BM_ours_MenuFrame", menu))
        std::printf("%-26s %7.3f ms\n", "menu frame", menu * 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    for (const Switch& change : Switches) {
        benchmark::RegisterBenchmark((std::string("BM_ours_") + change.name).c_str(), SwitchScreens, change)
            ->UseManualTime()
            ->Iterations(SwitchIterations)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_reference_") + change.name).c_str(), PlainFrame, change)
            ->UseManualTime()
            ->Iterations(SwitchIterations)
            ->Unit(benchmark::kMillisecond);
    }
    std::vector<Bench::PairCheck> checks;
    for (const Switch& change : Switches)
        checks.push_back(SwitchLands(change));
    checks.push_back(MenuFrameDrawsMore());
    // The application goes before the program's statics do: images it frees at its end belong to them.
    // The menu's frame at least 0.8 of the room alone; the switch to the challenge screen at least 0.9 of a plain frame.
    const Bench::PairPrefix pairs{"BM_ours_", "BM_reference_", 0, {{"MenuFrame", 0.8}, {"MenuToChallengeScreen", 0.9}}};
    const int result = Bench::RunWithRatios(argc, argv, {pairs}, checks, PrintGoals);
    TearDown();
    return result;
}
