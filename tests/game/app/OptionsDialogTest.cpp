// The options dialog and in-game menu: which controls each form shows, the
// notes the display and 3D boxes give, the volume sample, the buttons' routes
// and what closing applies.

#include "game/app/OptionsDialog.h"

#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/DialogButton.h"
#include "game/app/AppDialogs.h"
#include "game/app/DisplayProbe.h"
#include "game/app/PostLoadImages.h"
#include "game/board/Board.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/GlimoraSlider.h"
#include "game/physics/PhysObj.h"
#include "game/players/GameMode.h"
#include "game/rules/LogicMgr.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace Kova {
namespace {

using Test::LoadedApp;
using Control = OptionsDialog::Control;

// Hears the sounds the application plays.
class ListeningApp : public OrbwrightApp {
public:
    using OrbwrightApp::OrbwrightApp;
    void PlaySound(int soundId) override
    {
        played.push_back(soundId);
        OrbwrightApp::PlaySound(soundId);
    }
    int CountPlayed(int soundId) const
    {
        return static_cast<int>(std::count(played.begin(), played.end(), soundId));
    }
    std::vector<int> played;
};

LoadedApp::AppMaker Listening()
{
    return [](std::unique_ptr<GameScreens> screens) { return std::make_unique<ListeningApp>(std::move(screens)); };
}

struct ProbeAnswers {
    int depth = 32;
    bool supported = true;
    bool recommended = true;
};

class FixedProbe : public DisplayProbe {
public:
    explicit FixedProbe(ProbeAnswers answers) : mAnswers(answers) {}
    int GetDesktopColourDepth() const override { return mAnswers.depth; }
    bool Is3DSupported() const override { return mAnswers.supported; }
    bool Is3DRecommended() const override { return mAnswers.recommended; }

private:
    ProbeAnswers mAnswers;
};

// Opens dialog 19 and lets it fall into place.
OptionsDialog& OpenOptions(LoadedApp& loaded)
{
    loaded.app->ShowOptionsDialog();
    auto* options = dynamic_cast<OptionsDialog*>(loaded.app->GetDialog(OptionsDialogId));
    EXPECT_NE(options, nullptr);
    loaded.Steps(60);
    EXPECT_FALSE(options->IsSliding());
    return *options;
}

template <class Kind>
Kind& ControlOf(OptionsDialog& options, Control control)
{
    auto* found = dynamic_cast<Kind*>(const_cast<Widget*>(options.GetControl(control)));
    EXPECT_NE(found, nullptr);
    return *found;
}

std::string LabelOf(OptionsDialog& options, Control button)
{
    return ControlOf<GlimoraButton>(options, button).mLabel;
}

int PlainHeight(const std::string& header, const std::string& footer, int width)
{
    GlimoraDialog plain(OptionsDialogId, true, header, "", footer, ButtonsFooter);
    return plain.GetPreferredHeight(width);
}

TEST(OptionsDialog, EachFormShowsItsControls)
{
    enum class Setup { Menu, MenuNoProfile, Adventure, AdventureWon, AdventureResults, QuickPlay, Challenge, Replays,
                       Demonstration };
    struct Case {
        const char* name;
        Setup setup;
        std::set<Control> buttons;
        const char* restartLabel;
        int extraHeight;
    };
    using enum OptionsDialog::Control;
    const Case cases[] = {
        {"menu", Setup::Menu, {HelpButton, DemoButton}, nullptr, 220 + 64},
        {"menu without a profile", Setup::MenuNoProfile, {HelpButton}, nullptr, 220 + 32},
        {"adventure", Setup::Adventure, {HelpButton, MainMenuButton, RestartButton}, "Restart Level", 252 + 32},
        {"won adventure level", Setup::AdventureWon, {HelpButton, MainMenuButton}, "Next Level", 252 + 32},
        {"results showing", Setup::AdventureResults, {HelpButton, MainMenuButton}, "Restart Level", 252 + 32},
        {"quick play", Setup::QuickPlay, {HelpButton, MainMenuButton, RestartButton}, "New Level", 252 + 32},
        {"challenge", Setup::Challenge, {HelpButton, MainMenuButton, RestartButton, NewChallengeButton},
         "Restart Challenge", 252 + 64},
        {"replay browsing", Setup::Replays, {MainMenuButton}, nullptr, 252},
        {"demonstration", Setup::Demonstration, {MainMenuButton}, nullptr, 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedApp loaded(c.setup == Setup::MenuNoProfile ? "" : "Tester");
        OrbwrightApp& app = *loaded.app;
        if (app.GetProfile() != nullptr)
            app.GetProfile()->mStoryPending = false;
        switch (c.setup) {
        case Setup::Menu:
        case Setup::MenuNoProfile:
            app.ShowMainMenu();
            break;
        case Setup::Adventure:
        case Setup::AdventureWon:
        case Setup::AdventureResults:
            app.StartAdventure();
            break;
        case Setup::QuickPlay:
            app.StartLevelInMode(GameModeQuickPlay, 0, 0);
            break;
        case Setup::Challenge:
            ASSERT_TRUE(app.StartFirstChallenge());
            break;
        case Setup::Replays:
            app.SetGameMode(GameModeReplayBrowsing);
            app.StartBoard(false);
            break;
        case Setup::Demonstration:
            app.SetGameMode(GameModeDemonstration);
            app.StartBoard(false);
            break;
        }
        const bool inGame = c.setup != Setup::Menu && c.setup != Setup::MenuNoProfile;
        ASSERT_EQ(app.GetBoard() != nullptr, inGame);
        if (c.setup == Setup::AdventureWon) {
            auto& rules = static_cast<LogicMgr&>(app.GetBoard()->GetRules());
            RulesTestSeam::LevelOf(rules).mOrangePegs.clear();
            RulesTestSeam::FlowOf(rules).mState = RulesLevelOver;
        }
        if (c.setup == Setup::AdventureResults)
            app.GetBoard()->mMatch.SetEndLevelShown(true);

        OptionsDialog& options = OpenOptions(loaded);
        EXPECT_EQ(options.IsInGame(), inGame);
        EXPECT_EQ(options.mDialogHeader, inGame ? "MENU" : "OPTIONS");
        EXPECT_EQ(options.mYesButton->mLabel, inGame ? "Back To Game" : "Done");
        EXPECT_TRUE(options.mChainsShown);
        for (int id = 0; id < OptionsDialog::ControlCount; ++id) {
            const auto control = static_cast<Control>(id);
            const bool expected = id <= ColorBlindBox || c.buttons.contains(control);
            EXPECT_EQ(options.IsShown(control), expected) << "control " << id;
            EXPECT_EQ(app.widgetManager->HasChild(options.GetControl(control)), expected) << "control " << id;
        }
        if (c.restartLabel != nullptr) {
            EXPECT_EQ(LabelOf(options, RestartButton), c.restartLabel);
        }
        EXPECT_EQ(options.mHeight - PlainHeight(options.mDialogHeader, options.mYesButton->mLabel, options.mWidth),
                  c.extraHeight);

        // Every shown control lies inside the dialog.
        for (int id = 0; id < OptionsDialog::ControlCount; ++id) {
            const Widget* control = options.GetControl(static_cast<Control>(id));
            if (!options.IsShown(static_cast<Control>(id)))
                continue;
            EXPECT_GE(control->mX, options.mX) << "control " << id;
            EXPECT_LE(control->mX + control->mWidth, options.mX + options.mWidth) << "control " << id;
            EXPECT_GE(control->mY, options.mY) << "control " << id;
            EXPECT_LE(control->mY + control->mHeight, options.mY + options.mHeight) << "control " << id;
        }
    }
}

TEST(OptionsDialog, TheControlsStartFromTheApplicationAndTheProfile)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.GetProfile()->SetColorBlind(true);
    app.SetMusicVolume(0.25);
    app.SetSfxVolume(0.5);
    app.Music().SetFeverVolume(0.75);
    app.cursors.customCursors = false;
    app.ShowMainMenu();
    OptionsDialog& options = OpenOptions(loaded);
    EXPECT_DOUBLE_EQ(ControlOf<GlimoraSlider>(options, Control::MusicSlider).mValue, app.GetMusicVolume());
    EXPECT_DOUBLE_EQ(ControlOf<GlimoraSlider>(options, Control::SoundSlider).mValue, 0.5);
    EXPECT_DOUBLE_EQ(ControlOf<GlimoraSlider>(options, Control::FeverSlider).mValue, app.Music().GetFeverVolume());
    EXPECT_EQ(options.IsTicked(Control::FullscreenBox), !app.screen.windowed);
    EXPECT_FALSE(options.IsTicked(Control::CustomCursorsBox));
    EXPECT_EQ(options.IsTicked(Control::AccelerationBox), app.Is3DAccelerated());
    EXPECT_TRUE(options.IsTicked(Control::ColorBlindBox));
    // The sliders from the top: music, fever, then sound effects.
    const Widget* music = options.GetControl(Control::MusicSlider);
    const Widget* fever = options.GetControl(Control::FeverSlider);
    const Widget* sound = options.GetControl(Control::SoundSlider);
    EXPECT_EQ(music->mX, options.GetContentLeft() + 190);
    EXPECT_EQ(fever->mY, music->mY + music->mHeight);
    EXPECT_EQ(sound->mY, fever->mY + fever->mHeight);
    EXPECT_EQ(options.GetControl(Control::FullscreenBox)->mY, sound->mY + sound->mHeight + 8);
}

TEST(OptionsDialog, TheDisplayBoxesAskTheDesktopAndTheAdapter)
{
    struct Case {
        const char* name;
        ProbeAnswers probe;
        Control box;
        bool tick;
        int noteId;  // -1 none
        const char* header;
        bool tickedAfter;
    };
    const Case cases[] = {
        {"3D on an unsupported adapter", {32, false, false}, Control::AccelerationBox, true, 0, "Not Supported", false},
        {"3D not recommended", {32, true, false}, Control::AccelerationBox, true, 0, "Warning", true},
        {"3D recommended", {32, true, true}, Control::AccelerationBox, true, -1, nullptr, true},
        {"3D off on an unsupported adapter", {32, false, false}, Control::AccelerationBox, false, -1, nullptr, false},
        {"a window on an 8-bit desktop", {8, true, true}, Control::FullscreenBox, false, 3, "No Windowed Mode", true},
        {"a window on a 24-bit desktop", {24, true, true}, Control::FullscreenBox, false, 3, "No Windowed Mode", true},
        {"a window on a 16-bit desktop", {16, true, true}, Control::FullscreenBox, false, -1, nullptr, false},
        {"full screen on an 8-bit desktop", {8, true, true}, Control::FullscreenBox, true, -1, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedApp loaded;
        OrbwrightApp& app = *loaded.app;
        app.SetDisplayProbe(std::make_unique<FixedProbe>(c.probe));
        app.ShowMainMenu();
        OptionsDialog& options = OpenOptions(loaded);
        auto& box = ControlOf<GlimoraCheckbox>(options, c.box);
        box.SetChecked(!c.tick, false);
        box.SetChecked(c.tick);
        EXPECT_EQ(options.IsTicked(c.box), c.tickedAfter);
        for (const int note : {0, 3}) {
            Dialog* shown = app.GetDialog(note);
            if (note != c.noteId) {
                EXPECT_EQ(shown, nullptr) << "note " << note;
                continue;
            }
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->mDialogHeader, c.header);
            EXPECT_EQ(shown->mYesButton->mLabel, "OK");
            EXPECT_EQ(shown->mNoButton, nullptr);
            app.DialogButtonClicked(note, Dialog::YesButtonId);
            EXPECT_EQ(app.GetDialog(note), nullptr) << "OK only dismisses the note";
            EXPECT_NE(app.GetDialog(OptionsDialogId), nullptr);
        }
    }
}

TEST(OptionsDialog, AStoredVerdictOfNoUsable3DGivesTheNote)
{
    // The application's own probe reads the start-up 3D test's verdict, which the settings keep.
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    ASSERT_TRUE(app.display && app.display->d3dTester);
    app.display->d3dTester->failureReason = "Refused.";
    app.display->d3dTester->warning.clear();
    EXPECT_FALSE(app.GetDisplayProbe().Is3DSupported());
    EXPECT_TRUE(app.GetDisplayProbe().AllowsWindow()) << "SDL hosts a window on any desktop";
    app.ShowMainMenu();
    OptionsDialog& options = OpenOptions(loaded);
    auto& box = ControlOf<GlimoraCheckbox>(options, Control::AccelerationBox);
    box.SetChecked(false, false);
    box.SetChecked(true);
    EXPECT_FALSE(options.IsTicked(Control::AccelerationBox));
    ASSERT_NE(app.GetDialog(AccelerationNoteId), nullptr);
    EXPECT_EQ(app.GetDialog(AccelerationNoteId)->mDialogHeader, "Not Supported");

    app.DialogButtonClicked(AccelerationNoteId, Dialog::YesButtonId);
    app.display->d3dTester->failureReason.clear();
    app.display->d3dTester->warning = "Old driver.";
    EXPECT_TRUE(app.GetDisplayProbe().Is3DSupported());
    EXPECT_FALSE(app.GetDisplayProbe().Is3DRecommended());
}

TEST(OptionsDialog, TheSoundSampleWaitsForTheDragToEnd)
{
    LoadedApp loaded("Tester", Listening());
    auto& app = static_cast<ListeningApp&>(*loaded.app);
    app.ShowMainMenu();
    OptionsDialog& options = OpenOptions(loaded);
    auto& sound = ControlOf<GlimoraSlider>(options, Control::SoundSlider);
    auto& music = ControlOf<GlimoraSlider>(options, Control::MusicSlider);
    sound.SetValue(0.0);
    app.played.clear();

    // Grabbing the thumb at the left end and dragging it changes the volume as it goes.
    sound.MouseDown(2, sound.mHeight / 2, 1);
    ASSERT_TRUE(sound.mDragging);
    for (int x = 10; x <= 80; x += 10) {
        sound.MouseDrag(x, sound.mHeight / 2);
        EXPECT_DOUBLE_EQ(app.GetSfxVolume(), sound.mValue);
    }
    EXPECT_GT(sound.mValue, 0.0);
    EXPECT_EQ(app.CountPlayed(Res::SOUND_BUTTON1), 0) << "no sample while dragging";
    sound.MouseRelease(80, sound.mHeight / 2);
    EXPECT_EQ(app.CountPlayed(Res::SOUND_BUTTON1), 1) << "one sample when the drag ends";

    // A click on the track plays it once too; the music slider never does.
    sound.MouseDown(sound.mWidth - 2, sound.mHeight / 2, 1);
    sound.MouseRelease(sound.mWidth - 2, sound.mHeight / 2);
    EXPECT_EQ(app.CountPlayed(Res::SOUND_BUTTON1), 2);
    music.MouseDown(2, music.mHeight / 2, 1);
    music.MouseRelease(2, music.mHeight / 2);
    EXPECT_EQ(app.CountPlayed(Res::SOUND_BUTTON1), 2);
    EXPECT_DOUBLE_EQ(app.Music().GetFeverVolume(), ControlOf<GlimoraSlider>(options, Control::FeverSlider).mValue);
}

TEST(OptionsDialog, ClosingAppliesTheCursorsAndColourBlindModeAndRebuildsTheBricks)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.GetProfile()->mStoryPending = false;
    app.StartAdventure();
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(PostLoadImages::GetColorBlindMode());
    PhysObj* brick = nullptr;
    for (const RefPtr<PhysObj>& object : board->mMatch.GetWorld().GetObjects()) {
        if (object->GetType() == PhysObjTypeBrick && object->mPegInfo)
            brick = object.Get();
    }
    const bool customCursors = app.cursors.customCursors;
    OptionsDialog& options = OpenOptions(loaded);
    EXPECT_TRUE(board->IsPaused());
    ControlOf<GlimoraCheckbox>(options, Control::ColorBlindBox).SetChecked(true);
    ControlOf<GlimoraCheckbox>(options, Control::CustomCursorsBox).SetChecked(!customCursors);
    EXPECT_FALSE(PostLoadImages::GetColorBlindMode()) << "nothing applies before closing";
    if (brick != nullptr)
        brick->mImage = nullptr;

