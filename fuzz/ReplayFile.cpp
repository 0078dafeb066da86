// A replay file read from arbitrary bytes: the version, the shot score, the
// snapshot count and each sized snapshot. A short or overlong file must end
// in a false answer with the snapshots before the bad one kept; every
// snapshot then plays or fails cleanly.

#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "tests/support/PlainBoardHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Test::PlainBoardHost host;
    Buffer buffer;
    buffer.SetData(data, size);
    Board board(host);
    board.mMatch.SetPlayingReplayFile(true);
    board.ReadReplayBuffer(buffer);
    std::size_t total = 0;
    for (const auto& snapshot : board.mMatch.GetReplay().snapshots)
        total += snapshot->GetDataLength();
    if (total > size)
        std::abort();
    // Each snapshot restores or leaves a reset board; neither may crash.
    const std::size_t count = board.mMatch.GetReplay().snapshots.size();
    for (std::size_t i = 0; i < count && i < board.mMatch.GetReplay().snapshots.size(); ++i) {
        const DataWriter* snapshot = board.mMatch.GetReplay().snapshots[i].get();
        if (!board.RestoreReplaySnapshot(snapshot, true) && !board.mMatch.GetWorld().GetObjects().empty())
            std::abort();
    }
    return 0;
}
