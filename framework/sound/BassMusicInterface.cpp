#include "framework/sound/BassMusicInterface.h"

#include "framework/core/TextUtils.h"
#include "framework/sound/BassInstance.h"
#include "framework/sound/SoundFileReaders.h"

#include "platform/DirectSound.h"

#include <algorithm>
#include <vector>

namespace Kova {

namespace {

// Module files larger than this are refused.
constexpr std::size_t MaxModuleBytes = 0x4000000;

int ToLibraryVolume(double volume)
{
    return static_cast<int>(volume * 100.0);
}

} // namespace

BassMusicInterface::BassMusicInterface(HWND window) : mBass(AcquireBassInstance())
{
    // Starting the library must not change the user's wave-out volume.
    DWORD waveOutVolume = 0;
    waveOutGetVolume(nullptr, &waveOutVolume);
    if (mBass->newerApi) {
        mBass->BASS_Init(1, 44100, 0, window, nullptr);
        mBass->BASS_SetConfig(BASS_OPTION_BUFFER_LENGTH, 2000);
    } else {
        mBass->BASS_InitOld(-1, 44100, 0, window);
    }
    waveOutSetVolume(nullptr, waveOutVolume);
    mBass->BASS_Start();
    globalVolumeScale = 40;
    moduleLoadFlags = mBass->newerApi ? RampFlag | LoopFlag : LoopFlag;
}

BassMusicInterface::~BassMusicInterface()
{
    // Freeing the library frees every song.
    mBass->BASS_Stop();
    mBass->BASS_Free();
    ReleaseBassInstance();
}

BassMusicInfo* BassMusicInterface::Find(int songId)
{
    const auto found = songs.find(songId);
    return found != songs.end() ? &found->second : nullptr;
}

const BassMusicInfo* BassMusicInterface::Find(int songId) const
{
    const auto found = songs.find(songId);
    return found != songs.end() ? &found->second : nullptr;
}

void BassMusicInterface::ApplyVolume(const BassMusicInfo& song) const
{
    mBass->BASS_ChannelSetAttributes(song.Channel(), BASS_KEEP_FREQUENCY, ToLibraryVolume(song.volume),
                                     BASS_KEEP_PAN);
}

void BassMusicInterface::Free(const BassMusicInfo& song) const
{
    if (song.stream != 0)
        mBass->BASS_StreamFree(song.stream);
    else
        mBass->BASS_MusicFree(song.module);
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : StringToLower(fileName.substr(dot + 1));
    BassMusicInfo song;
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        song.stream = mBass->BASS_StreamCreateFile(0, fileName.c_str(), 0, 0, 0);
    } else {
        std::vector<std::uint8_t> data;
        if (!ReadWholePakFile(fileName, MaxModuleBytes, data))
            return false;
        // The library is told the data's real length: from memory it cannot
        // find the end by itself.
        const auto length = static_cast<std::uint32_t>(data.size());
        const auto flags = static_cast<std::uint32_t>(moduleLoadFlags);
        song.module = mBass->newerApi ? mBass->BASS_MusicLoad(1, data.data(), 0, length, flags, 0)
                                      : mBass->BASS_MusicLoadOld(1, data.data(), 0, length, flags);
    }
    if (song.Channel() == 0)
        return false;
    // An id that has a song keeps it; the new one would only linger in the library.
    if (!songs.emplace(songId, song).second)
        Free(song);
    return true;
}

void BassMusicInterface::StartModule(const BassMusicInfo& song, int offset, bool noLoop, int newerFlags) const
{
    int flags = noLoop ? 0 : LoopFlag;
    if (mBass->newerApi)
        flags |= newerFlags;
    mBass->BASS_ChannelStop(song.Channel());
    if (offset != CurrentPosition) {
        // Bit 31 marks an order; the 32-bit value goes out sign-extended.
        const auto position = static_cast<std::int32_t>(BASS_MUSIC_ORDER_POSITION | (offset & 0xFFFF));
        mBass->BASS_ChannelSetPosition(song.Channel(), static_cast<std::uint64_t>(std::int64_t{position}));
    }
    mBass->BASS_ChannelSetFlags(song.Channel(), static_cast<std::uint32_t>(flags));
    mBass->BASS_ChannelPlay(song.Channel(), 0);
}

void BassMusicInterface::StartStream(const BassMusicInfo& song, int offset, bool noLoop) const
{
    mBass->BASS_ChannelSetFlags(song.Channel(), noLoop ? 0u : static_cast<std::uint32_t>(LoopFlag));
    mBass->BASS_ChannelPlay(song.Channel(), offset != CurrentPosition ? 1 : 0);
    if (offset > 0)
        mBass->BASS_ChannelSetPosition(song.Channel(), static_cast<std::uint64_t>(offset));
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    BassMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    song->volume = song->volumeCeiling;
    song->fadeSpeed = 0.0;
    ApplyVolume(*song);
    mBass->BASS_ChannelStop(song->Channel());
    if (song->module != 0)
        StartModule(*song, offset, noLoop, PositionResetFlag | RampFlag);
    else
        StartStream(*song, offset, noLoop);
}

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    BassMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    song->fadeSpeed = speed;
    mBass->BASS_ChannelStop(song->Channel());
    ApplyVolume(*song);
    if (song->module != 0)
        StartModule(*song, offset, noLoop, RampFlag);
    else
        StartStream(*song, offset, noLoop);
}

