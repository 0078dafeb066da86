#include "framework/sound/FModMusicInterface.h"

#include "framework/sound/FModInstance.h"
#include "framework/sound/FModSample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Kova {

namespace {

// FMUSIC_SetLooping's values.
constexpr signed char NoLooping = FSOUND_LOOP_OFF;
constexpr signed char Looping = FSOUND_LOOP_NORMAL;

signed char LoopingValue(bool noLoop)
{
    return noLoop ? NoLooping : Looping;
}

} // namespace

FModMusicInterface::FModMusicInterface() : mFMod(AcquireFModInstance()) {}

FModMusicInterface::~FModMusicInterface()
{
    ReleaseFModInstance();
}

FModMusicInfo* FModMusicInterface::Find(int songId)
{
    const auto found = songs.find(songId);
    return found != songs.end() ? &found->second : nullptr;
}

void FModMusicInterface::ApplyVolume(int songId, const FModMusicInfo& song) const
{
    if (song.module != nullptr)
        mFMod->FMUSIC_SetMasterVolume(song.module, static_cast<int>(song.volume * masterVolume * moduleVolumeScale));
    else
        mFMod->FSOUND_SetVolume(songId, static_cast<int>(masterVolume * song.volume * sampleVolumeScale));
}

void FModMusicInterface::StartSample(int songId, const FModMusicInfo& song) const
{
    mFMod->FSOUND_PlaySound(songId, song.sample);
    mFMod->FSOUND_SetLoopMode(songId, song.loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

bool FModMusicInterface::AddSample(int songId, FSOUND_SAMPLE* sample, bool loop)
{
    FModMusicInfo song;
    song.sample = sample;
    song.loop = loop;
    // An id that has a song keeps it; the new sample would only linger in FMOD.
    if (!songs.emplace(songId, song).second)
        mFMod->FSOUND_Sample_Free(sample);
    return true;
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    FMUSIC_MODULE* module = mFMod->FMUSIC_LoadSong(fileName.c_str());
    if (module == nullptr)
        return false;
    FModMusicInfo song;
    song.module = module;
    songs.emplace(songId, song);
    return true;
}

bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool loop)
{
    FSOUND_SAMPLE* sample = LoadFModSample(*mFMod, fileName);
    return sample != nullptr && AddSample(songId, sample, loop);
}

bool FModMusicInterface::LoadLoopedSample(int songId, const std::string& introFileName,
                                          const std::string& loopFileName, bool loop)
{
    FSOUND_SAMPLE* intro = LoadFModSample(*mFMod, introFileName);
    FSOUND_SAMPLE* part = LoadFModSample(*mFMod, loopFileName);
    const auto freeSources = [&] {
        if (intro != nullptr)
            mFMod->FSOUND_Sample_Free(intro);
        if (part != nullptr)
            mFMod->FSOUND_Sample_Free(part);
    };
    int introRate = 0;
    int partRate = 0;
    const unsigned int mode = intro != nullptr ? mFMod->FSOUND_Sample_GetMode(intro) : 0;
    if (intro == nullptr || part == nullptr ||
        !mFMod->FSOUND_Sample_GetDefaults(intro, &introRate, nullptr, nullptr, nullptr) ||
        !mFMod->FSOUND_Sample_GetDefaults(part, &partRate, nullptr, nullptr, nullptr) || introRate != partRate ||
        mode != mFMod->FSOUND_Sample_GetMode(part)) {
        freeSources();
        return false;
    }
    const std::uint64_t introLength = mFMod->FSOUND_Sample_GetLength(intro);
    const std::uint64_t partLength = mFMod->FSOUND_Sample_GetLength(part);
    const std::uint64_t frameBytes = ((mode & FSOUND_MONO) ? 1 : 2) * ((mode & FSOUND_8BITS) ? 1 : 2);
    const std::uint64_t totalBytes = (introLength + partLength) * frameBytes;
    FSOUND_SAMPLE* joined =
        partLength == 0 || totalBytes > 0x7FFFFFFF
            ? nullptr
            : mFMod->FSOUND_Sample_Alloc(-1, static_cast<int>(introLength + partLength), mode | FSOUND_LOOP_NORMAL,
                                         introRate, 255, 128, 0);
    if (joined == nullptr) {
        freeSources();
        return false;
    }

    void* target = nullptr;
    void* target2 = nullptr;
    unsigned int targetLength = 0;
    unsigned int targetLength2 = 0;
    if (mFMod->FSOUND_Sample_Lock(joined, 0, static_cast<int>(totalBytes), &target, &target2, &targetLength,
                                  &targetLength2)) {
        // Copies one source whole into the joined sample at a byte offset.
        const auto copy = [&](FSOUND_SAMPLE* source, std::uint64_t length, std::uint64_t at) {
            void* from = nullptr;
            void* from2 = nullptr;
            unsigned int fromLength = 0;
            unsigned int fromLength2 = 0;
            if (length == 0 || !mFMod->FSOUND_Sample_Lock(source, 0, static_cast<int>(length * frameBytes), &from,
                                                          &from2, &fromLength, &fromLength2))
                return;
            if (at < targetLength)
                std::memcpy(static_cast<std::uint8_t*>(target) + at, from,
                            static_cast<std::size_t>(std::min<std::uint64_t>(fromLength, targetLength - at)));
            mFMod->FSOUND_Sample_Unlock(source, from, from2, fromLength, fromLength2);
        };
        copy(intro, introLength, 0);
        copy(part, partLength, introLength * frameBytes);
        mFMod->FSOUND_Sample_Unlock(joined, target, target2, targetLength, targetLength2);
    }
    freeSources();
    // The loop points are frames, the end included: the loop part repeats whole.
    mFMod->FSOUND_Sample_SetLoopPoints(joined, static_cast<int>(introLength),
                                       static_cast<int>(introLength + partLength - 1));
    return AddSample(songId, joined, loop);
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    FModMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    song->volume = song->volumeCeiling;
    song->fadeSpeed = 0.0;
    if (song->module != nullptr) {
        ApplyVolume(songId, *song);
        mFMod->FMUSIC_SetLooping(song->module, LoopingValue(noLoop));
        mFMod->FMUSIC_PlaySong(song->module);
        if (offset != CurrentPosition)
            mFMod->FMUSIC_SetOrder(song->module, offset);
    } else {
        StartSample(songId, *song);
        ApplyVolume(songId, *song);
    }
}

void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    FModMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    song->fadeSpeed = speed;
    if (song->module != nullptr) {
        ApplyVolume(songId, *song);
        mFMod->FMUSIC_SetLooping(song->module, LoopingValue(noLoop));
        if (!mFMod->FMUSIC_IsPlaying(song->module))
            mFMod->FMUSIC_PlaySong(song->module);
        if (offset != CurrentPosition)
            mFMod->FMUSIC_SetOrder(song->module, offset);
    } else {
        if (!mFMod->FSOUND_IsPlaying(songId))
            StartSample(songId, *song);
        ApplyVolume(songId, *song);
    }
}

