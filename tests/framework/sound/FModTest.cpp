#include "framework/sound/DSoundManager.h"
#include "framework/sound/FModInstance.h"
#include "framework/sound/FModSample.h"

#include "framework/resources/PakInterface.h"

#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"

#include "tests/framework/sound/SoundTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace Kova;
using KovaTest::Bytes;
using KovaTest::PcmBytes;
using KovaTest::TestWindow;
using KovaTest::WavFile;

namespace {

class FModTest : public KovaTest::SoundFolderTest {
protected:
    FModTest() : mTone(KovaTest::Tone(11025, 1, 22050, 440.0, 8000))
    {
        Write("tone.wav", WavFile(1, 22050, 16, PcmBytes(mTone)));
    }

    std::vector<std::int16_t> mTone;
};

TEST_F(FModTest, TheBindingIsSharedByReferenceCount)
{
    EXPECT_EQ(GetFModInstance(), nullptr);
    FMOD_INSTANCE* first = AcquireFModInstance();
    FMOD_INSTANCE* second = AcquireFModInstance();
    EXPECT_EQ(first, second);
    EXPECT_NE(first->FMUSIC_IsPlaying, nullptr);
    ReleaseFModInstance();
    EXPECT_EQ(GetFModInstance(), first);
    ReleaseFModInstance();
    EXPECT_EQ(GetFModInstance(), nullptr);
    ReleaseFModInstance();
    EXPECT_EQ(GetFModInstance(), nullptr);
}

TEST_F(FModTest, AMissingLibraryOrFunctionEndsTheProgramWithAnError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KovaTest::ShowBoxesOnStandardError();
            Platform::SetLibraryFolder(File("nowhere"));
            AcquireFModInstance();
        },
        testing::ExitedWithCode(1), "Error: Can't find fmod\\.dll\\.");
    EXPECT_EXIT(
        {
            KovaTest::ShowBoxesOnStandardError();
            Platform::RegisterBuiltinLibrary("fmod.dll", {});
            AcquireFModInstance();
        },
        testing::ExitedWithCode(1), "Error: \"_FSOUND_SetBufferSize@4\" function not found in fmod\\.dll");
}

TEST_F(FModTest, SamplesDecodeAndPlayOnNumberedChannels)
{
    KovaTest::EncodeOgg(File("tone.wav"), File("music/tone.ogg"));
    KovaTest::EncodeMp3(File("tone.wav"), File("tone.mp3"));
    FMOD_INSTANCE* fmod = AcquireFModInstance();
    ASSERT_TRUE(fmod->FSOUND_Init(44100, 64, 2));

    struct Case {
        const char* name;
        std::uint32_t length;
    };
    // MP3 frames may add a little at the ends.
    const Case cases[] = {{"TONE.WAV", 11025}, {"music\\tone.ogg", 11025}, {"tone.mp3", 0}};
    for (const Case& c : cases) {
        FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, c.name, 0, 0);
        ASSERT_NE(sample, nullptr) << c.name;
        EXPECT_EQ(fmod->FSOUND_Sample_GetMode(sample) & (FSOUND_MONO | FSOUND_8BITS | FSOUND_LOOP_OFF),
                  static_cast<unsigned>(FSOUND_MONO | FSOUND_LOOP_OFF))
            << c.name;
        int rate = 0;
        ASSERT_TRUE(fmod->FSOUND_Sample_GetDefaults(sample, &rate, nullptr, nullptr, nullptr));
        EXPECT_EQ(rate, 22050) << c.name;
        const std::uint32_t length = fmod->FSOUND_Sample_GetLength(sample);
        if (c.length != 0)
            EXPECT_EQ(length, c.length) << c.name;
        else
            EXPECT_NEAR(length, 11025, 1200) << c.name;
        fmod->FSOUND_Sample_Free(sample);
    }
    EXPECT_EQ(fmod->FSOUND_Sample_Load(-1, "no such file", 0, 0), nullptr);
    const Bytes garbage = {'R', 'I', 'F', 'F', 1, 2, 3};
    EXPECT_EQ(fmod->FSOUND_Sample_Load(-1, reinterpret_cast<const char*>(garbage.data()), FSOUND_LOADMEMORY,
                                       static_cast<int>(garbage.size())),
              nullptr);

    // A sample song on its own channel reports playing until it ends.
    FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, "tone.wav", 0, 0);
    ASSERT_EQ(fmod->FSOUND_PlaySound(5, sample), 5);
    EXPECT_TRUE(fmod->FSOUND_IsPlaying(5));
    EXPECT_FALSE(fmod->FSOUND_IsPlaying(4));
    ASSERT_TRUE(fmod->FSOUND_SetPaused(5, 1));
    Render(44100);
    EXPECT_TRUE(fmod->FSOUND_IsPlaying(5));
    ASSERT_TRUE(fmod->FSOUND_SetPaused(5, 0));
    ASSERT_TRUE(fmod->FSOUND_SetVolume(5, 128));
    Render(22049);
    EXPECT_TRUE(fmod->FSOUND_IsPlaying(5));
    Render(1);
    EXPECT_FALSE(fmod->FSOUND_IsPlaying(5));

    // Looping goes on until stopped.
    ASSERT_EQ(fmod->FSOUND_PlaySound(5, sample), 5);
    ASSERT_TRUE(fmod->FSOUND_SetLoopMode(5, FSOUND_LOOP_NORMAL));
    Render(100000);
    EXPECT_TRUE(fmod->FSOUND_IsPlaying(5));
    ASSERT_TRUE(fmod->FSOUND_StopSound(5));
    EXPECT_FALSE(fmod->FSOUND_IsPlaying(5));
    EXPECT_EQ(fmod->FSOUND_PlaySound(64, sample), -1);

    fmod->FSOUND_Close();
    ReleaseFModInstance();
}