void BassMusicInterface::FadeOut(int songId, bool stopWhenSilent, double speed)
{
    BassMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    if (song->volume != 0.0)
        song->fadeSpeed = -speed;
    song->stopWhenSilent = stopWhenSilent;
}

void BassMusicInterface::FadeOutAll(bool stopWhenSilent, double speed)
{
    for (auto& [id, song] : songs) {
        song.fadeSpeed = -speed;
        song.stopWhenSilent = stopWhenSilent;
    }
}

void BassMusicInterface::Update()
{
    for (auto& [id, song] : songs) {
        if (song.fadeSpeed == 0.0)
            continue;
        if (song.StepFade())
            mBass->BASS_ChannelStop(song.Channel());
        ApplyVolume(song);
    }
}

void BassMusicInterface::StopMusic(int songId)
{
    if (BassMusicInfo* song = Find(songId)) {
        song->volume = 0.0;
        mBass->BASS_ChannelStop(song->Channel());
    }
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& [id, song] : songs) {
        song.volume = 0.0;
        mBass->BASS_ChannelStop(song.Channel());
    }
}

void BassMusicInterface::PauseMusic(int songId)
{
    if (const BassMusicInfo* song = Find(songId))
        mBass->BASS_ChannelPause(song->Channel());
}

void BassMusicInterface::ResumeMusic(int songId)
{
    if (const BassMusicInfo* song = Find(songId))
        mBass->BASS_ChannelPlay(song->Channel(), 0);
}

void BassMusicInterface::PauseAllMusic()
{
    for (const auto& [id, song] : songs)
        if (mBass->BASS_ChannelIsActive(song.Channel()) == BASS_CHANNEL_PLAYING)
            mBass->BASS_ChannelPause(song.Channel());
}

void BassMusicInterface::ResumeAllMusic()
{
    for (const auto& [id, song] : songs)
        if (mBass->BASS_ChannelIsActive(song.Channel()) == BASS_CHANNEL_PAUSED)
            mBass->BASS_ChannelPlay(song.Channel(), 0);
}

void BassMusicInterface::UnloadMusic(int songId)
{
    const BassMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    StopMusic(songId);
    Free(*song);
    songs.erase(songId);
}

void BassMusicInterface::UnloadAllMusic()
{
    StopAllMusic();
    for (const auto& [id, song] : songs)
        Free(song);
    songs.clear();
}

void BassMusicInterface::SetSongVolume(int songId, double volume)
{
    if (BassMusicInfo* song = Find(songId)) {
        song->volume = volume;
        ApplyVolume(*song);
    }
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume)
{
    if (BassMusicInfo* song = Find(songId)) {
        song->volumeCeiling = volume;
        song->volume = std::min(volume, song->volume);
        ApplyVolume(*song);
    }
}

bool BassMusicInterface::IsPlaying(int songId) const
{
    const BassMusicInfo* song = Find(songId);
    return song != nullptr && mBass->BASS_ChannelIsActive(song->Channel()) == BASS_CHANNEL_PLAYING;
}

void BassMusicInterface::SetVolume(double volume)
{
    if (mBass->newerApi) {
        const auto level = static_cast<std::uint32_t>(ToLibraryVolume(volume));
        mBass->BASS_SetConfig(BASS_OPTION_MUSIC_VOLUME, level);
        mBass->BASS_SetConfig(BASS_OPTION_STREAM_VOLUME, level);
    } else {
        const auto level = static_cast<int>(globalVolumeScale * volume);
        // The binding may hold either of the two.
        if (mBass->BASS_SetGlobalVolumes != nullptr)
            mBass->BASS_SetGlobalVolumes(level, level, level);
        else
            mBass->BASS_SetVolume(static_cast<std::uint32_t>(level));
    }
}

void BassMusicInterface::SetSongAmplification(int songId, double amplification)
{
    if (const BassMusicInfo* song = Find(songId))
        mBass->BASS_MusicSetAttribute(song->Channel(), BASS_MUSIC_ATTRIBUTE_AMPLIFICATION,
                                      static_cast<std::uint32_t>(ToLibraryVolume(amplification)));
}

int BassMusicInterface::GetMusicOrderPosition(int songId) const
{
    const BassMusicInfo* song = Find(songId);
    return song != nullptr ? static_cast<int>(mBass->BASS_MusicGetOrderPosition(song->Channel())) : -1;
}

} // namespace Kova
