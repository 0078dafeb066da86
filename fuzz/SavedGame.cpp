// A saved game read from arbitrary bytes into a fresh board: every field
// gate, the object records and the managers' streams. Damaged data must end
// in a false answer with the board reset; a game that loads writes back, and
// what it writes loads again and writes the same bytes.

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
#include <vector>

using namespace Kova;

namespace {

std::vector<std::uint8_t> Capture(Board& board)
{
    const std::unique_ptr<DataWriter> snapshot = board.CaptureReplaySnapshot();
    return {snapshot->GetData(), snapshot->GetData() + snapshot->GetDataLength()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Test::PlainBoardHost host;
    Buffer buffer;
    buffer.SetData(data, size);
    std::vector<std::uint8_t> first;
    {
        Board board(host);
        if (!board.LoadGameFromBuffer(buffer)) {
            if (!board.mMatch.GetWorld().GetObjects().empty())
                std::abort();
            return 0;
        }
        first = Capture(board);
    }
    Board again(host);
    Buffer written;
    written.SetData(first.data(), first.size());
    if (!again.LoadGameFromBuffer(written) || Capture(again) != first)
        std::abort();
    return 0;
}
