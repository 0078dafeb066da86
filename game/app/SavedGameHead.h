#pragma once
// The head of a saved game that the application reads on its own to ask
// whether to go on with it; the rest of the file belongs to the board.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

struct SavedGameHead {
    // Saves of later versions keep their summary elsewhere: they are not offered.
    static constexpr int NewestVersion = 82;
    static constexpr int OldestVersion = 1;
    static constexpr int DuelVersion = 52;

    int version = 0;
    int levelIndex = 0;
    int shots = 0;
    int score = 0;
    int ballsLeft = 0;
    int challengeId = 0;
    std::string levelName;
    bool duel = false;
    int secondScore = 0;
    std::string firstName;
    std::string secondName;

    bool IsKnownVersion() const { return version >= OldestVersion && version <= NewestVersion; }
};

// Throws DataReaderException for a short head; false for a version above 82
// or an unfinished save (its flag byte is false).
bool ReadSavedGameHead(const std::uint8_t* data, std::size_t size, SavedGameHead& head);

// Reads the saved game at `path` and its head; false when there is none to
// offer. A save that does not read, or of a version this game does not know,
// is kept aside (KeepFileAsideThroughApp) before a new game's save can
// replace it; an unfinished one stays.
bool ReadSavedGameFile(const std::string& path, std::vector<std::uint8_t>& bytes, SavedGameHead& head);

} // namespace Kova
