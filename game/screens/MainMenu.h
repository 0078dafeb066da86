#pragma once
// The game's hub: the lounge with the mode hot spots and the small buttons
// laid over it. It starts the chosen mode, keeps the modes locked until the
// adventure has come far enough, offers the bonus levels, announces new level
// packs and the unlocked challenges, lets the host talk about what the mouse
// points at, and plays a tune (then opens the credits) when the mode buttons
// are hovered in the right order.

#include "game/app/GameScreens.h"
#include "game/content/CurveValue.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/widgets/WidgetListeners.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;
class InstituteLounge;
class OrbwrightApp;

class MainMenu : public MainMenuView, public ButtonListener {
public:
    enum ButtonId : int {
        AdventureId = 100,
        QuickPlayId = 101,
        DuelId = 102,
        ChallengeId = 103,
        ReplaysId = 104,
        LevelFileId = 105, // no button: the key L opens the level-pack browser
        OptionsId = 106,
        DemoId = 107,      // handled, no button in this menu
        StatsId = 108,
        QuitId = 109,
        BonusPlayId = 111,
        BonusSiteId = 112,
    };
    static constexpr int TuneLength = 15;
    // The mode buttons to hover, in order, for the tune.
    static constexpr std::array<int, TuneLength> TuneSequence = {101, 103, 100, 104, 102, 100, 103, 101,
                                                                 104, 102, 101, 100, 103, 104, 102};
    // The buttons of the menu, in the order they are made.
    static constexpr std::array<int, 10> ButtonIds = {AdventureId, QuickPlayId, DuelId,      ChallengeId, ReplaysId,
                                                      OptionsId,   StatsId,     QuitId,      BonusPlayId, BonusSiteId};
    // Where a button's top-left corner stays (the bonus-levels site button shares the play button's place).
    static Point ButtonPosition(int id);
    // The hover sound's pitch in semitones; none for the bonus buttons.
    static float HoverPitch(int id);

    explicit MainMenu(OrbwrightApp& app);
    ~MainMenu() override;

    // MainMenuView
    void StartCurrentMode() override;
    void RefreshForProfile() override;
    void NewLevelsAcknowledged() override;

    void ShowLockedDialog(const std::string& text);
    // With a profile that has finished fewer than 3 adventure stages.
    bool IsChallengeLocked() const;

    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void KeyChar(char ch) override;
    virtual void UpdateHoverTopic();

    // ButtonListener
    void ButtonClicked(int id) override;
    void ButtonHoverBegin(int id) override;

    InstituteLounge& GetLounge() const { return *mLounge; }
    // Null for an id without a button.
    GlimoraButton* GetButton(int id) const;
    bool IsCreditsTransitionRunning() const { return mCreditsTransition; }
    bool IsHoverAllowed() const { return mHoverAllowed; }
    int GetTunePosition() const { return mTunePosition; }
    bool AreNewLevelsShown() const { return mNewLevelsShown; }
    bool IsUnlockedNoticeRunning() const { return mUnlockedRunning; }

private:
    class Frame;

    void PlaceButtons();
    bool IsLevelDownloadSet() const;
    void CheckLevelPacks();
    void UpdateUnlockedNotice();
    void ShowBonusSiteQuestion();
    void StartRandomLevel();
    std::size_t ButtonIndex(int id) const;

    OrbwrightApp& mApp;
    std::unique_ptr<InstituteLounge> mLounge; // the room behind everything
    std::unique_ptr<Frame> mFrame;            // the frame pieces, above the room and below the buttons
    std::array<std::unique_ptr<GlimoraButton>, ButtonIds.size()> mButtons;

    bool mRightClickStart = false;
    bool mHoverAllowed = false;
    bool mCreditsTransition = false;
    int mProfileStage = 0;
    int mProfileLevel = 0;
    CurveValue mTopCurtain;
    CurveValue mSideCurtains;
    CurveValue mNewLevelsCurve;
    CurveValue mUnlockedCurve;
    int mHoverCountdown = 10;
    int m3DFrames = 0;
    int mTunePosition = 0;
    bool mNewLevelsShown = false;
    bool mUnlockedRunning = false;
};

} // namespace Kova
