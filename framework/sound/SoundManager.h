#pragma once

#include "platform/Messages.h"

#include <string>

namespace Kova {

class SoundInstance;

// Every sound effect of the program, decoded in memory under an id from 0 to
// 255, and the channels that play copies of them. Sounds load by file name
// without extension.
class SoundManager {
public:
    virtual ~SoundManager() = default;

    // Whether a sound device exists; without one every sound is silent.
    virtual bool Initialized() const = 0;
    // The id already loaded from exactly this name, else the highest free id
    // loaded from the file; -1 when no id is free or the file does not load.
    virtual int LoadSound(const std::string& fileName) = 0;
    virtual bool LoadSoundIntoSlot(unsigned int id, const std::string& fileName) = 0;
    // Frees the id and forgets its name.
    virtual void ReleaseSound(unsigned int id) = 0;
    // The master volume of every sound, applied again to every channel.
    virtual void SetVolume(double volume) = 0;
    // Per id; instances already playing keep theirs. False for ids past 255.
    virtual bool SetBaseVolume(unsigned int id, double factor) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    // A new instance in a free channel, owned by the manager; null when the id
    // holds no sound or every channel is busy.
    virtual SoundInstance* GetSoundInstance(unsigned int id) = 0;
    // Frees every id but keeps the names, so LoadSound finds them again.
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    // The system's wave-out volume, 0 to 1.
    virtual double GetMixerVolume() const = 0;
    virtual void SetMixerVolume(double volume) = 0;
    virtual void Flush() = 0;
    // Binds the device to a re-created main window.
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    // Stops every channel; finished auto-release instances are still reclaimed.
    virtual void StopAllSounds() = 0;
    // The lowest free id, -1 when all are used.
    virtual int GetFreeSoundId() const = 0;
    virtual int GetNumSounds() const = 0;
};

} // namespace Kova
