// The instant replay: a snapshot of the game before every shot, playing one
// of them with the live game put aside, and the replay files.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Image.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/board/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/ReplayDialog.h"
#include "game/physics/Ball.h"

namespace Kova {

namespace {

constexpr int ReplayCatchUpSteps = 50;
constexpr int ReplayErrorDialogId = 34;
constexpr int ReplayDialogWidth = 72;
constexpr int ReplayDialogX = 726;

// Replay files from this version on hold a snapshot list, and a shot score from the next.
constexpr std::uint32_t SnapshotListVersion = 50;
constexpr std::uint32_t ShotScoreVersion = 70;

} // namespace

int Board::GetReplayDialogPeekY() const
{
    const Image* top = Res::IMAGE_DLG_REPLAYTOP;
    return mHeight - (top != nullptr ? top->GetHeight() : 0) + 10;
}

std::unique_ptr<DataWriter> Board::CaptureReplaySnapshot()
{
    auto snapshot = std::make_unique<DataWriter>();
    snapshot->OpenMemory(32);
    {
        DataSync sync(*snapshot);
        SyncState(sync);
        sync.ResolvePointerFixups();
    }
    snapshot->FlushBits();
    return snapshot;
}

bool Board::RestoreReplaySnapshot(const DataWriter* snapshot, bool withBallTrack)
{
    if (snapshot == nullptr)
        return false;
    mHost.StopMusicTrack(0);
    int version = 0;
    try {
        DataSync sync;
        DataReader& reader = sync.OpenReadMemory(snapshot->GetData(), snapshot->GetDataLength(), false);
        SyncState(sync);
        version = sync.GetVersion();
        if (withBallTrack && version >= 6 && reader.HasBytesLeft(1))
            mMatch.rules->SyncBallTrack(sync);
        sync.ResolvePointerFixups();
    } catch (const DataReaderException&) {
        // Never leave a half-read game behind; the live game stays put aside.
        std::unique_ptr<DataWriter> live = std::move(mMatch.replay.liveState);
        Reset(true);
        mMatch.replay.liveState = std::move(live);
        return false;
    }
    if (version < 29 && !mMatch.world.mBalls.empty())
        mMatch.world.mBalls.front()->mBallId = 0;
    MarkDirty();
    if (AppInstance != nullptr)
        AppInstance->ResetFrameTimer();
    return true;
}

void Board::AddReplaySnapshot()
{
    mMatch.replay.AddSnapshot(CaptureReplaySnapshot());
}

void Board::PlayReplaySnapshot(int index)
{
    if (mMatch.replay.snapshots.empty())
        return;
    if (index < 0)
        index = static_cast<int>(mMatch.replay.snapshots.size()) - 1;
    if (static_cast<std::size_t>(index) >= mMatch.replay.snapshots.size())
        return;
    const DataWriter* chosen = mMatch.replay.snapshots[static_cast<std::size_t>(index)].get();
    if (chosen == nullptr)
        return;

    if (!mMatch.replay.liveState) {
        mMatch.replay.liveState = CaptureReplaySnapshot();
        if (mMatch.rules->GetFlow().mState == RulesBallInPlay && mMatch.replay.snapshots.back())
            mMatch.rules->SaveBallTrack(*mMatch.replay.snapshots.back());
    }

    if (RestoreReplaySnapshot(chosen, true)) {
        mReplayCatchUp = ReplayCatchUpSteps;
        mEndLevelDialog->SetVisible(false);
        ShowReplayDialog();
        return;
    }
    ClearReplaySnapshots(true);
    Pause(true);
    mHost.ShowMessageDialog(ReplayErrorDialogId, "Replay Load Error", "There was an error loading the replay.", "Ok",
                            3);
    if (mPlayingReplayFile)
        StopReplay();
}

void Board::StopReplay()
{
    BoardRules& rules = *mMatch.rules;
    if (mMatch.replay.liveState) {
        const std::unique_ptr<DataWriter> live = std::move(mMatch.replay.liveState);
        RestoreReplaySnapshot(live.get(), false);
        if (!mPlayingReplayFile)
            rules.mSetup.mReplay = false;
    } else if (rules.mSetup.mReplay) {
        rules.mSetup.mReplay = false;
        if (rules.GetFlow().mState == RulesIdle)
            rules.StartTurn();
    }
    if (mPlayingReplayFile)
        return;
    if (IsInManager(mReplayDialog.get()))
        mReplayDialog->StartSlideOut(1, GetReplayDialogPeekY());
    // todo: the in-game interface leaves its replay mode
    if (IsInManager(mEndLevelDialog.get()))
        mEndLevelDialog->SetVisible(true);
}

void Board::PositionReplayDialog()
{
    const int height = mReplayDialog->GetPreferredHeight(ReplayDialogWidth);
    int x = ReplayDialogX;
    int y = 600 - height;
    if (mMatch.zoom.mZoomFrames > 10 && AppInstance != nullptr && AppInstance->Is3DAccelerated()) {
        const int d = ((10 - mMatch.zoom.mZoomFrames) * 16) / 10;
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
    return ReadReplayBuffer(buffer);
}

bool Board::ReadReplayBuffer(const Buffer& buffer)
{
    ClearReplaySnapshots(true);
    try {
        DataReader reader;
        reader.OpenMemory(buffer.GetData(), buffer.GetDataLength(), false);
        const auto version = static_cast<std::uint32_t>(reader.ReadInt32());
        mMatch.replay.lastShotScore = version >= ShotScoreVersion ? reader.ReadInt32() : 0;
        if (version < SnapshotListVersion) {
            // An old file is itself one snapshot.
            auto snapshot = std::make_unique<DataWriter>();
            snapshot->OpenMemory(buffer.GetDataLength());
            snapshot->WriteBytes(buffer.GetData(), buffer.GetDataLength());
            mMatch.replay.snapshots.push_back(std::move(snapshot));
            return true;
        }
        const int count = reader.ReadInt16();
        for (int i = 0; i < count; ++i) {
            const std::int32_t length = reader.ReadInt32();
            if (length < 0 || !reader.HasBytesLeft(static_cast<std::size_t>(length)))
                return false;
            const std::uint8_t* bytes = reader.ReadBytesInPlace(static_cast<std::size_t>(length));
            auto snapshot = std::make_unique<DataWriter>();
            snapshot->OpenMemory(static_cast<std::size_t>(length));
            snapshot->WriteBytes(bytes, static_cast<std::size_t>(length));
            mMatch.replay.snapshots.push_back(std::move(snapshot));
        }
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

} // namespace Kova
