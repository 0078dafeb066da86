#pragma once
// Replay files as the game writes them, for tests that play one: the board's
// own snapshot of its state, framed as a replay file (version, last shot's
// score, the snapshot count, then each snapshot with its length).

#include <cstdint>
#include <string>
#include <vector>

namespace Kova {
class Board;
}

namespace Kova::Test {

// One snapshot of the board as it stands now.
std::vector<std::uint8_t> ReplayFileOfBoard(Board& board);
// Writes the bytes at a file-system path (UTF-8); false when they cannot be written.
bool WriteReplayFile(const std::string& fsPath, const std::vector<std::uint8_t>& bytes);

} // namespace Kova::Test
