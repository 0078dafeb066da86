// The lucky spin's wheel as a saved game holds it: an input is a board stream
// version from 61 on (int32, little-endian), then the wheel's bytes and its
// dialog's place. Damaged
// data ends in DataReaderException; a wheel that reads writes back, and what
// it writes reads and writes again to the same bytes.

#include "RulesStreamFuzz.h"

#include "framework/resources/DataSync.h"
#include "game/board/Board.h"
#include "game/board/SlotMachineDialog.h"
#include "game/physics/LevelFile.h"
#include "tests/support/PlainBoardHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int version = 0;
    // The board's stream holds the wheel from version 61 on.
    if (!Fuzz::SplitVersion(data, size, version) || version < 61)
        return 0;
    Test::PlainBoardHost host;
    Board board(host);
    const auto syncWheel = [&board](DataSync& sync) {
        board.mMatch.GetWheel().Sync(sync);
        board.mSlotMachineDialog->SyncPlace(sync);
    };
    if (!Fuzz::ReadPass(data, size, version, syncWheel))
        return 0;
    const std::vector<std::uint8_t> first = Fuzz::WritePass(version, syncWheel);

    Board again(host);
    const auto syncCopy = [&again](DataSync& sync) {
        again.mMatch.GetWheel().Sync(sync);
        again.mSlotMachineDialog->SyncPlace(sync);
    };
    if (!Fuzz::ReadPass(first.data(), first.size(), version, syncCopy) ||
        Fuzz::WritePass(version, syncCopy) != first)
        std::abort();
    return 0;
}