    options.ButtonClicked(Dialog::YesButtonId);
    EXPECT_EQ(app.GetDialog(OptionsDialogId), nullptr);
    EXPECT_TRUE(PostLoadImages::GetColorBlindMode());
    EXPECT_TRUE(app.GetProfile()->IsColorBlind());
    EXPECT_EQ(app.cursors.customCursors, !customCursors);
    EXPECT_FALSE(board->IsPaused());
    if (brick != nullptr) {
        EXPECT_NE(brick->mImage, nullptr) << "the bricks were built again";
    }
    // Back to normal for the tests after this one.
    app.SetColorBlindMode(false);
}

TEST(OptionsDialog, AChangedScreenModeShowsInTheFullscreenBox)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    OptionsDialog& options = OpenOptions(loaded);
    const bool before = options.IsTicked(Control::FullscreenBox);
    options.ShowFullscreen(!before);
    app.ChangeScreenMode(app.screen.windowed, app.Is3DAccelerated(), false);
    EXPECT_EQ(options.IsTicked(Control::FullscreenBox), !app.screen.windowed);
}

TEST(OptionsDialog, TheDemoIsLockedUntilStageTwo)
{
    for (const int stage : {0, 1, 2, 5}) {
        SCOPED_TRACE(stage);
        LoadedApp loaded;
        OrbwrightApp& app = *loaded.app;
        app.GetProfile()->mFurthestStage = stage;
        app.ShowMainMenu();
        OptionsDialog& options = OpenOptions(loaded);
        options.ButtonClicked(OptionsDialog::DemoButton);
        if (stage < 2) {
            Dialog* locked = app.GetDialog(MessageDialogId);
            ASSERT_NE(locked, nullptr);
            EXPECT_EQ(locked->mDialogHeader, "Locked");
            EXPECT_EQ(locked->mDialogLines.rfind("^FFFF00^DEMO MODE LOCKED!^oldclr^\nThis mode shows", 0), 0u);
            EXPECT_EQ(locked->mYesButton->mLabel, "Ok");
            EXPECT_TRUE(locked->IsModal());
            EXPECT_TRUE(dynamic_cast<GlimoraDialog*>(locked)->mChainsShown);
            EXPECT_EQ(app.GetBoard(), nullptr);
            EXPECT_NE(app.GetDialog(OptionsDialogId), nullptr);
        } else {
            EXPECT_EQ(app.GetGameMode(), GameModeDemonstration);
            EXPECT_EQ(app.GetDialog(OptionsDialogId), nullptr);
            EXPECT_NE(app.GetBoard(), nullptr);
        }
    }
}

