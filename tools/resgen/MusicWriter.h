#pragma once
// The game's music, made by code: ten level songs as tracker modules
// (Extended Module files of our own writing: six orders, each its own
// 64-row pattern in four 16-row blocks that loops on itself, so that the
// game moves from section to section on a block's edge), and the six menu
// tracks synthesised and encoded with the installed Vorbis encoder.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kova::ResGen {

inline constexpr int LevelSongCount = 10;
inline constexpr int SongOrders = 6;
inline constexpr int SongRows = 64;

// "music/NN_name.xm": named so that the folder's sorted listing gives the
// songs in their intended order, ahead of the menu tracks beside them.
std::vector<std::string> LevelSongPaths();
// The menu tracks' paths, by track number 0 to 5.
std::vector<std::string> MenuTrackPaths();

std::vector<std::uint8_t> LevelSong(int index);
// A menu track's samples (mono, 22050 Hz), by track number.
std::vector<std::int16_t> MenuTrackSamples(int track);
// The samples encoded as Ogg Vorbis by oggenc, with a fixed serial number and
// no comments; throws std::runtime_error when the encoder fails.
std::vector<std::uint8_t> EncodeOgg(const std::vector<std::int16_t>& samples, int rate, int serial);

// Every music file below the data folder by its path.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MusicFiles();

} // namespace Kova::ResGen
