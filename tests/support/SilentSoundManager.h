#pragma once
// A sound manager with no device: every operation does nothing and no sound
// plays. Tests derive from it and override what they watch (usually
// GetSoundInstance, to hand out recording instances).

#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"

#include <string>

namespace Kova::Test {

// A sound instance that only remembers what it was told.
class RecordingSoundInstance : public SoundInstance {
public:
    int soundId = 0;
    bool playing = false;
    bool looping = false;
    bool autoRelease = false;
    bool released = false;
    double volume = -1; // not set
    double pitch = 0;
    int pan = 0;

    void Release() override
    {
        released = true;
        playing = false;
    }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double semitones) override { pitch = semitones; }
    void SetVolume(double v) override { volume = v; }
    void SetPan(int p) override { pan = p; }
    bool Play(bool loop, bool release) override
    {
        looping = loop;
        autoRelease = release;
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    bool IsReleased() override { return released; }
    double GetVolume() const override { return volume; }
};

class SilentSoundManager : public SoundManager {
public:
    bool Initialized() const override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    bool LoadSoundIntoSlot(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(unsigned int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int, double) override { return true; }
    bool SetBasePan(unsigned int, int) override { return true; }
    SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMixerVolume() const override { return 1; }
    void SetMixerVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() const override { return 0; }
    int GetNumSounds() const override { return 0; }
};

} // namespace Kova::Test