TEST(OptionsDialog, TheInGameButtonsTakeTheirRoutes)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.GetProfile()->mStoryPending = false;
    app.StartAdventure();
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    RulesTestSeam::LevelOf(static_cast<LogicMgr&>(board->GetRules())).mPlayerStats[0].mShots = 1;

    // Restart asks with its bottom on the menu's bottom.
    OptionsDialog& options = OpenOptions(loaded);
    options.ButtonClicked(OptionsDialog::RestartButton);
    Dialog* restart = app.GetDialog(RestartDialogId);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->mDialogHeader, "Restart Level?");
    EXPECT_EQ(dynamic_cast<GlimoraDialog&>(*restart).mSlideTargetY + restart->mHeight, options.mY + options.mHeight);
    app.DialogButtonClicked(RestartDialogId, Dialog::NoButtonId);

    // Main Menu asks whether to leave after a shot.
    options.ButtonClicked(OptionsDialog::MainMenuButton);
    Dialog* leave = app.GetDialog(LeaveGameDialogId);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->mDialogHeader, "Leave Game?");
    app.DialogButtonClicked(LeaveGameDialogId, Dialog::NoButtonId);

    // Help comes up over the board with the menu kept.
    options.ButtonClicked(OptionsDialog::HelpButton);
    EXPECT_NE(app.GetHelpScreen(), nullptr);
    EXPECT_NE(app.GetDialog(OptionsDialogId), nullptr);
    app.CloseHelpScreen();

    // A won level has nothing to restart: the menu just closes.
    auto& rules = static_cast<LogicMgr&>(board->GetRules());
    RulesTestSeam::LevelOf(rules).mOrangePegs.clear();
    RulesTestSeam::FlowOf(rules).mState = RulesLevelOver;
    options.ButtonClicked(OptionsDialog::RestartButton);
    EXPECT_EQ(app.GetDialog(RestartDialogId), nullptr);
    EXPECT_EQ(app.GetDialog(OptionsDialogId), nullptr);
}

