#pragma once
// The game widget: one per game shown. It owns the level's objects, every
// per-game manager, the launcher, its own dialogs and the replay snapshots;
// runs the physics sub-steps of each update; and hands filtered input to
// the rules. Objects live in board coordinates: window coordinates minus the
// play field's corner (75, 40).

#include "framework/core/RefCount.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/physics/LevelFile.h"
#include "game/physics/TypedWordDetector.h"
#include "game/presentation/CurveValue.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class AIMgr;
class Ball;
class BoardHost;
class BoardRules;
class ButtonWidget;
class CharacterMgr;
class CollisionMgr;
class DataWriter;
class DebugMgr;
class EffectMgr;
class Emitter;
class EndLevelDialog;
class FloatingTextMgr;
class Gun;
class Image;
class InterfaceMgr;
class LevelEditor;
class MemoryImage;
class ReplayDialog;
class SlotMachineDialog;
class SoundMgr;
class TrophyInfo;
class WidgetManager;

// Raised while the physics step of a slow-motion sub-step runs the objects.
extern bool gSlowMotionStep;

class Board : public Widget, public ButtonListener {
public:
    static constexpr int FieldX = 75;
    static constexpr int FieldY = 40;
    static constexpr int FieldWidth = 650;
    static constexpr int FieldHeight = 560;
    static constexpr int MenuButtonId = 0;
    static constexpr int ReplayButtonId = 1;
    static constexpr int TypedWordCount = 9;
    static constexpr int TitleCurveCount = 10;
    static constexpr int DrawLayerCount = 6;
    static constexpr int LoadErrorDialogId = 17;
    static constexpr int DefaultSlowSpeed = 250;
    // The level's size of background that gets its own placement.
    static constexpr int FullBackgroundWidth = 646;
    static constexpr int FullBackgroundHeight = 543;

    // Makes the rules; the board then creates them in their place among its managers.
    using RulesFactory = std::function<std::unique_ptr<BoardRules>(Board&)>;

    // Without a factory the board runs with inert rules.
    explicit Board(BoardHost& host, const RulesFactory& makeRules = {});
    ~Board() override;

    // ---- Widget ----------------------------------------------------------
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void LostFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;
    // todo: Draw and DrawOverlay (play field, title card, HUD, zoom)

    // ---- ButtonListener -------------------------------------------------
    void ButtonClicked(int id) override;

    // ---- Ownership and pause -------------------------------------------
    void RemoveChildWidgets();
    void Pause(bool pause);
    bool IsPaused() const { return mPauseCount > 0; }
    bool IsEditorOpen() const;
    void CommitPendingLevelComplete();

    // ---- Level files and the object lists --------------------------------
    // Reads a level file's objects into `objects`. A missing file answers
    // `isBase` (a missing base is an empty success); bad data shows the load
    // error, fully resets the board and answers false.
    bool ReadLevelFile(PhysObjList& objects, const std::string& path, bool isBase);
    // An empty path asks with the file dialog.
    bool LoadLevel(const std::string& path);
    bool LoadNamedLevel(const std::string& path);
    void AddPhysObj(PhysObj* object);
    void InsertPhysObj(PhysObj* object, std::size_t position);
    void RemovePhysObj(PhysObj* object);
    bool MovePhysObjToIndex(PhysObj* object, int index);
    // The object's position in the list (the size when absent), one further with `after`.
    std::size_t FindPhysObj(const PhysObj* object, bool after) const;
    void RemoveBallsInPlay();
    void ReloadObjectImages();
    void RebuildBrickImages();
    void PrepareBackground();

    // ---- Game flow -------------------------------------------------------
    void Reset(bool full);
    void StartLevel(bool countRetry);
    void ChooseLevel();
    void ChoosePlayers(bool newGame);
    void AfterLevelLoaded();
    void SetUpCurves();
    void StartLevelMusic();
    void SetSlowMotion(bool on, int speed);
    void ResetCursor();
    void HideSlotMachine();
    void ShowEndLevelDialog();
    void PositionEndLevelDialog();
    void LoadBallIntoGun();

    // ---- Update ----------------------------------------------------------
    // The number of sub-steps of this update (also switches slow motion off
    // where the speed-up asks for it); takes the queued extra sub-steps.
    int CountSubSteps();
    void UpdateSlowMotion();
    void UpdateManagers();
    void StepPhysics(bool notLast);
    bool WillBallHitTarget(Ball& ball);
    bool AreTargetsNearPeg(const PhysObj& peg) const;
    bool IsFlowerPowerFinish() const;
    void UpdateZoom();
    void ResetZoom();
    void AdvanceFadeCurves();
    bool IsTitleEntryRunning();
    bool CanPlayTitleExit() const;
    PhysObj* FindFreeBallBucket() const;
    void CollectEmitters();
    void BeginExitTransition();

    // ---- Input services --------------------------------------------------
    void TypedWordEntered() {}
    bool IsSysCharHandled(char ch) const;
    void SetHighScoreName(const std::string& name);

    // ---- Accessors ---------------------------------------------------------
    BoardHost& GetHost() { return mHost; }
    BoardRules& GetRules() { return *mLogicMgr; }
    const BoardRules& GetRules() const { return *mLogicMgr; }
    // The application's widget manager, else the one the board is in.
    WidgetManager* GetManager() const;
    // The mouse position of the widget manager (0, 0 without one).
    int GetMouseX() const;
    int GetMouseY() const;

