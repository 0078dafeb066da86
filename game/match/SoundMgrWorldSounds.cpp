#include "game/match/SoundMgrWorldSounds.h"

#include "game/presentation/SoundMgr.h"

namespace Kova {

void SoundMgrWorldSounds::FadeOutSound(SoundInstance* instance)
{
    mSounds.FadeOutSound(instance);
}

void SoundMgrWorldSounds::PlaySoundNow(int soundId, int minInterval)
{
    mSounds.PlaySoundNow(soundId, minInterval);
}

} // namespace Kova
