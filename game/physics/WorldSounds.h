#pragma once
// The sounds the simulation makes through its owner's sound queue: balls fade
// their loop sounds out, polygons play their splashes. The board gives its
// world one; a world of its own (the search's, a test's) has none.

namespace Kova {

class SoundInstance;

class WorldSounds {
public:
    virtual ~WorldSounds() = default;
    // Takes over the loop and fades it out; the caller lets go of it.
    virtual void FadeOutSound(SoundInstance* instance) = 0;
    // Plays the sound now unless it last started under minInterval steps ago.
    virtual void PlaySoundNow(int soundId, int minInterval) = 0;
};

} // namespace Kova
