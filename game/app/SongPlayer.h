#pragma once
// What the game's music selection needs of the music library: the framework's
// music interface, which plays the menu tracks and every loaded song by
// track, and the module player behind it, which takes the level songs from
// memory, tells where a song stands and changes a channel's speed.

#include <cstdint>
#include <vector>

namespace Kova {

class MusicInterface;

class SongPlayer {
public:
    SongPlayer() = default;
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;
    virtual ~SongPlayer() = default;

    virtual MusicInterface& Music() = 0;
    // False when the music comes from a library without modules in memory
    // (or from none): level songs, rows and pitch then do nothing.
    virtual bool HasModulePlayer() const = 0;
    // Loads a module from the bytes under the track; false when it does not load.
    virtual bool LoadModule(int track, const std::vector<std::uint8_t>& bytes) = 0;
    virtual bool HasTrack(int track) const = 0;
    // Every track the player holds, ascending.
    virtual std::vector<int> GetTracks() const = 0;
    // The order in the low 16 bits and the row in the high 16; -1 when the
    // track has no position.
    virtual int GetOrderPosition(int track) const = 0;
    // The channel of a track and the frequency it plays at; false when the
    // player does not hold the track.
    virtual bool GetChannel(int track, std::uint32_t& channel, int& frequency) const = 0;
    // The channel's frequency, its volume and pan as they are.
    virtual void SetChannelFrequency(std::uint32_t channel, int frequency) = 0;
    // Stops the track's channel and leaves it silent, without a fade.
    virtual void Silence(int track) = 0;
    // Frees the track's song and forgets it.
    virtual void Free(int track) = 0;
};

} // namespace Kova
