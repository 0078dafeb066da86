#include "platform/DirectSound.h"

#include "platform/Library.h"
#include "platform/modules/SoundMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using Platform::SoundMixer;

namespace {

const HWND TestWindow = reinterpret_cast<HWND>(0x1234);

WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Every test renders the mixer by hand, so output is exact and timing is ours.
class DirectSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        SoundMixer::Instance().SetManualRendering(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &mDevice, nullptr), DS_OK);
        ASSERT_EQ(mDevice->SetCooperativeLevel(TestWindow, DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override
    {
        if (mDevice)
            mDevice->Release();
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
        SoundMixer::Instance().SetManualRendering(false);
    }

    IDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX& format, const void* pcm, DWORD bytes,
                                   DWORD flags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN |
                                                 DSBCAPS_CTRLFREQUENCY)
    {
        WAVEFORMATEX copy = format;
        DSBUFFERDESC desc;
        desc.dwSize = DSBUFFERDESC1_SIZE;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &copy;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer == nullptr)
            return nullptr;
        void* part = nullptr;
        DWORD length = 0;
        EXPECT_EQ(buffer->Lock(0, bytes, &part, &length, nullptr, nullptr, 0), DS_OK);
        std::memcpy(part, pcm, length);
        EXPECT_EQ(buffer->Unlock(part, length, nullptr, 0), DS_OK);
        return buffer;
    }

    // A mono 16-bit buffer at 44.1 kHz holding one constant value.
    IDirectSoundBuffer* MakeConstant(std::int16_t value, std::size_t frames)
    {
        const std::vector<std::int16_t> pcm(frames, value);
        return MakeBuffer(Format(1, 44100, 16), pcm.data(), static_cast<DWORD>(frames * 2));
    }

    static std::vector<std::int16_t> Render(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames * 2, 0);
        SoundMixer::Instance().Render(out.data(), frames);
        return out;
    }

    IDirectSound* mDevice = nullptr;
};

TEST_F(DirectSoundTest, TheLibraryAnswersWithDirectSoundCreate)
{
    const HMODULE library = LoadLibraryA("DSOUND.DLL");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetProcAddress(library, "DirectSoundCreate"), reinterpret_cast<FARPROC>(&DirectSoundCreate));
    FreeLibrary(library);
}

TEST_F(DirectSoundTest, VolumeAndPanAreAttenuationInHundredthsOfADecibel)
{
    IDirectSoundBuffer* buffer = MakeConstant(10000, 4096);
    ASSERT_NE(buffer, nullptr);
    struct Case {
        LONG volume;
        LONG pan;
        double left;
        double right;
    };
    const Case cases[] = {
        {0, 0, 1.0, 1.0},     {-605, 0, 0.4983, 0.4983}, {-2000, 0, 0.1, 0.1}, {0, 2000, 0.1, 1.0},
        {0, -600, 1.0, 0.5012}, {-10000, 0, 0.0, 0.0},   {0, 10000, 0.0, 1.0}, {-600, 600, 0.2512, 0.5012},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<std::int16_t> out = Render(64);
        EXPECT_NEAR(out[100], 10000 * c.left, 3) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[101], 10000 * c.right, 3) << c.volume << " " << c.pan;
    }
    buffer->Release();
}

TEST_F(DirectSoundTest, OutOfRangeControlsAreRefusedAndKeepTheOldValue)
{
    IDirectSoundBuffer* buffer = MakeConstant(1000, 64);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->SetVolume(-300), DS_OK);
    ASSERT_EQ(buffer->SetPan(200), DS_OK);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(100001), DSERR_INVALIDPARAM);
    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(buffer->GetPan(&pan), DS_OK);
    EXPECT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(volume, -300);
    EXPECT_EQ(pan, 200);
    EXPECT_EQ(frequency, 44100u);
    EXPECT_EQ(buffer->SetFrequency(100), DS_OK);
    EXPECT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    EXPECT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 44100u);
    buffer->Release();

    IDirectSoundBuffer* plain = MakeBuffer(Format(1, 44100, 16), std::vector<std::int16_t>(8).data(), 16,
                                           DSBCAPS_STATIC);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    plain->Release();
}

