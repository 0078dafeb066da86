#pragma once
// The game's sound queue between the rules and the framework's sound manager:
// sounds now or some ticks later, no repeat of the same sound within a
// minimum interval, pitch, pan and volume, the music ducked for a while, and
// playing sounds faded out.

#include <cstdint>
#include <list>
#include <map>
#include <tuple>

namespace Kova {

class DataSync;
class SoundInstance;

struct SoundRequest {
    int minInterval = 0; // application ticks between two plays of the same kind
    int soundId = 0;
    int pan = 0;         // passed on when not 0
    float pitch = 0;     // semitones
    float volume = -1;   // 0 to 1; negative keeps the sound's own volume
};

class SoundMgr {
public:
    static constexpr float DuckFall = -0.03f;
    static constexpr float DuckRise = 0.01f;
    static constexpr float LowestMusicFactor = 0.4f;
    static constexpr float FadeStep = 0.05f;

    SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;
    // Fading instances are left to the sound manager.
    virtual ~SoundMgr();

    // A volume of exactly 0 plays nothing. With a delay the request is queued
    // for tick + delay (a negative delay plays on the next Update).
    void PlaySound(int delay, int minInterval, int soundId, float pitch, float volume);
    void PlaySoundNow(int soundId, int minInterval);
    void PlaySoundAfter(int soundId, int delay);

    // One physics sub-step: the tick, the due requests in order, then the fades.
    void Update();
    // The music duck and the fading instances; alone in sub-steps without physics.
    void UpdateFades();
    // Lowers the music for at least that many ticks while music and effects are audible.
    void DuckMusic(int ticks);
    void ResetMusicDuck();
    void FadeOutSound(SoundInstance* instance);
    void SetPaused(bool paused);
    void StopAll();
    void Sync(DataSync& sync);

    int GetTick() const { return mTick; }
    float GetMusicFactor() const { return mMusicFactor; }
    int GetQueuedCount() const { return static_cast<int>(mQueue.size()); }
    const std::multimap<int, SoundRequest>& GetQueue() const { return mQueue; }

private:
    // (sound id, pitch bits, pan): the kind the repeat guard keys on.
    using SoundKind = std::tuple<int, std::uint32_t, int>;

    void PlayNow(const SoundRequest& request);

    std::multimap<int, SoundRequest> mQueue; // by due tick; equal ticks in the order queued
    int mTick = 0;
    float mMusicFactor = 1.0f;
    float mDuckStep = 0.0f;
    bool mPaused = false;
    int mDuckTicks = 0;
    std::map<SoundKind, int> mLastPlayed; // application tick of the last play
    std::list<SoundInstance*> mFading;
};

} // namespace Kova
