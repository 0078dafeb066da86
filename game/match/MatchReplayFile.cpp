// The replay file the replay browser saves: the version, the last shot's
// score, the snapshot count and each snapshot with its length.

#include "game/match/Match.h"

#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"

#include <cstdint>

namespace Kova {

std::vector<std::uint8_t> Match::WriteReplayFile(int index, bool all)
{
    const int count = static_cast<int>(replay.snapshots.size());
    if (count == 0)
        return {};
    int first = 0;
    int last = count - 1;
    if (!all || count < 2) {
        const bool inStore = index >= 0 && index < count;
        first = last = inStore ? index : count - 1;
        // The shot still in play keeps its ball track with its start.
        DataWriter* chosen = replay.snapshots[static_cast<std::size_t>(first)].get();
        if (first == count - 1 && chosen != nullptr && rules->GetFlow().mState == RulesBallInPlay &&
            !rules->mSetup.mReplay)
            rules->SaveBallTrack(*chosen);
    }

    DataWriter file;
    file.OpenMemory(64);
    file.WriteInt32(StreamVersion);
    file.WriteInt32(replay.lastShotScore);
    file.WriteInt16(static_cast<std::uint16_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const DataWriter* snapshot = replay.snapshots[static_cast<std::size_t>(i)].get();
        const std::size_t length = snapshot != nullptr ? snapshot->GetDataLength() : 0;
        file.WriteInt32(static_cast<std::int32_t>(length));
        if (length > 0)
            file.WriteBytes(snapshot->GetData(), length);
    }
    return {file.GetData(), file.GetData() + file.GetDataLength()};
}

} // namespace Kova