TEST_F(DirectSoundTest, FrequencyChangesTheRateAndInterpolates)
{
    // A ramp: at half the rate every second output frame falls between two.
    std::vector<std::int16_t> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i * 20);
    IDirectSoundBuffer* buffer = MakeBuffer(Format(1, 44100, 16), ramp.data(), 2000);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->SetFrequency(22050), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    std::vector<std::int16_t> out = Render(8);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 10);
    EXPECT_EQ(out[4], 20);
    EXPECT_EQ(out[6], 30);

    // Twice the rate: 1000 frames last 500 output frames.
    ASSERT_EQ(buffer->SetFrequency(88200), DS_OK);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    Render(250);
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 1000u);
    DWORD status = 0;
    Render(249);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    Render(1);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    // A finished buffer rewinds.
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 0u);
    buffer->Release();
}

TEST_F(DirectSoundTest, LoopingBuffersWrapAndOneShotsStop)
{
    const std::int16_t pcm[4] = {100, 200, 300, 400};
    IDirectSoundBuffer* buffer = MakeBuffer(Format(1, 44100, 16), pcm, sizeof(pcm));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const std::vector<std::int16_t> out = Render(10);
    const std::int16_t expected[10] = {100, 200, 300, 400, 100, 200, 300, 400, 100, 200};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << i;
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const std::vector<std::int16_t> tail = Render(4);
    EXPECT_EQ(tail[0], 300);
    EXPECT_EQ(tail[2], 400);
    EXPECT_EQ(tail[4], 0);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    buffer->Release();
}

