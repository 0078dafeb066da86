#pragma once
// The song player on the application's music interface: with BASS behind it
// the level songs are modules loaded from memory into its song table; with
// the other libraries (or no sound) only the menu tracks play.

#include "game/app/SongPlayer.h"

namespace Kova {

class BassMusicInterface;

class BassSongPlayer : public SongPlayer {
public:
    explicit BassSongPlayer(MusicInterface& music);

    MusicInterface& Music() override { return mMusic; }
    bool HasModulePlayer() const override { return mBass != nullptr; }
    bool LoadModule(int track, const std::vector<std::uint8_t>& bytes) override;
    bool HasTrack(int track) const override;
    std::vector<int> GetTracks() const override;
    int GetOrderPosition(int track) const override;
    bool GetChannel(int track, std::uint32_t& channel, int& frequency) const override;
    void SetChannelFrequency(std::uint32_t channel, int frequency) override;
    void Silence(int track) override;
    void Free(int track) override;

private:
    MusicInterface& mMusic;
    BassMusicInterface* mBass = nullptr;
};

} // namespace Kova
