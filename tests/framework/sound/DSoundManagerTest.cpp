#include "framework/sound/DSoundManager.h"
#include "framework/sound/DSoundInstance.h"

#include "platform/DirectSound.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"

#include "tests/framework/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kova;
using KovaTest::Bytes;
using KovaTest::PcmBytes;
using KovaTest::TestWindow;
using KovaTest::WavFile;

namespace {

// A mono 16-bit sound at 44.1 kHz holding one value.
Bytes ConstantWav(std::int16_t value, std::size_t frames)
{
    return WavFile(1, 44100, 16, PcmBytes(std::vector<std::int16_t>(frames, value)));
}

class DSoundManagerTest : public KovaTest::SoundFolderTest {
protected:
    DSoundManagerTest()
    {
        Write("sounds/one.wav", ConstantWav(10000, 1000));
        Write("sounds/long.wav", ConstantWav(10000, 44100));
    }

    // Plays an instance of the id and answers the left and right output.
    std::pair<int, int> Loudness(SoundInstance* instance)
    {
        EXPECT_TRUE(instance->Play(false, false));
        const std::vector<std::int16_t> out = Render(4);
        instance->Stop();
        return {out[4], out[5]};
    }

    // Output frames until a playing instance ends.
    std::size_t FramesUntilEnd(SoundInstance* instance)
    {
        std::size_t frames = 0;
        while (instance->IsPlaying() && frames < 1000000) {
            Render(1);
            ++frames;
        }
        return frames;
    }
};

TEST(VolumeToDecibelsTest, LogarithmicWithACutOffToSilence)
{
    const std::pair<double, int> cases[] = {{1.0, 0},      {0.5, -605},     {0.1, -1682},  {0.05, -1956},
                                            {0.0432, -2000}, {0.04, -10000}, {0.0, -10000}, {-1.0, -10000}, {NAN, -10000}};
    for (const auto& [volume, decibels] : cases)
        EXPECT_EQ(VolumeToDecibels(volume), decibels) << volume;
}

TEST_F(DSoundManagerTest, WithoutAWindowEverythingWorksSilently)
{
    DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.Initialized());
    EXPECT_TRUE(manager.LoadSoundIntoSlot(3, "sounds\\one"));
    EXPECT_TRUE(manager.LoadSoundIntoSlot(4, "no such sound"));
    EXPECT_EQ(manager.LoadSound("sounds\\one"), 255);
    EXPECT_EQ(manager.GetNumSounds(), 0);
    EXPECT_EQ(manager.GetFreeSoundId(), 0);

    SoundInstance* instance = manager.GetSoundInstance(3);
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(0.25);
    instance->AdjustPitch(5);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.25);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsReleased());
    EXPECT_EQ(manager.GetSoundInstance(256), nullptr);
    manager.StopAllSounds();
    manager.SetVolume(0.5);
}

TEST_F(DSoundManagerTest, IdsAndNames)
{
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.Initialized());
    EXPECT_EQ(manager.GetFreeSoundId(), 0);
    EXPECT_EQ(manager.LoadSound("sounds\\one"), 255);
    EXPECT_EQ(manager.GetNumSounds(), 1);
    // A name loaded before answers its id without a file.
    std::filesystem::remove(File("sounds/one.wav"));
    Platform::FlushPathCache();
    EXPECT_EQ(manager.LoadSound("sounds\\one"), 255);
    // Another spelling is another sound.
    EXPECT_EQ(manager.LoadSound("SOUNDS\\LONG"), 254);
    EXPECT_EQ(manager.LoadSound("sounds\\missing"), -1);
    EXPECT_EQ(manager.GetNumSounds(), 2);

    EXPECT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\long"));
    EXPECT_EQ(manager.GetFreeSoundId(), 1);
    EXPECT_FALSE(manager.LoadSoundIntoSlot(256, "sounds\\long"));
    EXPECT_TRUE(manager.SetBaseVolume(255, 0.5));
    EXPECT_TRUE(manager.SetBasePan(255, 100));
    EXPECT_FALSE(manager.SetBaseVolume(256, 0.5));
    EXPECT_FALSE(manager.SetBasePan(256, 100));
    EXPECT_NE(manager.GetSoundInstance(255), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(256), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(17), nullptr);

    // ReleaseSounds keeps the names: the name answers its now empty id.
    manager.ReleaseSounds();
    EXPECT_EQ(manager.GetNumSounds(), 0);
    EXPECT_EQ(manager.LoadSound("SOUNDS\\LONG"), 254);
    EXPECT_EQ(manager.GetSoundInstance(254), nullptr);
    // ReleaseSound forgets the name: it loads again, into the highest free id.
    manager.ReleaseSound(254);
    EXPECT_EQ(manager.LoadSound("SOUNDS\\LONG"), 255);
}

