#include "game/app/BassSongPlayer.h"

#include "framework/sound/BassInstance.h"
#include "framework/sound/BassMusicInterface.h"

namespace Kova {

BassSongPlayer::BassSongPlayer(MusicInterface& music)
    : mMusic(music), mBass(dynamic_cast<BassMusicInterface*>(&music))
{
}

bool BassSongPlayer::LoadModule(int track, const std::vector<std::uint8_t>& bytes)
{
    if (mBass == nullptr || bytes.empty())
        return false;
    BASS_INSTANCE& bass = mBass->Bass();
    // The library is told the length: from memory it cannot find the end itself.
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const auto flags = static_cast<std::uint32_t>(mBass->moduleLoadFlags);
    BassMusicInfo song;
    song.module = bass.newerApi ? bass.BASS_MusicLoad(1, bytes.data(), 0, length, flags, 0)
                                : bass.BASS_MusicLoadOld(1, bytes.data(), 0, length, flags);
    if (song.module == 0)
        return false;
    if (!mBass->songs.emplace(track, song).second) {
        bass.BASS_MusicFree(song.module);
        return false;
    }
    return true;
}

bool BassSongPlayer::HasTrack(int track) const
{
    return mBass != nullptr && mBass->songs.count(track) != 0;
}

std::vector<int> BassSongPlayer::GetTracks() const
{
    std::vector<int> tracks;
    if (mBass != nullptr)
        for (const auto& [track, song] : mBass->songs)
            tracks.push_back(track);
    return tracks;
}

int BassSongPlayer::GetOrderPosition(int track) const
{
    return mBass != nullptr ? mBass->GetMusicOrderPosition(track) : -1;
}

bool BassSongPlayer::GetChannel(int track, std::uint32_t& channel, int& frequency) const
{
    if (mBass == nullptr)
        return false;
    const auto found = mBass->songs.find(track);
    if (found == mBass->songs.end())
        return false;
    channel = found->second.Channel();
    std::uint32_t rate = 0;
    std::uint32_t volume = 0;
    int pan = 0;
    mBass->Bass().BASS_ChannelGetAttributes(channel, &rate, &volume, &pan);
    frequency = static_cast<int>(rate);
    return true;
}

void BassSongPlayer::SetChannelFrequency(std::uint32_t channel, int frequency)
{
    if (mBass != nullptr)
        mBass->Bass().BASS_ChannelSetAttributes(channel, frequency, -1, BASS_KEEP_PAN);
}

void BassSongPlayer::Silence(int track)
{
    if (mBass == nullptr)
        return;
    const auto found = mBass->songs.find(track);
    if (found == mBass->songs.end())
        return;
    mBass->Bass().BASS_ChannelStop(found->second.Channel());
    found->second.volume = 0.0;
    found->second.fadeSpeed = 0.0;
}

void BassSongPlayer::Free(int track)
{
    if (mBass == nullptr)
        return;
    const auto found = mBass->songs.find(track);
    if (found == mBass->songs.end())
        return;
    BASS_INSTANCE& bass = mBass->Bass();
    if (found->second.stream != 0)
        bass.BASS_StreamFree(found->second.stream);
    else
        bass.BASS_MusicFree(found->second.module);
    mBass->songs.erase(found);
}

} // namespace Kova
