// The rules' part of a saved game or replay snapshot, read at the version the
// input gives by the rules of a fresh board. Damaged data ends in
// DataReaderException; a stream that reads writes back, and what it writes
// reads into another fresh board and writes the same bytes again.

#include "RulesStreamFuzz.h"

#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "game/physics/PhysObj.h"
#include "game/rules/LogicMgr.h"
#include "tests/support/PlainBoardHost.h"

#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int version = 0;
    if (!Fuzz::SplitVersion(data, size, version))
        return 0;
    Test::PlainBoardHost host;
    std::vector<std::uint8_t> first;
    {
        Board board(host);
        LogicMgr& rules = static_cast<LogicMgr&>(board.mMatch.GetRules());
        if (!Fuzz::ReadPass(data, size, version, [&](DataSync& s) { rules.Sync(s); }))
            return 0;
        first = Fuzz::WritePass(version, [&](DataSync& s) { rules.Sync(s); });
    }
    Board again(host);
    LogicMgr& rules = static_cast<LogicMgr&>(again.mMatch.GetRules());
    if (!Fuzz::ReadPass(first.data(), first.size(), version, [&](DataSync& s) { rules.Sync(s); }) ||
        Fuzz::WritePass(version, [&](DataSync& s) { rules.Sync(s); }) != first)
        std::abort();
    return 0;
}