TEST_F(DSoundManagerTest, ThirtyTwoChannels)
{
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\one"));
    ASSERT_TRUE(manager.LoadSoundIntoSlot(1, "sounds\\long"));
    std::vector<SoundInstance*> instances;
    for (int i = 0; i < 32; ++i) {
        SoundInstance* instance = manager.GetSoundInstance(i == 0 ? 0 : 1);
        ASSERT_NE(instance, nullptr) << i;
        instances.push_back(instance);
    }
    EXPECT_EQ(manager.GetSoundInstance(1), nullptr);
    // Played, not auto-release, and a looping auto-release one: neither finishes.
    instances[1]->Play(false, false);
    instances[2]->Play(true, true);
    Render(50000);
    EXPECT_EQ(manager.GetSoundInstance(1), nullptr);

    // A finished auto-release instance frees its channel.
    instances[0]->Play(false, true);
    Render(1000);
    EXPECT_FALSE(instances[0]->IsPlaying());
    EXPECT_NE(manager.GetSoundInstance(1), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(1), nullptr);

    // Released instances free theirs.
    instances[2]->Release();
    EXPECT_NE(manager.GetSoundInstance(1), nullptr);
    manager.ReleaseChannels();
    EXPECT_NE(manager.GetSoundInstance(1), nullptr);
}

TEST_F(DSoundManagerTest, StopAllSoundsStillReclaimsAutoReleaseInstances)
{
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\long"));
    SoundInstance* automatic = manager.GetSoundInstance(0);
    SoundInstance* kept = manager.GetSoundInstance(0);
    ASSERT_TRUE(automatic->Play(false, true));
    ASSERT_TRUE(kept->Play(false, true));
    kept->Stop();
    EXPECT_TRUE(kept->IsPlaying() == false);
    manager.StopAllSounds();
    EXPECT_FALSE(automatic->IsPlaying());
    EXPECT_TRUE(automatic->IsReleased());
    // Stop cleared the flag: the caller still holds that one.
    EXPECT_FALSE(kept->IsReleased());
}

TEST_F(DSoundManagerTest, VolumesAndPansReachTheMix)
{
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\long"));
    SoundInstance* instance = manager.GetSoundInstance(0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Loudness(instance), std::make_pair(10000, 10000));

    // 0.5 is -605 hundredths of a decibel.
    instance->SetVolume(0.5);
    auto [left, right] = Loudness(instance);
    EXPECT_NEAR(left, 10000 * std::pow(10.0, -605 / 2000.0), 2);
    EXPECT_EQ(left, right);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.5);
    instance->SetVolume(0.0);
    EXPECT_EQ(Loudness(instance), std::make_pair(0, 0));
    instance->SetVolume(1.0);

    // The master volume reaches instances already handed out.
    manager.SetVolume(0.1);
    std::tie(left, right) = Loudness(instance);
    EXPECT_NEAR(left, 10000 * std::pow(10.0, -1682 / 2000.0), 2);
    manager.SetVolume(1.0);

    // Base pan 500 and pan -300 play at 200: the left side 2 dB down.
    instance->SetBasePan(500);
    instance->SetPan(-300);
    std::tie(left, right) = Loudness(instance);
    EXPECT_NEAR(left, 10000 * std::pow(10.0, -200 / 2000.0), 2);
    EXPECT_EQ(right, 10000);

    // The id's base volume and pan go to new instances only.
    ASSERT_TRUE(manager.SetBaseVolume(0, 0.5));
    ASSERT_TRUE(manager.SetBasePan(0, -10000));
    SoundInstance* based = manager.GetSoundInstance(0);
    std::tie(left, right) = Loudness(based);
    EXPECT_EQ(left, 4983);
    EXPECT_EQ(right, 0);
    EXPECT_DOUBLE_EQ(based->GetVolume(), 1.0);
}