TEST(OptionsDialog, HelpFromTheMenuClosesTheOptions)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    OptionsDialog& options = OpenOptions(loaded);
    options.ButtonClicked(OptionsDialog::HelpButton);
    EXPECT_NE(app.GetHelpScreen(), nullptr);
    EXPECT_EQ(app.GetDialog(OptionsDialogId), nullptr);
}

TEST(OptionsDialog, ANewChallengeIsAskedForUnlessTheResultsShow)
{
    for (const bool results : {false, true}) {
        SCOPED_TRACE(results);
        LoadedApp loaded;
        OrbwrightApp& app = *loaded.app;
        ASSERT_TRUE(app.StartFirstChallenge());
        app.GetBoard()->mMatch.SetEndLevelShown(results);
        OptionsDialog& options = OpenOptions(loaded);
        options.ButtonClicked(OptionsDialog::NewChallengeButton);
        if (results) {
            EXPECT_NE(app.GetTrophyScreen(), nullptr) << "taken at once";
        } else {
            ASSERT_NE(app.GetDialog(NewChallengeDialogId), nullptr);
            EXPECT_EQ(app.GetTrophyScreen(), nullptr);
        }
    }
}

TEST(OptionsDialog, InputWhileSlidingIsIgnored)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.ShowOptionsDialog();
    auto* options = dynamic_cast<OptionsDialog*>(app.GetDialog(OptionsDialogId));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->IsSliding());
    auto& box = ControlOf<GlimoraCheckbox>(*options, Control::ColorBlindBox);
    box.SetChecked(!box.IsChecked());
    EXPECT_FALSE(options->IsTicked(Control::ColorBlindBox)) << "flipped back";
    options->ButtonClicked(OptionsDialog::HelpButton);
    EXPECT_EQ(app.GetHelpScreen(), nullptr);
}

} // namespace
} // namespace Kova
