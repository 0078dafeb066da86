#include "game/board/Board.h"
#include "game/match/MatchScene.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/rules/AIMgr.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/DebugMgr.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Emitter.h"
#include "game/physics/Gun.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/LogicMgr.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/CurrentBoard.h"

#include <algorithm>

namespace Kova {

namespace {

constexpr const char* FadeCurveA = "b+0,1,0.01,1.5,~###        D#>E]##### ]#P##";
constexpr const char* FadeCurveB = "b+0,1,0.01,0.4,####         ~~P##";

// The board's typed words; a completed one runs no action in this game.
constexpr std::array<const char*, Board::TypedWordCount> TypedWords = {
    "marble", "lantern", "meadow", "pebble", "thistle", "harbor", "quartz", "willow", "ember",
};

// A HUD button: a hot spot over the interface, its cell as big as this.
constexpr int HudButtonWidth = 60;
constexpr int HudButtonHeight = 40;

std::unique_ptr<GlimoraButton> MakeHudButton(int id, ButtonListener* listener, Image* image, int x, int y)
{
    // Without loaded content (tools, tests) an empty hot spot of the usual size.
    if (image == nullptr) {
        auto button = std::make_unique<GlimoraButton>(id, nullptr, listener);
        button->Resize(x, y, HudButtonWidth, HudButtonHeight);
        return button;
    }
    std::unique_ptr<GlimoraButton> button = CreateGlimoraImageButton(id, listener, image, false);
    button->Move(x, y);
    return button;
}

} // namespace

Board::Board(const BoardHost& host, const RulesFactory& makeRules, const EditorFactory& makeEditor) : mHost(host), mMatch(host, *this)
{
    SetCurveFromString(mView.mFadeCurveA, FadeCurveA);
    SetCurveFromString(mView.mFadeCurveB, FadeCurveB);

    mLinks.mStageMgr = host.levels.GetStageMgr();
    mDebugMgr = std::make_unique<DebugMgr>(*this);
    mInterfaceMgr = std::make_unique<InterfaceMgr>(*this, mMatch.GetInterface());
    if (makeEditor)
        mLevelEditor = makeEditor(*this);
    if (makeRules)
        mMatch.SetRules(makeRules(*this));
    if (!mMatch.HasRules())
        mMatch.SetRules(std::make_unique<LogicMgr>(GetRulesRoles()));
    mReplayDialog = std::make_unique<ReplayDialog>(*this);
    mEndLevelDialog = std::make_unique<EndLevelDialog>(*this);
    mSlotMachineDialog = std::make_unique<SlotMachineDialog>(*this);

    Resize(FieldX, FieldY, FieldWidth, FieldHeight);
    InstallDrawQueries();

    mMatch.SetUpLauncher();

    mMenuButton = MakeHudButton(MenuButtonId, this, Res::IMAGE_DLG_MENU, 12, 540);
    mReplayButton = MakeHudButton(ReplayButtonId, this, Res::IMAGE_DLG_INSTANTREPLAY, 736, 540);
    mReplayButton->mStopBlinkingOnHover = true;
    mReplayButton->SetDisabled(true);
    AddChild(mMenuButton.get());
    AddChild(mReplayButton.get());

    for (const char* word : TypedWords)
        mInputFilter.mTypedWords.push_back(std::make_unique<TypedWordDetector>(word));

    Reset(true);
}

Board::~Board()
{
    DismissHelpBubbles(true);
    CommitPendingLevelComplete();

    mMatch.DropSearch();
    mDebugMgr.reset();
    mMatch.DropEffects();
    mInterfaceMgr.reset();
    if (Widget* editor = GetEditorWidget(); IsInManager(editor))
        editor->mWidgetManager->RemoveChild(editor);
    mLevelEditor.reset();
    mMatch.DropRules();
    mMatch.DropSounds();
    if (IsInManager(mReplayDialog.get()))
        mReplayDialog->mWidgetManager->RemoveChild(mReplayDialog.get());
    mReplayDialog.reset();
    mTitleCard.mTitleCardImage.reset();

    // No manager may keep a pointer to a deleted dialog.
    if (IsInManager(mEndLevelDialog.get()))
        mEndLevelDialog->mWidgetManager->RemoveChild(mEndLevelDialog.get());
    if (IsInManager(mSlotMachineDialog.get()))
        mSlotMachineDialog->mWidgetManager->RemoveChild(mSlotMachineDialog.get());
    mEndLevelDialog.reset();
    mSlotMachineDialog.reset();

    mInputFilter.mTypedWords.clear();
    ClearReplaySnapshots(false);

    RemoveChild(mMenuButton.get());
    RemoveChild(mReplayButton.get());
    mMenuButton.reset();
    mReplayButton.reset();

    mEmitters.clear();
    for (std::vector<PhysObj*>& layer : mDrawLayers)
        layer.clear();
    mMatch.GetWorldToChange()->Clear();
    mMatch.GetWorldToChange()->SetGun(nullptr);
    if (GetCurrentBoard() == this)
        SetCurrentBoard(nullptr);
}

bool Board::IsInManager(const Widget* widget) const
{
    return widget != nullptr && widget->mWidgetManager != nullptr && widget->mParent != nullptr;
}

WidgetManager* Board::GetManager() const
{
    if (AppInstance != nullptr && AppInstance->widgetManager)
        return AppInstance->widgetManager.get();
    return mWidgetManager;
}

int Board::GetMouseX() const
{
    return mMatch.GetInput().mouseX;
}

int Board::GetMouseY() const
{
    return mMatch.GetInput().mouseY;
}

void Board::CaptureInput()
{
    const WidgetManager* manager = GetManager();
    if (manager == nullptr)
        return;
    static_assert(MatchInput::KeyCount == WidgetManager::KeyCount);
    mMatch.SetHeldInput(manager->mLastMouseX, manager->mLastMouseY, manager->IsLeftButtonDown(),
                        manager->IsRightButtonDown(), (manager->mHeldButtons & WidgetManager::MiddleButtonBit) != 0,
                        manager->mKeyDown);
}

void Board::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    RemoveChildWidgets();
}

