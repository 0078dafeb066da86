#pragma once

namespace Kova {

// One playing copy of a loaded sound, handed out and owned by the sound
// manager. Volumes are 0 to 1; pans are in hundredths of a decibel of
// attenuation of the other side (-10000 full left, 10000 full right).
class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // Stops the sound; the manager destroys the instance later, so the caller
    // drops its reference.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double factor) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Plays at the native rate shifted by this many semitones (not cumulative).
    virtual void AdjustPitch(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    // Plays from the start; an auto-release instance releases itself once it ends.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops and rewinds; the instance stays in its channel until released.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Also releases a finished auto-release instance.
    virtual bool IsReleased() = 0;
    // The caller's volume, without the base and master volumes.
    virtual double GetVolume() const = 0;
};

} // namespace Kova
