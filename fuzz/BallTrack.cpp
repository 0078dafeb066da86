// The ball track a replay snapshot carries after its state stream, read at
// the version the input gives. Damaged data ends in DataReaderException; a
// track that reads holds finite records, latest first, and none of them is
// written into a snapshot again.

#include "RulesStreamFuzz.h"

#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "game/rules/LogicMgr.h"
#include "tests/support/PlainBoardHost.h"

#include <cmath>
#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int version = 0;
    if (!Fuzz::SplitVersion(data, size, version))
        return 0;
    Test::PlainBoardHost host;
    Board board(host);
    LogicMgr& rules = static_cast<LogicMgr&>(board.mMatch.GetRules());
    if (!Fuzz::ReadPass(data, size, version, [&](DataSync& s) { rules.SyncBallTrack(s); }))
        return 0;
    const std::vector<BallTrackRecord>& track = rules.GetShot().mBallTrack;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const BallTrackRecord& r = track[i];
        if (!r.written || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.vx) || !std::isfinite(r.vy))
            std::abort();
        if (i > 0 && (r.tick > track[i - 1].tick || (r.tick == track[i - 1].tick && r.ballId > track[i - 1].ballId)))
            std::abort();
    }
    DataWriter snapshot;
    snapshot.OpenMemory(32);
    rules.SaveBallTrack(snapshot);
    // Events (count, 5 bytes each), two prizes and the closing count: no group.
    if (snapshot.GetDataLength() != 4 + 5 * rules.GetShot().mInputEvents.size() + 8 + 4)
        std::abort();
    return 0;
}
