#pragma once

#include "framework/sound/SoundInstance.h"

#include "platform/DirectSound.h"

namespace Kova {

class DSoundManager;

// A sound instance on a DirectSound buffer duplicated from the sound's own,
// so that every copy shares one PCM block. Without a source buffer (no sound
// device) the instance is silent and accepts every call.
class DSoundInstance final : public SoundInstance {
public:
    DSoundInstance(IDirectSoundBuffer* source, DSoundManager& manager);
    ~DSoundInstance() override;
    DSoundInstance(const DSoundInstance&) = delete;
    DSoundInstance& operator=(const DSoundInstance&) = delete;

    // The source could not be duplicated: the instance cannot play it.
    bool DuplicationFailed() const { return mDuplicationFailed; }

    void Release() override;
    void SetBaseVolume(double factor) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsReleased() override;
    double GetVolume() const override;

    void ApplyVolume();
    void ApplyPan();
    // Stops and rewinds but keeps the auto-release flag, so a stopped
    // auto-release instance is still reclaimed.
    void Halt();

private:
    DSoundManager& mManager;
    IDirectSoundBuffer* mSource;
    IDirectSoundBuffer* mBuffer = nullptr;
    bool mAutoRelease = false;
    bool mPlayed = false;
    bool mReleased = false;
    bool mDuplicationFailed = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    DWORD mNativeFrequency = 44100;
};

} // namespace Kova