TEST_F(FModTest, AllocatedSamplesTakeLockedDataAndLoopPoints)
{
    FMOD_INSTANCE* fmod = AcquireFModInstance();
    ASSERT_TRUE(fmod->FSOUND_Init(44100, 64, 2));
    FSOUND_SAMPLE* sample =
        fmod->FSOUND_Sample_Alloc(-1, 6, FSOUND_MONO | FSOUND_16BITS | FSOUND_LOOP_NORMAL, 44100, 255, 128, 0);
    ASSERT_NE(sample, nullptr);
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned int length1 = 0;
    unsigned int length2 = 0;
    ASSERT_TRUE(fmod->FSOUND_Sample_Lock(sample, 0, 12, &part1, &part2, &length1, &length2));
    ASSERT_EQ(length1, 12u);
    const std::int16_t values[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(part1, values, sizeof(values));
    ASSERT_TRUE(fmod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2));
    // An intro of two frames, then frames 2 to 5 again and again.
    ASSERT_TRUE(fmod->FSOUND_Sample_SetLoopPoints(sample, 2, 5));
    EXPECT_FALSE(fmod->FSOUND_Sample_SetLoopPoints(sample, 2, 6));
    ASSERT_EQ(fmod->FSOUND_PlaySound(FSOUND_FREE, sample), 0);
    const std::vector<std::int16_t> out = Render(10);
    const std::int16_t expected[10] = {1, 2, 3, 4, 5, 6, 3, 4, 5, 6};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << i;
    fmod->FSOUND_Close();
    ReleaseFModInstance();
}

TEST_F(FModTest, SampleCachesFollowTheFullPath)
{
    const std::vector<std::int16_t> other = KovaTest::Tone(4000, 2, 22050, 880.0, 8000);
    Write("other.wav", WavFile(2, 22050, 16, PcmBytes(other)));
    KovaTest::EncodeOgg(File("tone.wav"), File("a/song.ogg"));
    KovaTest::EncodeOgg(File("other.wav"), File("b/song.ogg"));
    FMOD_INSTANCE* fmod = AcquireFModInstance();
    ASSERT_TRUE(fmod->FSOUND_Init(44100, 64, 2));

    const std::string cacheA = FModSampleCacheFileName("a\\song");
    const std::string cacheB = FModSampleCacheFileName("b\\song");
    EXPECT_NE(cacheA, cacheB);
    FSOUND_SAMPLE* a = LoadFModSample(*fmod, "a\\song");
    FSOUND_SAMPLE* b = LoadFModSample(*fmod, "b\\song");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(fmod->FSOUND_Sample_GetLength(a), 11025u);
    EXPECT_EQ(fmod->FSOUND_Sample_GetLength(b), 4000u);
    EXPECT_TRUE(std::filesystem::exists(Platform::ResolvePath(cacheA)));
    EXPECT_TRUE(std::filesystem::exists(Platform::ResolvePath(cacheB)));

    // Once cached, a sample comes from its cache file.
    std::filesystem::remove(File("b/song.ogg"));
    Platform::FlushPathCache();
    FSOUND_SAMPLE* cached = LoadFModSample(*fmod, "b\\song");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(fmod->FSOUND_Sample_GetLength(cached), 4000u);
    EXPECT_EQ(fmod->FSOUND_Sample_GetMode(cached) & FSOUND_STEREO, static_cast<unsigned>(FSOUND_STEREO));
    EXPECT_EQ(LoadFModSample(*fmod, "c\\song"), nullptr);
    fmod->FSOUND_Close();
    ReleaseFModInstance();
}

TEST_F(FModTest, TheSoundManagerDecodesMp3SoundsFromFoldersAndAPak)
{
    KovaTest::EncodeMp3(File("tone.wav"), File("loose/zap.mp3"));
    PakWriter writer;
    writer.AddFile("packed\\zap.mp3", KovaTest::ReadBytes(File("loose/zap.mp3")));
    ASSERT_TRUE(writer.Write(File("main.pak")));
    PakInterface pak;
    ASSERT_TRUE(pak.Mount("main.pak"));

    {
        // Without the FMOD setting MP3 files are not sounds.
        DSoundManager plain(TestWindow, false);
        EXPECT_EQ(plain.LoadSound("loose\\zap"), -1);
        EXPECT_EQ(GetFModInstance(), nullptr);
    }
    DSoundManager manager(TestWindow, true);
    ASSERT_NE(GetFModInstance(), nullptr);
    for (const char* name : {"loose\\zap", "packed\\zap"}) {
        const int id = manager.LoadSound(name);
        ASSERT_GE(id, 0) << name;
        IDirectSoundBuffer* buffer = manager.GetSoundBuffer(static_cast<unsigned>(id));
        WAVEFORMATEX format;
        buffer->GetFormat(&format, sizeof(format), nullptr);
        EXPECT_EQ(format.nChannels, 1) << name;
        EXPECT_EQ(format.nSamplesPerSec, 22050u) << name;
        EXPECT_NEAR(manager.GetBufferSize(static_cast<unsigned>(id)), 11025 * 2, 2400) << name;
        EXPECT_TRUE(std::filesystem::exists(File(std::string("appdata/cached/") + (name[0] == 'l' ? "loose" : "packed") +
                                                 "/zap.wav")))
            << name;
    }
}

} // namespace