TEST_F(DSoundManagerTest, PitchInSemitonesFromTheNativeRate)
{
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\one"));
    Write("sounds/four.wav", ConstantWav(100, 4));
    ASSERT_TRUE(manager.LoadSoundIntoSlot(1, "sounds\\four"));
    SoundInstance* instance = manager.GetSoundInstance(0);
    ASSERT_NE(instance, nullptr);
    // 1000 frames: the output frames they last tell the playing rate.
    struct Case {
        double semitones;
        std::size_t frames;
    };
    const Case cases[] = {
        {0, 1000},   // 44100 Hz
        {12, 500},   // 88200 Hz
        {-12, 2001}, // 22049 Hz, just below half
        {24, 442},   // clamped to 100000 Hz
        {-0.0, 1000},
    };
    for (const Case& c : cases) {
        instance->AdjustPitch(c.semitones);
        ASSERT_TRUE(instance->Play(false, false));
        EXPECT_EQ(FramesUntilEnd(instance), c.frames) << c.semitones;
    }
    // Clamped to 100 Hz: 4 frames last about 1764 output frames.
    SoundInstance* slow = manager.GetSoundInstance(1);
    slow->AdjustPitch(-120);
    ASSERT_TRUE(slow->Play(false, false));
    EXPECT_EQ(FramesUntilEnd(slow), 1765u);
}

TEST_F(DSoundManagerTest, PlayingAgainRestartsFromTheBeginning)
{
    std::vector<std::int16_t> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i);
    Write("sounds/ramp.wav", WavFile(1, 44100, 16, PcmBytes(ramp)));
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\ramp"));
    SoundInstance* instance = manager.GetSoundInstance(0);
    ASSERT_TRUE(instance->Play(false, false));
    EXPECT_EQ(Render(10)[0], 0);
    ASSERT_TRUE(instance->Play(false, false));
    EXPECT_EQ(Render(1)[0], 0);
    EXPECT_EQ(Render(1)[0], 1);
}

TEST_F(DSoundManagerTest, TheMixerVolumeIsTheWaveOutVolume)
{
    DSoundManager manager(TestWindow, false);
    manager.SetMixerVolume(0.5);
    EXPECT_DOUBLE_EQ(manager.GetMixerVolume(), 32767 / 65535.0);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0x7FFF7FFFu);
    manager.SetMixerVolume(1.0);
    EXPECT_DOUBLE_EQ(manager.GetMixerVolume(), 1.0);
}

// A device whose buffers cannot be duplicated.
class NoDuplicatesDevice final : public IDirectSound {
public:
    explicit NoDuplicatesDevice(IDirectSound* real) : mReal(real) {}
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        if (--mRefs > 0)
            return mRefs;
        mReal->Release();
        delete this;
        return 0;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override
    {
        return mReal->CreateSoundBuffer(desc, out, outer);
    }
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer*, IDirectSoundBuffer** out) override
    {
        *out = nullptr;
        return DSERR_OUTOFMEMORY;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override
    {
        return mReal->SetCooperativeLevel(window, level);
    }

private:
    IDirectSound* mReal;
    ULONG mRefs = 1;
};

HRESULT CreateNoDuplicatesDevice(const GUID* guid, IDirectSound** out, void* outer)
{
    IDirectSound* real = nullptr;
    const HRESULT result = DirectSoundCreate(guid, &real, outer);
    *out = SUCCEEDED(result) ? new NoDuplicatesDevice(real) : nullptr;
    return result;
}

TEST_F(DSoundManagerTest, ASoundThatCannotBeCopiedFailsAloneAndTheProgramGoesOn)
{
    Platform::RegisterBuiltinLibrary(Platform::DirectSoundLibraryName,
                                     {{"DirectSoundCreate", reinterpret_cast<FARPROC>(&CreateNoDuplicatesDevice)}});
    {
        DSoundManager manager(TestWindow, false);
        ASSERT_TRUE(manager.Initialized());
        ASSERT_TRUE(manager.LoadSoundIntoSlot(0, "sounds\\one"));
        EXPECT_EQ(manager.GetSoundInstance(0), nullptr);
        EXPECT_EQ(manager.FindFreeChannel(), 0);
    }
    Platform::RegisterBuiltinLibrary(Platform::DirectSoundLibraryName,
                                     {{"DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)}});
}

} // namespace