void FModMusicInterface::FadeOut(int songId, bool stopWhenSilent, double speed)
{
    if (FModMusicInfo* song = Find(songId)) {
        song->fadeSpeed = -speed;
        song->stopWhenSilent = stopWhenSilent;
    }
}

void FModMusicInterface::FadeOutAll(bool stopWhenSilent, double speed)
{
    for (auto& [id, song] : songs) {
        song.fadeSpeed = -speed;
        song.stopWhenSilent = stopWhenSilent;
    }
}

void FModMusicInterface::Update()
{
    for (auto& [id, song] : songs) {
        if (song.fadeSpeed == 0.0)
            continue;
        if (song.StepFade()) {
            if (song.module != nullptr)
                mFMod->FMUSIC_StopSong(song.module);
            else
                mFMod->FSOUND_StopSound(id);
        }
        ApplyVolume(id, song);
    }
}

void FModMusicInterface::StopMusic(int songId)
{
    FModMusicInfo* song = Find(songId);
    if (song == nullptr)
        return;
    song->volume = 0.0;
    if (song->module != nullptr)
        mFMod->FMUSIC_StopSong(song->module);
    else
        mFMod->FSOUND_StopSound(songId);
}

void FModMusicInterface::StopAllMusic()
{
    for (const auto& [id, song] : songs)
        StopMusic(id);
}

void FModMusicInterface::PauseMusic(int songId)
{
    if (const FModMusicInfo* song = Find(songId)) {
        if (song->module != nullptr)
            mFMod->FMUSIC_SetPaused(song->module, 1);
        else
            mFMod->FSOUND_SetPaused(songId, 1);
    }
}

void FModMusicInterface::ResumeMusic(int songId)
{
    if (const FModMusicInfo* song = Find(songId)) {
        if (song->module != nullptr)
            mFMod->FMUSIC_SetPaused(song->module, 0);
        else
            mFMod->FSOUND_SetPaused(songId, 0);
    }
}

void FModMusicInterface::SetSongVolume(int songId, double volume)
{
    if (FModMusicInfo* song = Find(songId)) {
        song->volume = volume;
        ApplyVolume(songId, *song);
    }
}

bool FModMusicInterface::IsPlaying(int songId) const
{
    const auto found = songs.find(songId);
    if (found == songs.end())
        return false;
    // A sample song plays on the channel numbered like it.
    if (found->second.module == nullptr)
        return mFMod->FSOUND_IsPlaying(songId) != 0;
    return mFMod->FMUSIC_IsPlaying(found->second.module) != 0;
}

void FModMusicInterface::SetVolume(double volume)
{
    masterVolume = volume;
    for (const auto& [id, song] : songs)
        ApplyVolume(id, song);
}

} // namespace Kova