void Board::ShowAdventureTotal(int total)
{
    mMatch.GetInterface().SetAdventureTotal(total);
    MarkDirty();
}

void Board::TakeDownEndLevelDialog(bool slideWhenShown)
{
    EndLevelDialog* dialog = mEndLevelDialog.get();
    if (!IsInManager(dialog)) {
        mMatch.SetEndLevelShown(false);
        return;
    }
    if (slideWhenShown && dialog->mVisible)
        dialog->StartSlideOut(false);
    else
        dialog->mWidgetManager->RemoveChild(dialog);
}

void Board::RemoveChildWidgets()
{
    mMatch.GetSounds().SetPaused(false);
    mMatch.ForgetSlotMachineDialog();
    for (Widget* widget : {GetEditorWidget(), static_cast<Widget*>(mReplayDialog.get()),
                           static_cast<Widget*>(mSlotMachineDialog.get())})
        if (IsInManager(widget))
            widget->mWidgetManager->RemoveChild(widget);
    TakeDownEndLevelDialog(mWidgetManager != nullptr);
    if (AppInstance != nullptr) {
        AppInstance->CloseDialogById(CharacterDialogId);
        AppInstance->CloseDialogById(StageDialogId);
    }
}

Widget* Board::GetEditorWidget() const
{
    return mLevelEditor ? &mLevelEditor->GetWidget() : nullptr;
}

bool Board::IsEditorOpen() const
{
    return IsInManager(GetEditorWidget());
}

bool Board::ShowEditor()
{
    if (!mLevelEditor || IsEditorOpen() || GetManager() == nullptr)
        return false;
    mLevelEditor->ShowEditor();
    return true;
}

bool Board::KeepsBumperHolesOff() const
{
    return mDebugMgr->mKeepBumperHolesOff;
}

bool Board::WereDeveloperToolsUsed() const
{
    return mDebugMgr->mUsed;
}

bool Board::HasAcceleration() const
{
    return AppInstance != nullptr && AppInstance->Is3DAccelerated();
}

void Board::ResetFrameTimer()
{
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
}

RulesHost Board::GetRulesRoles()
{
    return {mMatch, mMatch, mMatch, mMatch.GetScene(), mMatch.GetScene(), mMatch.GetInterface(), *this, *this};
}

void Board::CommitPendingLevelComplete()
{
    if (!mFlow.mLevelCompletePending)
        return;
    mHost.records.CountFinishedLevel(mEndLevelDialog ? mEndLevelDialog->mResultIndex : 0);
    mFlow.mLevelCompletePending = false;
}

void Board::Pause(bool pause)
{
    if (pause) {
        mMenuButton->mMouseVisible = false;
        mReplayButton->mMouseVisible = false;
        mReplayDialog->SetButtonsMouseVisible(false);
        mMatch.HoldPause();
        const bool nameEntry = AppInstance != nullptr && AppInstance->GetDialog(HighScoreNameDialogId) != nullptr;
        const bool dialog12 = AppInstance != nullptr && AppInstance->GetDialog(EndLevelDialogId) != nullptr;
        if (!nameEntry && !dialog12) {
            if (mHost.music.GetCurrentSongCode() == 0)
                mMatch.GetSounds().SetPaused(true);
            MarkDirty();
        }
        return;
    }
    if (mMatch.GetDialogs().pauseCount > 0) {
        if (mMatch.ReleasePause()) {
            mStepping.mResumed = true;
            mMatch.GetSounds().SetPaused(false);
            mStepping.mUpdateCountAtResume = mUpdateCount;
            const WidgetManager* manager = GetManager();
            if (manager != nullptr && manager->mMouseInWindow)
                MouseMove(manager->mLastMouseX, manager->mLastMouseY);
        }
    }
    MarkDirty();
}

void Board::LostFocus()
{
    mHasFocus = false;
}

void Board::ClearReplaySnapshots(bool keepLiveState)
{
    mMatch.ClearReplaySnapshots(keepLiveState);
}

} // namespace Kova
