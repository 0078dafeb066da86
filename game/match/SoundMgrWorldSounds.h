#pragma once
// A world's sounds played through its match's sound queue.

#include "game/physics/WorldSounds.h"

namespace Kova {

class SoundMgr;

class SoundMgrWorldSounds final : public WorldSounds {
public:
    explicit SoundMgrWorldSounds(SoundMgr& sounds) : mSounds(sounds) {}
    void FadeOutSound(SoundInstance* instance) override;
    void PlaySoundNow(int soundId, int minInterval) override;

private:
    SoundMgr& mSounds;
};

} // namespace Kova