    // ---- Links -----------------------------------------------------------
    BoardHost& mHost;
    CharacterMgr* mCharacterMgr = nullptr;
    RefPtr<TrophyInfo> mTrophy;
    Image* mBackgroundImage = nullptr;
    bool mHasLargeBackground = false;

    // ---- Owned managers and dialogs, in creation order -----------------------
    std::unique_ptr<AIMgr> mAIMgr;
    std::unique_ptr<CollisionMgr> mCollisionMgr;
    std::unique_ptr<DebugMgr> mDebugMgr;
    std::unique_ptr<EffectMgr> mEffectMgr;
    std::unique_ptr<FloatingTextMgr> mFloatingTextMgr;
    std::unique_ptr<InterfaceMgr> mInterfaceMgr;
    std::unique_ptr<LevelEditor> mLevelEditor;
    std::unique_ptr<BoardRules> mLogicMgr;
    std::unique_ptr<SoundMgr> mSoundMgr;
    std::unique_ptr<ReplayDialog> mReplayDialog;
    std::unique_ptr<EndLevelDialog> mEndLevelDialog;
    std::unique_ptr<SlotMachineDialog> mSlotMachineDialog;

    // ---- Launcher and HUD ------------------------------------------------
    RefPtr<Gun> mGun;
    // todo: skinned image buttons once they exist
    std::unique_ptr<ButtonWidget> mMenuButton;
    std::unique_ptr<ButtonWidget> mReplayButton;

    // ---- Object lists ------------------------------------------------------
    PhysObjList mPhysObjs;
    std::vector<RefPtr<Ball>> mBalls;
    std::vector<RefPtr<Emitter>> mEmitters;
    std::array<std::vector<PhysObj*>, DrawLayerCount> mDrawLayers;

    // ---- Level and game counters -------------------------------------------
    int mGameMode = 0;
    std::string mLevelPath;
    int mLivesLeft = 1;
    int mLevelsStarted = 0;
    int mChallengeLevel = 0;
    int mLevelsSinceResume = 0;
    int mStepCounter = 0;
    int mReservedSaved = 0;
    bool mLevelBeatenBefore = false;
    bool mLevelTargetReachedBefore = false;

    // ---- Slow motion -------------------------------------------------------
    bool mSlowMotion = false;
    bool mSkipPhysics = false;
    bool mSlowRampBack = false;
    int mSlowRampDelay = 0;
    int mSlowAccumulator = 0;
    int mSlowSpeed = DefaultSlowSpeed;
    int mSlowTargetSpeed = 0;
    int mSlowSpeedStep = 20;

    // ---- Zoom --------------------------------------------------------------
    bool mZoomRequested = false;
    bool mZoomEnabled = true;
    float mZoom = 0;
    float mZoomCenterX = 0;
    float mZoomCenterY = 0;
    int mZoomHold = 0;
    int mZoomFrames = 0;

    // ---- Presentation ------------------------------------------------------
    // todo: the help bubble and the closing bubbles (speech bubbles)
    std::unique_ptr<MemoryImage> mTitleCardImage;
    float mTitleCardAlpha = 1.0f;
    std::array<CurveValue, TitleCurveCount> mTitleCurves;
    CurveValue mFadeCurveA;
    CurveValue mFadeCurveB;
    int mShakeTicks = 0;
    int mShakeOffsetX = 0;
    int mShakeOffsetY = 0;
    Rect mTopLeftTextRect{115, 5, 195, 35};
    Rect mTopRightTextRect{495, 5, 190, 35};
    std::vector<std::unique_ptr<TypedWordDetector>> mTypedWords;

    // ---- Pause, focus and stepping ------------------------------------------
    int mPauseCount = 0;
    bool mResumed = false;
    int mUpdateCountAtResume = 0;
    int mHudSlide = 0;
    int mStepBudget = -1;
    int mStepsTaken = 0;
    int mUpdateSkip = 0;
    int mBoardUpdateCount = 0;
    int mExtraSteps = 0;
    int mDemoHold = 0;
    int mHoldTicks = 0;
    int mReplayCatchUp = 0;
    bool mMouseInPlayArea = false;
    bool mExitTransition = false;

    // ---- Game flow flags ---------------------------------------------------
    bool mCharacterForced = false;
    bool mStatsCommitted = false;
    bool mLevelCompletePending = false;
    bool mBoardDialogUp = false;
    bool mPlayingReplayFile = false;
    bool mBaseless = false;
    bool mKeepLevelPath = false;
    bool mTitleCardExit = false;

    // ---- Instant replay ------------------------------------------------------
    std::deque<std::unique_ptr<DataWriter>> mSnapshots;
    std::unique_ptr<DataWriter> mLiveState;
    int mLastShotScore = 0;

private:
    bool IsSliding() const;
    void UpdateMouseInPlayArea();
    void UpdateReplayButton();
    void RunSubSteps(int count);
    void ClearReplaySnapshots(bool keepLiveState);
    // Removes the dialog from the manager it is in; an end-of-level dialog
    // that shows on a board in a manager slides out instead.
    void TakeDownEndLevelDialog(bool slideWhenShown);
    bool IsInManager(const Widget* widget) const;
    // The background object of the level at `path`, when an image is found or made.
    void AddBackground(const std::string& path);
    bool IsMouseOnBubble() const;
};

} // namespace Kova
