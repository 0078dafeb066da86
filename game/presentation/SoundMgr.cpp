#include "game/presentation/SoundMgr.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/DataSync.h"
#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"
#include "game/content/CurrentSong.h"
#include "game/presentation/DrawHelpers.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <bit>

namespace Kova {

namespace {

// Queued requests carry their volume from this stream version on.
constexpr int FirstVolumeVersion = 49;
constexpr int FirstTickVersion = 48;

MusicInterface* Music()
{
    return AppInstance != nullptr ? AppInstance->musicInterface.get() : nullptr;
}

} // namespace

SoundMgr::SoundMgr()
{
    StopAll();
}

SoundMgr::~SoundMgr() = default;

void SoundMgr::PlaySound(int delay, int minInterval, int soundId, float pitch, float volume)
{
    if (volume == 0.0f)
        return;
    const SoundRequest request{minInterval, soundId, 0, pitch, volume};
    if (delay != 0)
        mQueue.emplace(static_cast<int>(static_cast<std::int64_t>(mTick) + delay), request);
    else
        PlayNow(request);
}

void SoundMgr::PlaySoundNow(int soundId, int minInterval)
{
    PlaySound(0, minInterval, soundId, 0.0f, -1.0f);
}

void SoundMgr::PlaySoundAfter(int soundId, int delay)
{
    PlaySound(delay, 1, soundId, 0.0f, -1.0f);
}

void SoundMgr::PlayNow(const SoundRequest& request)
{
    const int now = GetAppUpdateCount();
    // Keyed on the pitch's bits (a float key may be NaN); -0 counts as 0.
    const std::uint32_t pitchBits = request.pitch == 0.0f ? 0u : std::bit_cast<std::uint32_t>(request.pitch);
    int& last = mLastPlayed[SoundKind{request.soundId, pitchBits, request.pan}];
    if (last != 0 && static_cast<std::int64_t>(now) - last < request.minInterval)
        return;
    last = now; // even when no instance comes
    SoundManager* sounds = AppInstance != nullptr ? AppInstance->GetSoundManager() : nullptr;
    if (sounds == nullptr || request.soundId < 0)
        return;
    SoundInstance* instance = sounds->GetSoundInstance(static_cast<unsigned int>(request.soundId));
    if (instance == nullptr)
        return;
    if (request.pitch != 0.0f)
        instance->AdjustPitch(request.pitch);
    if (request.pan != 0)
        instance->SetPan(request.pan);
    if (request.volume >= 0.0f)
        instance->SetVolume(request.volume);
    instance->Play(false, true);
}

void SoundMgr::Update()
{
    ++mTick;
    while (!mQueue.empty() && mQueue.begin()->first <= mTick) {
        const SoundRequest request = mQueue.begin()->second;
        mQueue.erase(mQueue.begin());
        PlayNow(request);
    }
    UpdateFades();
}

void SoundMgr::UpdateFades()
{
    if (mDuckTicks > 0) {
        --mDuckTicks;
        if (mDuckTicks == 0)
            mDuckStep = DuckRise;
    }
    if (mDuckStep != 0.0f) {
        const float factor = std::clamp(mMusicFactor + mDuckStep, LowestMusicFactor, 1.0f);
        if (factor != mMusicFactor) {
            mMusicFactor = factor;
            if (MusicInterface* music = Music())
                music->SetSongVolume(SongTrackOfCode(GetCurrentSongCode()), mMusicFactor);
        }
    }
    for (auto it = mFading.begin(); it != mFading.end();) {
        SoundInstance* instance = *it;
        if (instance->IsPlaying()) {
            const double volume = instance->GetVolume() - FadeStep;
            if (volume > 0) {
                instance->SetVolume(volume);
                ++it;
                continue;
            }
        }
        instance->Release();
        it = mFading.erase(it);
    }
}

void SoundMgr::DuckMusic(int ticks)
{
    if (AppInstance == nullptr || AppInstance->GetMusicVolume() <= 0 || AppInstance->GetSfxVolume() <= 0)
        return;
    mDuckTicks = std::max(mDuckTicks, ticks);
    mDuckStep = DuckFall;
}

void SoundMgr::ResetMusicDuck()
{
    mDuckTicks = 0;
    mDuckStep = 0.0f;
    mMusicFactor = 1.0f;
}

void SoundMgr::FadeOutSound(SoundInstance* instance)
{
    if (instance != nullptr)
        mFading.push_back(instance);
}

void SoundMgr::SetPaused(bool paused)
{
    if (paused == mPaused)
        return;
    mPaused = paused;
    if (MusicInterface* music = Music()) {
        if (paused)
            music->PauseAllMusic();
        else
            music->ResumeAllMusic();
    }
}

void SoundMgr::StopAll()
{
    mQueue.clear();
    mLastPlayed.clear();
    mTick = 0;
    for (SoundInstance* instance : mFading)
        instance->Release();
    mFading.clear();
}

void SoundMgr::Sync(DataSync& sync)
{
    const int version = sync.GetVersion();
    const auto syncRequest = [&](int& due, SoundRequest& request) {
        sync.SyncInt32(due);
        sync.SyncInt32(request.minInterval);
        sync.SyncInt32(request.soundId);
        sync.SyncInt32(request.pan);
        sync.SyncFloat(request.pitch);
        // Older requests play at the sound's own volume.
        if (version >= FirstVolumeVersion)
            sync.SyncFloat(request.volume);
    };
    if (sync.IsReading()) {
        mQueue.clear();
        const int count = SyncElementCount(sync, 0);
        for (int i = 0; i < count; ++i) {
            int due = 0;
            SoundRequest request;
            syncRequest(due, request);
            mQueue.emplace(due, request);
        }
    } else if (sync.IsWriting()) {
        SyncElementCount(sync, static_cast<int>(mQueue.size()));
        for (auto& [storedDue, request] : mQueue) {
            int due = storedDue;
            syncRequest(due, request);
        }
    }
    if (version >= FirstTickVersion)
        sync.SyncInt32(mTick);
    if (sync.IsReading())
        mLastPlayed.clear();
}

} // namespace Kova
