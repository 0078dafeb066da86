// The music interfaces on the stand-in libraries bass.so and fmod.so, rendered
// by hand: modules from a pak that play from an order, loop or end, pause and
// fade; WAV, Ogg and MP3 streams; FMOD's modules and joined samples; and the
// two Vorbis decoders kept apart.

#include "framework/sound/BassInstance.h"
#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/FModInstance.h"
#include "framework/sound/FModMusicInterface.h"
#include "framework/sound/FModSample.h"

#include "framework/core/PathUtils.h"
#include "framework/resources/PakInterface.h"

#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"

#include "tests/framework/sound/MusicTestSupport.h"
#include "tests/framework/sound/SoundTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Kova;
using KovaTest::Bytes;
using KovaTest::FramesPerRow;
using KovaTest::PeakLeft;
using KovaTest::TestWindow;

namespace {

int Order(int position)
{
    return position & 0xFFFF;
}

int Row(int position)
{
    return position >> 16;
}

class MusicLibrariesTest : public KovaTest::SoundFolderTest {
protected:
    // "music\tiny.mod" in main.pak: four orders of four rows.
    void MountModulePak()
    {
        Kova::PakWriter writer;
        writer.AddFile("music\\tiny.mod", KovaTest::TinyModule(4, 4));
        writer.AddFile("music\\packed.ogg", KovaTest::ReadBytes(File("tone.ogg")));
        ASSERT_TRUE(writer.Write(File("main.pak")));
        ASSERT_TRUE(mPak.Mount("main.pak"));
    }

    // Half a second of a 440 Hz tone at 22050 Hz, as WAV, Ogg and MP3 files.
    void WriteTones()
    {
        Write("tone.wav", KovaTest::WavFile(1, 22050, 16, KovaTest::PcmBytes(mTone)));
        KovaTest::EncodeOgg(File("tone.wav"), File("tone.ogg"));
        KovaTest::EncodeMp3(File("tone.wav"), File("tone.mp3"));
    }

