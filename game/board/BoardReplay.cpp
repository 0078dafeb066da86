// The instant replay on the board: playing a snapshot of the match with the
// live game put aside, its dialog and messages, and loading replay files.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Image.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/Edition.h"
#include "game/content/ResourceIds.h"
#include "game/match/BoardHost.h"
#include "game/content/DialogIds.h"
#include "game/rules/BoardRules.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/ReplayDialog.h"
#include "game/players/PlayerFiles.h"

namespace Kova {

namespace {

constexpr int ReplayCatchUpSteps = 50;
constexpr int ReplayDialogWidth = 72;
constexpr int ReplayDialogX = 726;

// Snapshots of another stream version would fail only once they play.
bool IsKnownStreamVersion(const Buffer& buffer)
{
    const std::uint8_t* data = buffer.GetData();
    if (buffer.GetDataLength() < 4)
        return false;
    const auto version = static_cast<std::int32_t>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                                   (static_cast<std::uint32_t>(data[3]) << 24));
    return version >= 1 && version <= StreamVersion;
}

} // namespace

int Board::GetReplayDialogPeekY() const
{
    const Image* top = Res::IMAGE_DLG_REPLAYTOP;
    return mHeight - (top != nullptr ? top->GetHeight() : 0) + 10;
}

std::unique_ptr<DataWriter> Board::CaptureReplaySnapshot()
{
    return mMatch.CaptureSnapshot();
}

bool Board::RestoreReplaySnapshot(const DataWriter* snapshot, bool withBallTrack)
{
    if (snapshot == nullptr)
        return false;
    mHost.music.StopMusicTrack(0);
    if (!mMatch.RestoreSnapshot(*snapshot, withBallTrack))
        return false;
    MarkDirty();
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
    return true;
}

void Board::AddReplaySnapshot()
{
    mMatch.AddSnapshot();
}

void Board::PlayReplaySnapshot(int index)
{
    const DataWriter* chosen = mMatch.ChooseSnapshot(index);
    if (chosen == nullptr)
        return;
    mMatch.PutLiveGameAside();

    if (RestoreReplaySnapshot(chosen, true)) {
        mMatch.SetReplayCatchUp(ReplayCatchUpSteps);
        SetLevelResultHidden(true);
        ShowReplayDialog();
        return;
    }
    ClearReplaySnapshots(true);
    Pause(true);
    mHost.screens.ShowMessageDialog(ReplayFailedDialogId, "Replay Load Error", "There was an error loading the replay.",
                                    "Ok", 3);
    if (mMatch.GetReplay().playingFile)
        StopReplay();
}

void Board::StopReplay()
{
    const std::unique_ptr<DataWriter> live = mMatch.TakeLiveGame();
    if (live)
        RestoreReplaySnapshot(live.get(), false);
    mMatch.EndReplay(live != nullptr, mMatch.GetReplay().playingFile);
    if (mMatch.GetReplay().playingFile)
        return;
    if (IsInManager(mReplayDialog.get()))
        mReplayDialog->SlideOutTo(GetReplayDialogPeekY());
    ReleaseReplayButton();
    if (IsInManager(mEndLevelDialog.get()))
        SetLevelResultHidden(false);
}

void Board::SetLevelResultHidden(bool hidden)
{
    mMatch.SetResultHidden(hidden);
    mEndLevelDialog->SetVisible(!hidden);
}

void Board::ReleaseReplayButton()
{
    mReplayButton->mIsOver = false;
    // Enabled by the rules' state again, as every update does it.
    UpdateReplayButton();
}

void Board::PlaceShownReplayDialog()
{
    if (IsInManager(mReplayDialog.get()) && !mReplayDialog->IsSliding())
        PositionReplayDialog();
}

void Board::PlayReplayFile(bool fromOutside)
{
    mReplay.mOutsideReplay = fromOutside;
    if (IsInManager(mReplayDialog.get()))
        mReplayDialog->mWidgetManager->RemoveChild(mReplayDialog.get());
    mReplayDialog->UpdateButtons(mMatch.GetReplay().snapshots.size() > 1, mMatch.GetReplay().playingFile, true);
    PlayReplaySnapshot(0);
    mReplayDialog->SetSelection(0);
}

void Board::PlayLevelPackLevel(const std::string& path)
{
    LoadLevel(path);
    mFlow.mLevelPackLevel = true;
}

void Board::PositionReplayDialog()
{
    const int height = mReplayDialog->GetPreferredHeight(ReplayDialogWidth);
    int x = ReplayDialogX;
    int y = 600 - height;
    if (mMatch.GetZoomState().mZoomFrames > 10 && AppInstance != nullptr && AppInstance->Is3DAccelerated()) {
        const int d = ((10 - mMatch.GetZoomState().mZoomFrames) * 16) / 10;
        x += d;
        y += d;
    }
    mReplayDialog->Resize(x, y, ReplayDialogWidth, height);
}

bool Board::LoadReplayFile(const Platform::Utf8Path& path)
{
    if (AppInstance == nullptr)
        return false;
    Buffer buffer;
    if (!AppInstance->ReadBufferFromFile(path, buffer))
        return false;
    if (ReadReplayBuffer(buffer) && IsKnownStreamVersion(buffer))
        return true;
    KeepUserFileAside(path, buffer.GetData(), buffer.GetDataLength());
    return false;
}

bool Board::ReadReplayBuffer(const Buffer& buffer)
{
    return mMatch.ReadReplayBuffer(buffer);
}

} // namespace Kova
