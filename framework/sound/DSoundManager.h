#pragma once

#include "framework/sound/SoundManager.h"

#include "platform/DirectSound.h"
#include "platform/Library.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

namespace Kova {

class DSoundInstance;
class FMOD_INSTANCE;

// The DirectSound volume (hundredths of a decibel) of a linear volume 0 to 1:
// 1 is 0, anything below about 0.0432 is silence (-10000).
int VolumeToDecibels(double volume);

// The sound manager on DirectSound. A loaded sound is a static secondary
// buffer under its id; a playing copy is a DSoundInstance in one of 32
// channels. Sounds are decoded once: those that needed decoding are kept as
// cached WAV files under the application data folder's "cached\" folder.
//
// The id tables take a lock of their own, since the loading thread loads
// sounds while the main thread plays others; the channels belong to the main
// thread.
class DSoundManager final : public SoundManager {
public:
    static constexpr unsigned int MaxSounds = 256;
    static constexpr unsigned int MaxChannels = 32;
    // Flags of every secondary buffer: static, software, with frequency, pan
    // and volume control, heard whatever window has the focus.
    static constexpr DWORD SoundBufferFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY |
                                              DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

    // Without a window the manager is silent. With useFmod (and a device) the
    // FMOD library is initialised for MP3 sounds and FMOD music.
    DSoundManager(HWND window, bool useFmod);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Initialized() const override;
    int LoadSound(const std::string& fileName) override;
    bool LoadSoundIntoSlot(unsigned int id, const std::string& fileName) override;
    void ReleaseSound(unsigned int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(unsigned int id, double factor) override;
    bool SetBasePan(unsigned int id, int pan) override;
    SoundInstance* GetSoundInstance(unsigned int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMixerVolume() const override;
    void SetMixerVolume(double volume) override;
    void Flush() override;
    void SetCooperativeWindow(HWND window, bool windowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() const override;
    int GetNumSounds() const override;

    // A free channel 0 to 31, or -1. Sweeps finished channels at most once a second.
    int FindFreeChannel();
    void ReleaseFinishedChannels();

    bool LoadSoundFromDataCache(unsigned int id, const std::string& fileName);
    bool StoreSoundInDataCache(unsigned int id, const std::string& fileName);
    // Decodes an MP3 (or any file FMOD reads) through the pak layer; false
    // without the FMOD setting.
    bool LoadFModSound(unsigned int id, const std::string& fileName);

    // What the sound file loaders use.
    IDirectSound* Device() const { return mDevice; }
    double MasterVolume() const { return mMasterVolume; }
    // Creates the id's buffer for `bytes` of PCM in this format and records
    // its size; null when DirectSound refuses it.
    IDirectSoundBuffer* CreateSoundBuffer(unsigned int id, unsigned int channels, unsigned int sampleRate,
                                          unsigned int bitsPerSample, DWORD bytes);
    IDirectSoundBuffer* GetSoundBuffer(unsigned int id) const;
    DWORD GetBufferSize(unsigned int id) const;
    // Frees the id's buffer, keeping its name.
    void FreeSoundBuffer(unsigned int id);

private:
    mutable std::mutex mTableLock;
    std::array<IDirectSoundBuffer*, MaxSounds> mSoundBuffers{};
    std::array<std::string, MaxSounds> mFileNames;
    IDirectSoundBuffer* mPrimaryBuffer = nullptr;
    std::array<DWORD, MaxSounds> mBufferSizes{};
    std::array<double, MaxSounds> mBaseVolumes;
    std::array<int, MaxSounds> mBasePans{};
    std::array<std::unique_ptr<DSoundInstance>, MaxChannels> mChannels;
    double mMasterVolume = 1.0;
    DWORD mLastReclaimTime = 0;
    IDirectSound* mDevice = nullptr;
    bool mUseFmod;
    HMODULE mLibrary = nullptr;
    FMOD_INSTANCE* mFMod = nullptr;
};

} // namespace Kova