TEST_F(DirectSoundTest, DuplicatesShareThePcmAndKeepTheirOwnSettings)
{
    IDirectSoundBuffer* original = MakeConstant(1000, 256);
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(original->SetVolume(-2000), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(mDevice->DuplicateSoundBuffer(original, &copy), DS_OK);
    ASSERT_NE(copy, nullptr);
    LONG volume = 0;
    ASSERT_EQ(copy->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2000);
    ASSERT_EQ(copy->SetVolume(0), DS_OK);

    // Writing the original's PCM changes what the copy plays.
    void* part = nullptr;
    DWORD length = 0;
    ASSERT_EQ(original->Lock(0, 0, &part, &length, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(length, 512u);
    std::vector<std::int16_t> pcm(256, 3000);
    std::memcpy(part, pcm.data(), length);
    ASSERT_EQ(original->Unlock(part, length, nullptr, 0), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    const std::vector<std::int16_t> out = Render(4);
    EXPECT_NEAR(out[0], 3000 + 300, 2);

    // The copy outlives the original.
    original->Release();
    ASSERT_EQ(copy->SetCurrentPosition(0), DS_OK);
    EXPECT_NEAR(Render(4)[0], 3000, 1);
    copy->Release();
}

TEST_F(DirectSoundTest, LocksWrapAroundAndAreCheckedOnUnlock)
{
    IDirectSoundBuffer* buffer = MakeConstant(0, 8);
    ASSERT_NE(buffer, nullptr);
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD length1 = 0;
    DWORD length2 = 0;
    ASSERT_EQ(buffer->Lock(12, 8, &part1, &length1, &part2, &length2, 0), DS_OK);
    EXPECT_EQ(length1, 4u);
    EXPECT_EQ(length2, 4u);
    const std::int16_t values[4] = {7, 8, 1, 2};
    std::memcpy(part1, values, 4);
    std::memcpy(part2, values + 2, 4);
    void* again = nullptr;
    DWORD againLength = 0;
    EXPECT_EQ(buffer->Lock(0, 2, &again, &againLength, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(part2, length1, nullptr, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->Unlock(part1, length1, part2, length2), DS_OK);
    EXPECT_EQ(buffer->Unlock(part1, length1, part2, length2), DSERR_INVALIDCALL);

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const std::vector<std::int16_t> out = Render(8);
    const std::int16_t expected[8] = {1, 2, 0, 0, 0, 0, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << i;

    EXPECT_EQ(buffer->Lock(16, 2, &part1, &length1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(12, 8, &part1, &length1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    buffer->Release();
}

TEST_F(DirectSoundTest, BadDescriptionsAreRefused)
{
    WAVEFORMATEX good = Format(2, 22050, 8);
    struct Case {
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT result;
    };
    WAVEFORMATEX badBits = Format(1, 44100, 12);
    WAVEFORMATEX badChannels = Format(3, 44100, 16);
    WAVEFORMATEX badAlign = good;
    badAlign.nBlockAlign = 3;
    WAVEFORMATEX badRate = Format(1, 100001, 16);
    WAVEFORMATEX badTag = good;
    badTag.wFormatTag = 3;
    const Case cases[] = {
        {good, 4, DS_OK},
        {good, 3, DSERR_INVALIDPARAM},
        {good, DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
        {badBits, 64, DSERR_BADFORMAT},
        {badChannels, 64, DSERR_BADFORMAT},
        {badAlign, 64, DSERR_BADFORMAT},
        {badRate, 64, DSERR_BADFORMAT},
        {badTag, 64, DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC desc;
        desc.dwSize = DSBUFFERDESC1_SIZE;
        desc.dwFlags = DSBCAPS_STATIC;
        desc.dwBufferBytes = c.bytes;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.bytes;
        EXPECT_EQ(buffer != nullptr, c.result == DS_OK);
        if (buffer)
            buffer->Release();
    }
}

TEST_F(DirectSoundTest, ThePrimaryBufferNeedsThePriorityLevelForItsFormat)
{
    DSBUFFERDESC desc;
    desc.dwSize = DSBUFFERDESC1_SIZE;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(mDevice->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    const WAVEFORMATEX format = Format(2, 44100, 16);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX read;
    ASSERT_EQ(primary->GetFormat(&read, sizeof(read), nullptr), DS_OK);
    EXPECT_EQ(read.nSamplesPerSec, 44100u);
    EXPECT_EQ(read.nBlockAlign, 4);
    ASSERT_EQ(mDevice->SetCooperativeLevel(TestWindow, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(mDevice->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL);
    EXPECT_EQ(mDevice->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    primary->Release();
}

TEST_F(DirectSoundTest, EightBitStereoAndTheWaveOutVolume)
{
    // Unsigned 8-bit: 0xC0 is +64 steps of 256, 0x40 is -64.
    const std::uint8_t pcm[8] = {0xC0, 0x40, 0xC0, 0x40, 0xC0, 0x40, 0xC0, 0x40};
    IDirectSoundBuffer* buffer = MakeBuffer(Format(2, 44100, 8), pcm, sizeof(pcm));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<std::int16_t> out = Render(2);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], -16384);

    ASSERT_EQ(waveOutSetVolume(nullptr, 0x40008000u), MMSYSERR_NOERROR);
    DWORD volume = 0;
    ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x40008000u);
    out = Render(2);
    EXPECT_EQ(out[0], 8192);
    EXPECT_EQ(out[1], -4096);
    EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(1), 0), MMSYSERR_INVALHANDLE);
    buffer->Release();
}

TEST_F(DirectSoundTest, ManySoundsMixAndClip)
{
    std::vector<IDirectSoundBuffer*> buffers;
    for (int i = 0; i < 8; ++i) {
        buffers.push_back(MakeConstant(8000, 64));
        ASSERT_EQ(buffers.back()->Play(0, 0, 0), DS_OK);
    }
    const std::vector<std::int16_t> out = Render(4);
    EXPECT_EQ(out[0], 32767);
    for (IDirectSoundBuffer* buffer : buffers)
        buffer->Release();
}

// The real output: the audio device of the dummy driver (or, without one, the
// silent clock) moves sounds along on its own thread.
TEST(DirectSoundOutputTest, SoundsPlayToTheirEndOnTheAudioThread)
{
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(TestWindow, DSSCL_NORMAL), DS_OK);
    WAVEFORMATEX format = Format(1, 22050, 16);
    DSBUFFERDESC desc;
    desc.dwSize = DSBUFFERDESC1_SIZE;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;
    desc.dwBufferBytes = 22050 / 10 * 2; // 100 ms
    desc.lpwfxFormat = &format;
    std::vector<IDirectSoundBuffer*> buffers;
    for (int i = 0; i < 4; ++i) {
        IDirectSoundBuffer* buffer = nullptr;
        ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        buffers.push_back(buffer);
    }
    // Meanwhile the main thread changes what the audio thread reads.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool playing = true;
    for (int step = 0; playing && std::chrono::steady_clock::now() < deadline; ++step) {
        playing = false;
        for (IDirectSoundBuffer* buffer : buffers) {
            buffer->SetVolume(-(step % 100));
            buffer->SetFrequency(22050 + step % 50);
            DWORD status = 0;
            buffer->GetStatus(&status);
            playing = playing || (status & DSBSTATUS_PLAYING) != 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(playing);
    for (IDirectSoundBuffer* buffer : buffers)
        buffer->Release();
    device->Release();
}

} // namespace
