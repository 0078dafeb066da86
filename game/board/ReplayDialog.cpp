#include "game/board/ReplayDialog.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/match/Match.h"
#include "game/match/BoardHost.h"
#include "game/content/ModVal.h"
#include "game/content/ResourceIds.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/GameMode.h"
#include "game/rules/BoardRules.h"

#include <algorithm>
#include <cstdio>

namespace Kova {

namespace {

constexpr int PanelReplayButtonX = M(10);
constexpr int PanelReplayButtonY = M(10);
constexpr int PanelTextButtonX = M(10);
constexpr int PanelFirstTextButtonY = M(83);
// Segments and buttons overlap their neighbours by this much.
constexpr int PanelSegmentOverlap = M(2);
constexpr int PanelNumberCentreX = M(34);
constexpr int PanelNumberFirstY = M(130);
constexpr int PanelNumberSecondY = M(200);
const Color PanelNumberColor(M(0xFF), M(0x00), M(0xFF));
// Without loaded content the "Replay" hot spot keeps the picture's cel size.
constexpr int PanelReplayCelWidth = 60;
constexpr int PanelReplayCelHeight = 40;

int PanelHeightOf(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

std::unique_ptr<GlimoraButton> PanelMakeReplayButton(ButtonListener* listener)
{
    Image* image = Res::IMAGE_DLG_INSTANTREPLAY;
    if (image != nullptr)
        return CreateGlimoraImageButton(ReplayDialog::ReplayId, listener, image, false);
    auto button = std::make_unique<GlimoraButton>(ReplayDialog::ReplayId, nullptr, listener);
    button->Resize(0, 0, PanelReplayCelWidth, PanelReplayCelHeight);
    return button;
}

} // namespace

ReplayDialog::ReplayDialog(ReplayDialogBoard& board)
    : GlimoraDialog(ReplayDialogId, true, "", "", "", DialogButtonsNone), mBoard(board)
{
    mFastClose = false;
    mButtons[ReplayId] = PanelMakeReplayButton(this);
    mButtons[NextId] = CreateGlimoraPurpleButton("Next", NextId, this);
    mButtons[PrevId] = CreateGlimoraPurpleButton("Prev", PrevId, this);
    mButtons[SaveId] = CreateGlimoraPurpleButton("Save", SaveId, this);
    mButtons[DoneId] = CreateGlimoraPurpleButton("Done", DoneId, this);
    for (const std::unique_ptr<GlimoraButton>& button : mButtons)
        AddChild(button.get());
    SetButtonShown(NextId, false);
    SetButtonShown(PrevId, false);
}

ReplayDialog::~ReplayDialog()
{
    for (const std::unique_ptr<GlimoraButton>& button : mButtons)
        RemoveChild(button.get());
}

int ReplayDialog::CountShots() const { return mBoard.CountReplaySnapshots(); }

bool ReplayDialog::IsShotByComputer() const
{
    const BoardRules& rules = mBoard.GetRules();
    const int current = rules.mPlayers.mCurPlayer;
    // The last shot was the other player's, unless the fever finale gave the turn back.
    const int shooter = rules.GetFlow().mFever ? current : 1 - current;
    return shooter >= 0 && shooter < 2 && rules.mPlayers.mComputer[static_cast<std::size_t>(shooter)];
}

void ReplayDialog::UpdateButtons(bool browse, bool fileMode, bool reset)
{
    mFileMode = fileMode;
    SetSlowMotionHeld(false);
    const int shots = CountShots();
    if (reset || mSelection < 0 || mSelection >= shots)
        mSelection = -1;
    mBrowse = browse && shots >= 2;
    if (mBrowse && mSelection < 0)
        mSelection = shots - 1;

    const bool fromBrowser = mFileMode && !mBoard.IsOutsideReplay() && !mBrowse;
    const bool saveShown =
        mBoard.GetHost().levels.GetGameMode() != GameModeDemonstration && !IsShotByComputer() && !fromBrowser;
    SetButtonShown(SaveId, saveShown);
    SetButtonShown(NextId, mBrowse);
    SetButtonShown(PrevId, mBrowse);
    Resize(mX, mY, mWidth, GetPreferredHeight(mWidth));
    MarkDirty();
}

void ReplayDialog::PrepareControls()
{
    mFinished = false;
    StopBlinkDone();
}

void ReplayDialog::ShowFinished()
{
    mFinished = true;
    SetButtonShown(ReplayId, true);
    SetButtonShown(DoneId, true);
    BlinkDone();
}

void ReplayDialog::BlinkDone() { mButtons[DoneId]->StartBlinking(DoneBlinkPeriods, false); }

void ReplayDialog::StopBlinkDone() { mButtons[DoneId]->StopBlinking(); }

void ReplayDialog::SetButtonsMouseVisible(bool on)
{
    for (const std::unique_ptr<GlimoraButton>& button : mButtons)
        button->mMouseVisible = on;
}

bool ReplayDialog::IsButtonShown(int id) const { return mButtons.at(static_cast<std::size_t>(id))->mVisible; }

void ReplayDialog::SetButtonShown(int id, bool shown)
{
    GlimoraButton& button = *mButtons.at(static_cast<std::size_t>(id));
    button.SetVisible(shown);
    button.SetDisabled(!shown);
}

void ReplayDialog::SetSlowMotionHeld(bool held)
{
    if (mSlowMotionHeld == held)
        return;
    mSlowMotionHeld = held;
    mBoard.SetReplaySlowMotion(held, SlowSpeed);
}

void ReplayDialog::SlideInFrom(int startY)
{
    StartSlideIn(FromBelow);
    Resize(mX, startY, mWidth, mHeight);
}

void ReplayDialog::SlideOutTo(int endY)
{
    StartSlideOut(false);
    // Down to where its top strip still shows, at the normal pace.
    mSlideTargetY = endY;
    mSlideDirection = 1;
}

void ReplayDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    GlimoraButton& replay = *mButtons[ReplayId];
    replay.Resize(PanelReplayButtonX, PanelReplayButtonY, replay.mWidth, replay.mHeight);
    const int step = PanelHeightOf(Res::IMAGE_DLG_REPLAYSEGMENT) - PanelSegmentOverlap;
    const int buttonWidth = width - 2 * PanelTextButtonX;
    int buttonY = PanelFirstTextButtonY;
    for (int id = NextId; id <= DoneId; ++id) {
        GlimoraButton& button = *mButtons[static_cast<std::size_t>(id)];
        if (!button.mVisible)
            continue;
        button.Resize(PanelTextButtonX, buttonY, buttonWidth, step - PanelSegmentOverlap);
        buttonY += step;
    }
}

int ReplayDialog::GetPreferredHeight(int /*width*/)
{
    const int segment = PanelHeightOf(Res::IMAGE_DLG_REPLAYSEGMENT);
    int height = PanelHeightOf(Res::IMAGE_DLG_REPLAYTOP);
    height += IsButtonShown(NextId) ? segment - 2 * PanelSegmentOverlap : -PanelSegmentOverlap;
    for (int id : {PrevId, SaveId, DoneId}) {
        if (IsButtonShown(id))
            height += segment - PanelSegmentOverlap;
    }
    return std::max(height, 0);
}

void ReplayDialog::Draw(Graphics& g)
{
    Image* top = Res::IMAGE_DLG_REPLAYTOP;
    Image* segment = Res::IMAGE_DLG_REPLAYSEGMENT;
    if (top != nullptr)
        g.DrawImage(top, 0, 0);
    if (segment != nullptr) {
        int y = PanelHeightOf(top) - PanelSegmentOverlap;
        for (int id = NextId; id <= DoneId; ++id) {
            if (!IsButtonShown(id))
                continue;
            g.DrawImage(segment, 0, y);
            y += segment->GetHeight() - PanelSegmentOverlap;
        }
    }
    if (mBrowse)
        QueueOverlay(0);
}

void ReplayDialog::DrawOverlay(Graphics& g)
{
    Font* font = Res::FONT_OVERLOAD12OUTLINE;
    if (!mBrowse || mBoard.IsPaused() || font == nullptr)
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", mSelection + 1);
    g.SetFont(font);
    g.SetColor(PanelNumberColor);
    const int x = PanelNumberCentreX - font->StringWidth(number) / 2;
    g.DrawString(number, x, PanelNumberFirstY);
    g.DrawString(number, x, PanelNumberSecondY);
}

void ReplayDialog::Update()
{
    GlimoraDialog::Update();
    if (IsSliding() || mWidgetManager == nullptr)
        return;
    const bool replaying = mBoard.GetRules().mSetup.mReplay;
    if (replaying && mBoard.IsLeftButtonDown())
        SetSlowMotionHeld(true);
    else if (mSlowMotionHeld)
        SetSlowMotionHeld(false);
}

void ReplayDialog::MouseDown(int x, int y, int clickCount)
{
    // Also while it slides: the panel comes in under the pointer.
    Widget::MouseDown(x, y, clickCount);
}

void ReplayDialog::ButtonPressed(int id)
{
    if (id == PrevId)
        SetSlowMotionHeld(true);
}

void ReplayDialog::ButtonClicked(int id)
{
    if (IsSliding())
        return;
    const int shots = CountShots();
    switch (id) {
    case ReplayId:
        if (mButtons[ReplayId]->mReleasedWithRightButton) {
            UpdateButtons(!mBrowse, mFileMode, false);
            mBoard.PositionReplayDialog();
        } else {
            mBoard.PlayReplaySnapshot(mSelection);
        }
        break;
    case NextId:
        mSelection = shots > 0 && mSelection + 1 < shots ? mSelection + 1 : 0;
        MarkDirty();
        break;
    case PrevId:
        mSelection = mSelection - 1 >= 0 ? mSelection - 1 : shots - 1;
        MarkDirty();
        break;
    case SaveId:
        mBoard.ShowReplayFileDialog(true, mSelection, mBrowse);
        break;
    case DoneId:
        if (mFileMode) {
            mBoard.ShowReplayFileDialog(false, -1, false);
        } else {
            mBoard.StopReplay();
            GlimoraButton& hud = *mBoard.GetReplayButton();
            hud.mIsOver = false;
            hud.SetDisabled(false);
        }
        break;
    default:
        break;
    }
}

} // namespace Kova