    const std::vector<std::int16_t> mTone = KovaTest::Tone(11025, 1, 22050, 440.0, 8000);
    PakInterface mPak;
};

TEST_F(MusicLibrariesTest, AModuleFromAPakPlaysFromAnOrderAndLoopsOrEnds)
{
    WriteTones();
    MountModulePak();
    BassMusicInterface music(TestWindow);
    ASSERT_TRUE(music.LoadMusic(1, "music\\tiny.mod"));
    EXPECT_FALSE(music.IsPlaying(1));

    // Once, from order 2: order 2 and 3 play, then the song ends.
    music.PlayMusic(1, 2, true);
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_EQ(music.GetMusicOrderPosition(1), 2);
    EXPECT_GT(PeakLeft(Render(2 * FramesPerRow)), 4000);
    int position = music.GetMusicOrderPosition(1);
    EXPECT_EQ(Order(position), 2);
    EXPECT_EQ(Row(position), 2);
    Render(6 * FramesPerRow - 100);
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_EQ(Order(music.GetMusicOrderPosition(1)), 3);
    Render(200);
    EXPECT_FALSE(music.IsPlaying(1));
    EXPECT_EQ(PeakLeft(Render(1000)), 0);

    // Looping, from the last order: the song goes on at its start.
    music.PlayMusic(1, 3, false);
    Render(6 * FramesPerRow);
    EXPECT_TRUE(music.IsPlaying(1));
    position = music.GetMusicOrderPosition(1);
    EXPECT_EQ(Order(position), 0);
    EXPECT_EQ(Row(position), 2);
    EXPECT_GT(PeakLeft(Render(1000)), 4000);

    // Stopped and played again where it was: no order is set.
    music.StopMusic(1);
    Render(3 * FramesPerRow);
    music.PlayMusic(1, -1, false);
    EXPECT_EQ(Order(music.GetMusicOrderPosition(1)), 0);
    Render(4 * FramesPerRow);
    EXPECT_EQ(Order(music.GetMusicOrderPosition(1)), 1);

    // An order the song lacks moves nothing.
    music.PlayMusic(1, 9, false);
    EXPECT_TRUE(music.IsPlaying(1));

    // Ogg files play from folders only.
    EXPECT_FALSE(music.LoadMusic(2, "music\\packed.ogg"));
    EXPECT_FALSE(music.LoadMusic(2, "music\\missing.mod"));
}

TEST_F(MusicLibrariesTest, PausedMusicHoldsItsPlaceAndResumes)
{
    WriteTones();
    MountModulePak();
    BassMusicInterface music(TestWindow);
    ASSERT_TRUE(music.LoadMusic(1, "music\\tiny.mod"));
    ASSERT_TRUE(music.LoadMusic(2, "tone.wav"));
    music.PlayMusic(1, 0, false);
    Render(5 * FramesPerRow);
    const int position = music.GetMusicOrderPosition(1);
    EXPECT_EQ(Order(position), 1);

    music.PauseMusic(1);
    EXPECT_FALSE(music.IsPlaying(1));
    EXPECT_EQ(PeakLeft(Render(10 * FramesPerRow)), 0);
    EXPECT_EQ(music.GetMusicOrderPosition(1), position);
    music.ResumeMusic(1);
    EXPECT_TRUE(music.IsPlaying(1));
    Render(4 * FramesPerRow);
    EXPECT_EQ(Order(music.GetMusicOrderPosition(1)), 2);

    // All together: only what plays pauses, only what is paused resumes.
    music.PauseAllMusic();
    EXPECT_EQ(PeakLeft(Render(FramesPerRow)), 0);
    music.ResumeAllMusic();
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_FALSE(music.IsPlaying(2));
}

TEST_F(MusicLibrariesTest, FadesChangeTheLoudnessUnderUpdate)
{
    WriteTones();
    MountModulePak();
    BassMusicInterface music(TestWindow);
    ASSERT_TRUE(music.LoadMusic(1, "music\\tiny.mod"));

    // A loaded song fades in from silence.
    music.FadeIn(1, 0, 0.25, false);
    EXPECT_EQ(PeakLeft(Render(1000)), 0);
    std::vector<int> peaks;
    for (int i = 0; i < 4; ++i) {
        music.Update();
        peaks.push_back(PeakLeft(Render(1000)));
    }
    EXPECT_GT(peaks[0], 1000);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(peaks[i], peaks[0] * (i + 1), peaks[0] / 10) << i;

    // The master music volume scales the song.
    music.SetVolume(0.5);
    EXPECT_NEAR(PeakLeft(Render(1000)), peaks[3] / 2, peaks[0] / 10);
    music.SetVolume(1.0);

    music.FadeOut(1, true, 0.5);
    music.Update();
    EXPECT_NEAR(PeakLeft(Render(1000)), peaks[1], peaks[0] / 10);
    music.Update();
    EXPECT_EQ(PeakLeft(Render(1000)), 0);
    EXPECT_TRUE(music.IsPlaying(1));
    music.Update();
    EXPECT_FALSE(music.IsPlaying(1));
}

TEST_F(MusicLibrariesTest, StreamsPlayFromFiles)
{
    WriteTones();
    std::rename(File("tone.ogg").c_str(), File("tone.OGG").c_str());
    Platform::FlushPathCache();
    BassMusicInterface music(TestWindow);
    struct Case {
        int id;
        const char* name;
        std::size_t tail; // frames an encoder may add
    };
    const Case cases[] = {{1, "tone.wav", 0}, {2, "tone.OGG", 0}, {3, "tone.mp3", 2400}};
    // 11025 frames at 22050 Hz last 22050 frames of the mix.
    constexpr std::size_t Length = 22050;
    for (const Case& c : cases) {
        ASSERT_TRUE(music.LoadMusic(c.id, c.name)) << c.name;
        music.PlayMusic(c.id, 0, true);
        EXPECT_TRUE(music.IsPlaying(c.id)) << c.name;
        EXPECT_GT(PeakLeft(Render(Length - 1000)), 6000) << c.name;
        EXPECT_TRUE(music.IsPlaying(c.id)) << c.name;
        Render(1000 + c.tail + 10);
        EXPECT_FALSE(music.IsPlaying(c.id)) << c.name;

        // Looping goes on past the end.
        music.PlayMusic(c.id, 0, false);
        Render(3 * Length);
        EXPECT_TRUE(music.IsPlaying(c.id)) << c.name;
        EXPECT_GT(PeakLeft(Render(1000)), 6000) << c.name;
        music.StopMusic(c.id);
    }

    // The WAV file's own samples come out, every other frame at twice the rate.
    music.PlayMusic(1, 0, true);
    const std::vector<std::int16_t> out = Render(400);
    for (std::size_t i = 0; i < 200; ++i)
        ASSERT_EQ(out[4 * i], mTone[i]) << i;
    // From a byte offset: half the file is left.
    music.PlayMusic(1, 11024, true);
    EXPECT_EQ(out[0], mTone[0]);
    Render(Length / 2 - 100);
    EXPECT_TRUE(music.IsPlaying(1));
    Render(200);
    EXPECT_FALSE(music.IsPlaying(1));

    EXPECT_FALSE(music.LoadMusic(4, "missing.wav"));
    Write("noise.mp3", KovaTest::ToBytes("not a sound at all"));
    EXPECT_FALSE(music.LoadMusic(4, "noise.mp3"));
}

TEST_F(MusicLibrariesTest, FModPlaysModulesAndJoinedSamples)
{
    Write("tiny.mod", KovaTest::TinyModule(3, 4));
    DSoundManager manager(TestWindow, true);
    FModMusicInterface music;
    ASSERT_TRUE(music.LoadMusic(1, "TINY.MOD"));
    EXPECT_FALSE(music.LoadMusic(2, "missing.mod"));

    music.PlayMusic(1, 1, true);
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_GT(PeakLeft(Render(2 * FramesPerRow)), 1000);
    Render(6 * FramesPerRow - 100);
    EXPECT_TRUE(music.IsPlaying(1));
    Render(200);
    EXPECT_FALSE(music.IsPlaying(1));

    music.PlayMusic(1, 0, false);
    Render(20 * FramesPerRow);
    EXPECT_TRUE(music.IsPlaying(1));
    music.PauseMusic(1);
    EXPECT_EQ(PeakLeft(Render(FramesPerRow)), 0);
    music.ResumeMusic(1);
    const int full = PeakLeft(Render(FramesPerRow));
    EXPECT_GT(full, 1000);
    music.SetSongVolume(1, 0.5);
    EXPECT_NEAR(PeakLeft(Render(FramesPerRow)), full / 2, full / 10);
    music.FadeOut(1, true, 0.25);
    music.Update();
    music.Update();
    EXPECT_TRUE(music.IsPlaying(1));
    music.Update();
    EXPECT_FALSE(music.IsPlaying(1));

    // An intro and a loop part, written as cached samples so that their
    // frames are exact: the joined song plays the intro once, then the loop
    // part again and again.
    constexpr int IntroFrames = 300;
    constexpr int LoopFrames = 200;
    std::vector<std::int16_t> intro(IntroFrames);
    std::vector<std::int16_t> part(LoopFrames);
    for (int i = 0; i < IntroFrames; ++i)
        intro[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1000 + 20 * i);
    for (int i = 0; i < LoopFrames; ++i)
        part[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(-1000 - 30 * i);
    const auto writeCached = [](const std::string& name, const Bytes& wav) {
        const std::string cache = FModSampleCacheFileName(name);
        MakeDirectoryPath(ExtractDirectory(cache));
        ASSERT_TRUE(Platform::WriteFileAtomically(cache, wav.data(), wav.size()));
    };
    writeCached("intro", KovaTest::WavFile(1, 44100, 16, KovaTest::PcmBytes(intro)));
    writeCached("loop", KovaTest::WavFile(1, 44100, 16, KovaTest::PcmBytes(part)));
    writeCached("slow", KovaTest::WavFile(1, 22050, 16, KovaTest::PcmBytes(part)));
    Platform::FlushPathCache();
    EXPECT_FALSE(music.LoadLoopedSample(3, "intro", "slow", true));
    EXPECT_FALSE(music.LoadLoopedSample(3, "intro", "absent", true));
    ASSERT_TRUE(music.LoadLoopedSample(3, "intro", "loop", true));
    EXPECT_EQ(GetFModInstance()->FSOUND_Sample_GetLength(music.songs[3].sample),
              static_cast<unsigned>(IntroFrames + LoopFrames));

    music.PlayMusic(3, 0, false);
    EXPECT_TRUE(music.IsPlaying(3));
    const std::vector<std::int16_t> out = Render(IntroFrames + 3 * LoopFrames);
    for (int i = IntroFrames; i < IntroFrames + LoopFrames; ++i) {
        const auto at = static_cast<std::size_t>(2 * i);
        ASSERT_LT(out[at], 0) << i;
        ASSERT_EQ(out[at], out[at + 2 * LoopFrames]) << i;
        ASSERT_EQ(out[at], out[at + 4 * LoopFrames]) << i;
    }
    EXPECT_GT(out[2 * (IntroFrames - 1)], 0);
    EXPECT_TRUE(music.IsPlaying(3));
    music.StopMusic(3);
    EXPECT_FALSE(music.IsPlaying(3));
}

TEST_F(MusicLibrariesTest, TheTwoVorbisDecodersStayApart)
{
    WriteTones();
    // Tremor decodes Ogg streams and samples; libopenmpt decodes the Vorbis
    // samples of modules with the reference decoder, whose functions have
    // Tremor's names. Neither the program nor a module exports Tremor's.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "ov_read"), nullptr);
    BassMusicInterface music(TestWindow);
    void* bass = reinterpret_cast<void*>(music.Bass().module);
    Dl_info info{};
    void* opener = dlsym(bass, "ov_open_callbacks");
    ASSERT_NE(opener, nullptr);
    ASSERT_NE(dladdr(opener, &info), 0);
    EXPECT_NE(std::strstr(info.dli_fname, "libvorbisfile"), nullptr) << info.dli_fname;

    Write("ogg.xm", KovaTest::OggSampleModule(KovaTest::ReadBytes(File("tone.ogg")),
                                              static_cast<std::uint32_t>(mTone.size() * 2)));
    ASSERT_TRUE(music.LoadMusic(1, "ogg.xm"));
    ASSERT_TRUE(music.LoadMusic(2, "tone.ogg"));
    music.PlayMusic(1, 0, true);
    EXPECT_GT(PeakLeft(Render(8000)), 500);
    music.StopMusic(1);
    music.PlayMusic(2, 0, true);
    EXPECT_GT(PeakLeft(Render(8000)), 6000);
    music.StopMusic(2);

    // The same in the FMOD module: Ogg samples and a module of Ogg samples.
    DSoundManager manager(TestWindow, true);
    FModMusicInterface fmod;
    ASSERT_TRUE(fmod.LoadSample(3, "tone", false));
    ASSERT_TRUE(fmod.LoadMusic(4, "ogg.xm"));
    fmod.PlayMusic(3, 0, true);
    EXPECT_GT(PeakLeft(Render(8000)), 1000);
    fmod.StopMusic(3);
    fmod.PlayMusic(4, 0, true);
    EXPECT_GT(PeakLeft(Render(8000)), 100);
}

TEST_F(MusicLibrariesTest, WithoutTheLibraryTheProgramEndsWithAnError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KovaTest::ShowBoxesOnStandardError();
            Platform::SetLibraryFolder(File("nowhere"));
            BassMusicInterface music(TestWindow);
        },
        testing::ExitedWithCode(1), "Error: Can't find bass\\.dll\\.");
}

} // namespace
